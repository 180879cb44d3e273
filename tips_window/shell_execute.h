// ShellExecuteA as the program declares it: looked up by library and entry name at the first call,
// its address kept for every later call.
#pragma once

#include <cstdint>

#include "form_controls.h"

namespace tips_window {

// Opaque platform values: a module handle, an entry address, a window handle. Zero is "none".
using ModuleHandle = std::uintptr_t;
using ProcAddress = std::uintptr_t;
using WindowHandle = std::uintptr_t;

constexpr std::int32_t kSwShowNoActivate = 4;

// The six arguments of ShellExecuteA. Texts are NUL-terminated ANSI strings; an empty text is a
// pointer to a lone NUL, never null.
struct ShellExecuteArgs {
  WindowHandle owner = 0;
  const char* verb = nullptr;
  const char* file = nullptr;
  const char* parameters = nullptr;
  const char* directory = nullptr;
  std::int32_t showCommand = 0;
};

// The loader operations the binding needs, and the call through the bound address.
class LoaderPort {
 public:
  virtual ~LoaderPort() = default;
  // Zero when the library cannot be loaded.
  virtual ModuleHandle LoadLibraryA(const char* fileName) = 0;
  // Zero when the module has no such entry.
  virtual ProcAddress GetProcAddress(ModuleHandle module, const char* procName) = 0;
  // Calls the ShellExecuteA found at `entry` and returns its result as it came.
  virtual std::intptr_t CallShellExecuteA(ProcAddress entry, const ShellExecuteArgs& args) = 0;
  // The calling thread's last-error value.
  virtual std::uint32_t GetLastError() = 0;
};

// Failures of the first call's binding, as HRESULT-like codes of the handler error.
constexpr HResult kErrorLibraryNotFound = static_cast<HResult>(0x800A0035);
constexpr HResult kErrorEntryNotFound = static_cast<HResult>(0x800A01C5);

class DeclaredShellExecuteA {
 public:
  static constexpr const char kLibrary[] = "shell32.dll";
  static constexpr const char kEntry[] = "ShellExecuteA";

  explicit DeclaredShellExecuteA(LoaderPort& loader) : loader_(loader) {}
  DeclaredShellExecuteA(const DeclaredShellExecuteA&) = delete;
  DeclaredShellExecuteA& operator=(const DeclaredShellExecuteA&) = delete;

  // Binds on the first call (throwing HandlerCallError when the library or the entry is missing, and
  // trying again at the next call), calls, and keeps the thread's last error as the last
  // outside-call error. Returns the call's result, which the handlers ignore.
  std::intptr_t Call(const ShellExecuteArgs& args);

  bool IsBound() const { return entry_ != 0; }
  // The last-error value taken right after the latest call; nothing in the program reads it.
  std::uint32_t LastOutsideCallError() const { return lastOutsideCallError_; }

 private:
  LoaderPort& loader_;
  ProcAddress entry_ = 0;
  std::uint32_t lastOutsideCallError_ = 0;
};

}  // namespace tips_window
