// A library whose functions fail in the ways a COM server's code can: the guard must catch each
// failure that the library leaves unhandled, and none that the library (or the system on its
// behalf) handles itself.
#include <intrin.h>
#include <windows.h>

#include <stdexcept>

namespace {

// Taken by FaultHoldingLock and given back only by its unwind handler, as a __finally block would.
SRWLOCK lock = SRWLOCK_INIT;

// The fault happens in a call, so that it lies inside the region the handler covers.
void (*volatile faultingCall)() = [] { *static_cast<volatile int*>(nullptr) = 1; };

EXCEPTION_DISPOSITION NTAPI ReleaseLockWhenUnwound(EXCEPTION_RECORD* record, void*, CONTEXT*,
                                                   void*) {
  if ((record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) != 0) {
    ::ReleaseSRWLockExclusive(&lock);
  }
  return ExceptionContinueSearch;
}

}  // namespace

extern "C" {

__declspec(dllexport) void WriteThroughNull() {
  *static_cast<volatile int*>(nullptr) = 1;
}

__declspec(dllexport) int DivideByZero(int divisor) {
  volatile int dividend = 7;
  return dividend / divisor;
}

// A system exception that nobody in the library handles.
__declspec(dllexport) void RaiseUnhandled() { ::RaiseException(0xE0000ACEu, 0, 0, nullptr); }

// As the runtimes of other compilers throw their exceptions: marked as not to be continued.
__declspec(dllexport) void RaiseNoncontinuable() {
  ::RaiseException(0xE0000ACFu, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

// 1 when IsBadReadPtr, which meets a fault and handles it, finds a page without access unreadable.
__declspec(dllexport) int ProbeUnreadablePage() {
  void* page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  if (page == nullptr) return 0;
  const int unreadable = ::IsBadReadPtr(page, 1) ? 1 : 0;
  ::VirtualFree(page, 0, MEM_RELEASE);
  return unreadable;
}

// 1 when a C++ exception thrown inside the library was caught there.
__declspec(dllexport) int ThrowAndCatch() {
  try {
    throw std::runtime_error("handled here");
  } catch (const std::runtime_error&) {
    return 1;
  }
  return 0;
}

// Takes the lock and faults while holding it. The handler that gives the lock back is registered on
// the thread's handler list, where a 32-bit __try registers its handler and where Wine's own
// libraries register theirs on x64 too: it runs only if the frames are unwound.
__declspec(dllexport) void FaultHoldingLock() {
  ::AcquireSRWLockExclusive(&lock);
  NT_TIB* const tib = reinterpret_cast<NT_TIB*>(::NtCurrentTeb());
  EXCEPTION_REGISTRATION_RECORD registration{};
  registration.Next = tib->ExceptionList;
  registration.Handler = ReleaseLockWhenUnwound;
  tib->ExceptionList = &registration;
  faultingCall();
  tib->ExceptionList = registration.Next;
  ::ReleaseSRWLockExclusive(&lock);
}

// 1 when nobody holds the lock.
__declspec(dllexport) int LockIsFree() {
  if (!::TryAcquireSRWLockExclusive(&lock)) return 0;
  ::ReleaseSRWLockExclusive(&lock);
  return 1;
}

// Faults inside a string copy that runs downwards (direction flag set, as memmove sets it for
// overlapping ranges): the source is unreadable.
__declspec(dllexport) void FaultCopyingDownwards() {
  static volatile bool downwards = false;
  unsigned char target[16];
  CONTEXT context{};
  ::RtlCaptureContext(&context);  // resumes here a second time, with the flag set
  if (!downwards) {
    downwards = true;
    context.EFlags |= 0x400;  // the direction flag
    ::RtlRestoreContext(&context, nullptr);
  }
  downwards = false;
  __movsb(target + sizeof(target) - 1, reinterpret_cast<const unsigned char*>(15), sizeof(target));
}

// Calls itself without end: the stack overflows.
__declspec(dllexport) int RecurseWithoutEnd(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  const int deeper = depth == -1 ? 0 : RecurseWithoutEnd(depth + 1);
  return deeper + frame[0];
}
}
