// The one place that uses compiler- and processor-specific code instead of standard C++: g++ has no
// __try/__except, and try/catch does not see processor faults.
//
// How it works: each guard calls its body through a frame of its own that names an exception
// handler, the way __try does: on x64 a small assembly trampoline whose unwind data names the
// handler, on 32-bit x86 a registration record pushed on the thread's handler chain (fs:[0]). The
// system offers an exception to that handler only after every frame nearer the fault has passed it
// on, so a library's own error handling (a memory probe, a runtime that raises and catches its own
// exceptions) works as it would unguarded. For an exception that reaches it, the handler does what
// __except does: it first unwinds every frame between the fault and the guard, so that their
// __finally blocks and unwind handlers run (a lock the library took is given back, their records
// leave the thread's handler list), and then resumes in the guard's own frame with the state the
// calling convention promises (on x64 the unwind restores the guard's registers and resumes at a
// point inside the trampoline; on x86 RtlUnwind takes the records off the chain and the handler
// jumps back into the guard).
//
// Stack overflow is caught too. The handler runs in what is left below the overflow, so the guard
// asks the system to keep room for it (the thread's stack guarantee) and makes sure the stack has a
// guard page above that room: an overflow uses the guard page up, and without one the next
// overflow would find no room and end the process.
//
// Neither a vectored handler (it would run before the library's own handlers) nor the process's
// unhandled-exception filter (an exception that leaves a window procedure's user-mode callback may
// be swallowed before any filter sees it) is used.
#include "fault_guard.h"

#include <windows.h>

#include <cstdint>

namespace uninstaller::win32 {

namespace {

// Stack kept free for the handler and the unwind handlers it runs when the stack overflows.
constexpr ULONG kOverflowRoom = 64 * 1024;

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
#if defined(__i386__)
  void* jump[5];              // what __builtin_setjmp needs
  Registration registration;  // on the thread's handler chain while the body runs
#endif
  DWORD caught = 0;  // the code of the exception that reached the guard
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

// Keeps room at the end of the thread's stack for handling an overflow, and a guard page above
// that room: the system raises the overflow when the stack grows into the room through a guard
// page. An overflow uses the guard page up; the one put back here just below the caller's frame
// moves down as the stack grows, as the original one did.
void KeepStackGuard() {
  ULONG room = kOverflowRoom;
  ::SetThreadStackGuarantee(&room);  // keeps a larger guarantee that someone else asked for

  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  const std::uintptr_t page = system.dwPageSize;
  MEMORY_BASIC_INFORMATION region;
  if (::VirtualQuery(&region, &region, sizeof(region)) == 0) return;
  const auto end = reinterpret_cast<std::uintptr_t>(region.AllocationBase);
  // Below the caller's frame and below what the calls made here use.
  const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&region) & ~(page - 1);
  const std::uintptr_t below = here - 16 * page;
  const std::uintptr_t floor = end + kOverflowRoom + 2 * page;
  if (below <= floor) return;  // already deep in the room: nothing above it to guard
  for (std::uintptr_t at = floor; at <= below;) {
    if (::VirtualQuery(reinterpret_cast<void*>(at), &region, sizeof(region)) == 0) return;
    if (region.State == MEM_COMMIT && (region.Protect & PAGE_GUARD) != 0) return;  // still there
    // Below the committed part the system keeps its own guard page: it cannot be gone.
    if (region.State != MEM_COMMIT) return;
    at = reinterpret_cast<std::uintptr_t>(region.BaseAddress) + region.RegionSize;
  }
  DWORD previous = 0;
  ::VirtualProtect(reinterpret_cast<void*>(below), page, PAGE_READWRITE | PAGE_GUARD, &previous);
}

}  // namespace

#if defined(__x86_64__)

// The trampoline: int uninstaller_guarded_call(int (*run)(void*), void* argument,
// GuardFrame* frame) calls run(argument) in a frame whose unwind data names
// uninstaller_guard_handler (for exceptions only, not for unwinding), with the guard frame 32 bytes
// above the frame's base. The nop keeps the return address out of the epilogue, where the system
// would not ask the handler. uninstaller_guard_resume is where an unwind to this frame ends: it
// returns 0 with the direction flag clear, as the calling convention has it.
extern "C" int uninstaller_guarded_call(int (*run)(void*), void* argument, GuardFrame* frame);
extern "C" void uninstaller_guard_resume();
asm(R"(
        .text
        .p2align 4
        .globl uninstaller_guarded_call
        .globl uninstaller_guard_resume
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
1:
        addq $40, %rsp
        ret
uninstaller_guard_resume:
        cld
        xorl %eax, %eax
        jmp 1b
        .seh_endproc
)");

// An exception that nothing nearer the fault handled: unwind to the trampoline's frame and resume
// there. RtlUnwindEx does not return.
extern "C" __attribute__((used)) EXCEPTION_DISPOSITION uninstaller_guard_handler(
    EXCEPTION_RECORD* record, void* establisherFrame, CONTEXT*, void* dispatcherContext) {
  if ((record->ExceptionFlags & EXCEPTION_UNWIND) != 0) return ExceptionContinueSearch;
  auto* const frame = *reinterpret_cast<GuardFrame**>(static_cast<char*>(establisherFrame) + 32);
  frame->caught = record->ExceptionCode;
  auto* const dispatcher = static_cast<DISPATCHER_CONTEXT*>(dispatcherContext);
  ::RtlUnwindEx(establisherFrame, reinterpret_cast<void*>(&uninstaller_guard_resume), record,
                nullptr, dispatcher->ContextRecord, dispatcher->HistoryTable);
  return ExceptionContinueSearch;
}

namespace {
int CallUnderGuardFrame(int (*run)(void*), void* argument, GuardFrame* frame) {
  return uninstaller_guarded_call(run, argument, frame);
}
}  // namespace

#elif defined(__i386__)

namespace {

// The head of the thread's handler chain, at fs:[0].
Registration* ChainHead() {
  Registration* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(Registration* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

}  // namespace

// void __cdecl uninstaller_unwind_to(Registration* target, EXCEPTION_RECORD* record): RtlUnwind
// calls every record above the target on the chain to unwind and takes it off, then returns here.
// Some versions of RtlUnwind do not keep ebx, esi and edi: they are kept here.
extern "C" void uninstaller_unwind_to(Registration* target, EXCEPTION_RECORD* record);
asm(R"(
        .text
        .p2align 4
        .globl _uninstaller_unwind_to
_uninstaller_unwind_to:
        pushl %ebx
        pushl %esi
        pushl %edi
        pushl %ebp
        pushl $0
        pushl 28(%esp)
        pushl $1f
        pushl 32(%esp)
        call _RtlUnwind@16
1:
        popl %ebp
        popl %edi
        popl %esi
        popl %ebx
        ret
)");

// An exception that nothing nearer the fault handled: unwind the records above ours, take ours off
// the chain and jump back into the guard. The system calls handlers with the direction flag clear.
extern "C" EXCEPTION_DISPOSITION __cdecl uninstaller_guard_handler(EXCEPTION_RECORD* record,
                                                                    void* establisherFrame,
                                                                    CONTEXT*, void*) {
  if ((record->ExceptionFlags & EXCEPTION_UNWIND) != 0) return ExceptionContinueSearch;
  auto* const registration = static_cast<Registration*>(establisherFrame);
  GuardFrame* const frame = registration->frame;
  frame->caught = record->ExceptionCode;
  uninstaller_unwind_to(registration, record);
  SetChainHead(registration->next);
  __builtin_longjmp(frame->jump, 1);
}

namespace {
// Calls run(argument) with the frame's record on top of the thread's handler chain.
__attribute__((noinline)) int CallUnderGuardFrame(int (*run)(void*), void* argument,
                                                  GuardFrame* frame) {
  if (__builtin_setjmp(frame->jump) != 0) return 0;  // landed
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
  KeepStackGuard();
  GuardFrame frame;
  Body call{body, context};
  const bool returned = CallUnderGuardFrame(RunBody, &call, &frame) != 0;
  if (frame.caught == EXCEPTION_STACK_OVERFLOW) KeepStackGuard();
  return returned;
}

}  // namespace uninstaller::win32
