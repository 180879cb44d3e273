// An exception guard that also catches processor faults (an access violation, say) and exceptions
// that the system raises, including inside the code of a loaded library: g++ cannot catch these
// with try/catch.
#pragma once

#include <utility>

namespace uninstaller::win32 {

// Runs body(context). True when it returned normally; false when a C++ exception or a system
// exception left it, or a fault happened anywhere inside it. After a fault the frames between the
// fault and the guard are abandoned, not unwound: their destructors do not run, and a library that
// faulted may hold a lock or a broken heap. Not for stack overflow. Guards may nest.
bool CallCatchingFaults(void (*body)(void*), void* context);

template <typename Body>
bool CallCatchingFaults(Body&& body) {
  return CallCatchingFaults(
      [](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
      const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace uninstaller::win32
