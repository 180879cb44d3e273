// A library whose functions fail in the ways a COM server's code can: the guard must catch each.
#include <windows.h>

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

}
