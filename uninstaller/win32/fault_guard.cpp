// The one place that uses compiler- and processor-specific code instead of standard C++: g++ has no
// __try/__except, and try/catch does not see processor faults.
//
// How it works: each guard calls its body through a frame of its own that names an exception
// handler, the way __try does: on x64 a small assembly trampoline whose unwind data names the
// handler, on 32-bit x86 a registration record pushed on the thread's handler chain (fs:[0]). The
// system offers an exception to that handler only after every frame nearer the fault has passed it
// on, so a library's own error handling (a memory probe, a runtime that raises and catches its own
// exceptions) works as it would unguarded. For an exception that reaches it, the handler points the
// thread's stack and instruction pointers at Land(), which runs on a landing area in the guard's
// own frame, above everything the exception abandons, and jumps back into the guard.
//
// Neither a vectored handler (it would run before the library's own handlers) nor the process's
// unhandled-exception filter (an exception that leaves a window procedure's user-mode callback may
// be swallowed before any filter sees it) is used.
#include "fault_guard.h"

#include <windows.h>

#include <cstdint>

namespace uninstaller::win32 {

namespace {

struct GuardFrame;

#if defined(__i386__)
// An entry of the thread's handler chain, as the system walks it; `frame` is our own addition.
struct Registration {
  Registration* next;
  EXCEPTION_DISPOSITION(__cdecl* handler)(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
  GuardFrame* frame;
};
#endif

struct GuardFrame {
  void* jump[5];  // what __builtin_setjmp needs
#if defined(__i386__)
  Registration registration;  // on the thread's handler chain while the body runs
#endif
  // Land() runs here; it lies in the guard's own stack frame, above everything the fault abandons.
  alignas(16) unsigned char landing[4096];
};

// What the trampoline calls: the body, with C++ exceptions caught on our side of the frame.
struct Body {
  void (*body)(void*);
  void* context;
};

int RunBody(void* call) {
  const Body& body = *static_cast<Body*>(call);
  try {
    body.body(body.context);
    return 1;
  } catch (...) {
    return 0;
  }
}

#if defined(__i386__)
// The head of the thread's handler chain, at fs:[0].
Registration* ChainHead() {
  Registration* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(Registration* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }
#endif

[[noreturn]] __attribute__((noinline)) void Land(GuardFrame* frame) {
#if defined(__i386__)
  // Drop the records of the abandoned frames, and ours, from the thread's handler chain.
  SetChainHead(frame->registration.next);
#endif
  __builtin_longjmp(frame->jump, 1);
}

// Resumes the thread in Land(frame) on the frame's landing area.
void RedirectToLanding(CONTEXT* context, GuardFrame* frame) {
  // Room above the entry point for the home area that a callee may use, as after a call.
  const auto top = (reinterpret_cast<std::uintptr_t>(frame->landing + sizeof(frame->landing)) - 64) &
                   ~std::uintptr_t{15};
#if defined(__x86_64__)
  context->Rsp = top - 8;  // as after a call: the return address's slot
  context->Rcx = reinterpret_cast<DWORD64>(frame);
  context->Rip = reinterpret_cast<DWORD64>(&Land);
#else
  // As after a call: the return address's slot, then the one argument.
  auto* const slots = reinterpret_cast<std::uintptr_t*>(top - 8);
  slots[0] = 0;
  slots[1] = reinterpret_cast<std::uintptr_t>(frame);
  context->Esp = static_cast<DWORD>(top - 8);
  context->Eip = reinterpret_cast<DWORD>(&Land);
#endif
}

// An exception that nothing nearer the fault handled: land in the guard.
EXCEPTION_DISPOSITION TakeException(EXCEPTION_RECORD* record, CONTEXT* context, GuardFrame* frame) {
  // While frames are unwound the handler has nothing to do; a stack overflow leaves no guard page.
  if ((record->ExceptionFlags & EXCEPTION_UNWIND) != 0 ||
      record->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    return ExceptionContinueSearch;
  }
  // The thread resumes in the guard, not where the exception was raised: so it may for one that
  // its raiser marked as not to be continued (as other compilers' runtimes throw theirs).
  record->ExceptionFlags &= ~static_cast<DWORD>(EXCEPTION_NONCONTINUABLE);
  RedirectToLanding(context, frame);
  return ExceptionContinueExecution;
}

}  // namespace

#if defined(__x86_64__)

// The trampoline's handler: its frame holds the guard frame 32 bytes above the frame's base.
extern "C" __attribute__((used)) EXCEPTION_DISPOSITION uninstaller_guard_handler(
    EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT* context, void*) {
  auto* const frame = *reinterpret_cast<GuardFrame**>(static_cast<char*>(establisherFrame) + 32);
  return TakeException(record, context, frame);
}

// int uninstaller_guarded_call(int (*run)(void*), void* argument, GuardFrame* frame): calls
// run(argument) in a frame whose unwind data names uninstaller_guard_handler (for exceptions
// only, not for unwinding). The nop keeps the return address out of the epilogue, where the
// system would not ask the handler.
extern "C" int uninstaller_guarded_call(int (*run)(void*), void* argument, GuardFrame* frame);
asm(R"(
        .text
        .p2align 4
        .globl uninstaller_guarded_call
        .def uninstaller_guarded_call; .scl 2; .type 32; .endef
        .seh_proc uninstaller_guarded_call
uninstaller_guarded_call:
        .seh_handler uninstaller_guard_handler, @except
        subq $40, %rsp
        .seh_stackalloc 40
        .seh_endprologue
        movq %r8, 32(%rsp)
        movq %rcx, %rax
        movq %rdx, %rcx
        callq *%rax
        nop
        addq $40, %rsp
        ret
        .seh_endproc
)");

namespace {
int CallUnderGuardFrame(int (*run)(void*), void* argument, GuardFrame* frame) {
  return uninstaller_guarded_call(run, argument, frame);
}
}  // namespace

#elif defined(__i386__)

extern "C" EXCEPTION_DISPOSITION __cdecl uninstaller_guard_handler(EXCEPTION_RECORD* record,
                                                                    void* establisherFrame,
                                                                    CONTEXT* context, void*) {
  return TakeException(record, context, static_cast<Registration*>(establisherFrame)->frame);
}

namespace {
// Calls run(argument) with the frame's record on top of the thread's handler chain.
__attribute__((noinline)) int CallUnderGuardFrame(int (*run)(void*), void* argument,
                                                  GuardFrame* frame) {
  Registration& registration = frame->registration;
  registration.next = ChainHead();
  registration.handler = uninstaller_guard_handler;
  registration.frame = frame;
  SetChainHead(&registration);
  const int result = run(argument);
  SetChainHead(registration.next);
  return result;
}
}  // namespace

#else
#error "the fault guard knows x64 and 32-bit x86 only"
#endif

bool CallCatchingFaults(void (*body)(void*), void* context) {
  GuardFrame frame;
  if (__builtin_setjmp(frame.jump) != 0) return false;  // landed
  Body call{body, context};
  return CallUnderGuardFrame(RunBody, &call, &frame) != 0;
}

}  // namespace uninstaller::win32
