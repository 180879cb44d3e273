// The one place that uses compiler built-ins (__builtin_setjmp/__builtin_longjmp) instead of
// standard C++: g++ has no __try/__except, and try/catch does not see processor faults.
//
// How it works: each guard pushes a frame (a jump buffer and a small landing area on its own stack)
// onto a per-thread list. When a fault happens while a frame is active, a handler points the
// faulting thread's stack and instruction pointers at Land(), which runs on the landing area, pops
// the frame and jumps back into the guard.
//
// Two handlers feed it. The vectored handler takes processor faults at once, before any frame of
// the faulting code is searched: the system may otherwise swallow a fault that crosses a window
// procedure. Exceptions that code raises on purpose are left to the frames that may handle them;
// the unhandled-exception filter takes the ones that nobody handled.
#include "fault_guard.h"

#include <windows.h>

#include <cstdint>

namespace uninstaller::win32 {

namespace {

struct GuardFrame {
  void* jump[5];  // what __builtin_setjmp needs
  GuardFrame* previous;
  // Land() runs here; it lies in the guard's own stack frame, above everything the fault abandons.
  alignas(16) unsigned char landing[4096];
};

DWORD FrameSlot() {
  static const DWORD slot = ::TlsAlloc();
  return slot;
}

GuardFrame* TopFrame() { return static_cast<GuardFrame*>(::TlsGetValue(FrameSlot())); }

void SetTopFrame(GuardFrame* frame) { ::TlsSetValue(FrameSlot(), frame); }

[[noreturn]] __attribute__((noinline)) void Land() {
  GuardFrame* frame = TopFrame();
  SetTopFrame(frame->previous);
  __builtin_longjmp(frame->jump, 1);
}

bool IsProcessorFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_PRIV_INSTRUCTION:
      return true;
    default:
      return false;  // stack overflow among them: the landing needs a usable stack
  }
}

// Resumes the faulting thread in Land() on the top frame's landing area.
LONG RedirectToLanding(EXCEPTION_POINTERS* pointers, GuardFrame* frame) {
  // Room above the entry point for the home area that a callee may use, as after a call.
  const auto top = (reinterpret_cast<std::uintptr_t>(frame->landing + sizeof(frame->landing)) - 64) &
                   ~std::uintptr_t{15};
  CONTEXT* context = pointers->ContextRecord;
#if defined(_M_X64) || defined(__x86_64__)
  context->Rsp = top - 8;
  context->Rip = reinterpret_cast<DWORD64>(&Land);
#else
  context->Esp = static_cast<DWORD>(top - 4);
  context->Eip = reinterpret_cast<DWORD>(&Land);
#endif
  return EXCEPTION_CONTINUE_EXECUTION;
}

LONG CALLBACK OnProcessorFault(EXCEPTION_POINTERS* pointers) {
  GuardFrame* frame = TopFrame();
  if (frame == nullptr || !IsProcessorFault(pointers->ExceptionRecord->ExceptionCode)) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  return RedirectToLanding(pointers, frame);
}

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  GuardFrame* frame = TopFrame();
  if (frame == nullptr || pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
    return previousFilter != nullptr ? previousFilter(pointers) : EXCEPTION_CONTINUE_SEARCH;
  }
  return RedirectToLanding(pointers, frame);
}

void InstallHandlers() {
  static const bool vectored = ::AddVectoredExceptionHandler(1, OnProcessorFault) != nullptr;
  (void)vectored;
  // Again at every outermost guard: a library may have put its own filter in place since.
  const LPTOP_LEVEL_EXCEPTION_FILTER replaced = ::SetUnhandledExceptionFilter(OnUnhandledException);
  if (replaced != OnUnhandledException) previousFilter = replaced;
}

__attribute__((noinline)) bool CallCatchingExceptions(void (*body)(void*), void* context) {
  try {
    body(context);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool CallCatchingFaults(void (*body)(void*), void* context) {
  GuardFrame frame;
  frame.previous = TopFrame();
  if (frame.previous == nullptr) InstallHandlers();
  if (__builtin_setjmp(frame.jump) != 0) return false;  // landed: Land() popped the frame
  SetTopFrame(&frame);
  const bool ok = CallCatchingExceptions(body, context);
  SetTopFrame(frame.previous);
  return ok;
}

}  // namespace uninstaller::win32
