// A library whose functions fail in the ways a COM server's code can: the guard must catch each
// failure that the library leaves unhandled, and none that the library (or the system on its
// behalf) handles itself.
#include <windows.h>

#include <stdexcept>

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
}
