// An exception guard that also catches processor faults (an access violation, say) and exceptions
// that the system raises, including inside the code of a loaded library: g++ cannot catch these
// with try/catch.
#pragma once

#include <utility>

namespace uninstaller::win32 {

// Runs body(context). True when it returned normally; false when a C++ exception, or a processor
// fault or system exception that no code inside handled (a stack overflow included), left it. A
// fault that code inside handles itself (a memory probe, say) stays with that code, which goes on.
// As with __except, the frames between the fault and the guard are unwound first: their __finally
// blocks and unwind handlers run (C++ destructors only where their compiler runs them for system
// exceptions; g++'s do not). A library that faulted may still hold a broken heap. The system must
// be able to walk from the fault to the guard (code without unwind data on x64 breaks the walk).
// Guards may nest.
bool CallCatchingFaults(void (*body)(void*), void* context);

template <typename Body>
bool CallCatchingFaults(Body&& body) {
  return CallCatchingFaults(
      [](void* context) { (*static_cast<std::remove_reference_t<Body>*>(context))(); },
      const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace uninstaller::win32
