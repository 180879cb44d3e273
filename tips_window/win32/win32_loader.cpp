/*
 * Implements LoaderPort with the Win32 loader calls, converting between the port's own handle
 * types and HMODULE and FARPROC. It calls a ShellExecuteA entry that was looked up at run time
 * through a pointer of that function's signature.
 */
#include "win32_loader.h"

#include <windows.h>

namespace tips_window::win32 {

namespace {
using ShellExecuteAFn = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
}

ModuleHandle Win32Loader::LoadLibraryA(const char* fileName) {
  return reinterpret_cast<ModuleHandle>(::LoadLibraryA(fileName));
}

ProcAddress Win32Loader::GetProcAddress(ModuleHandle module, const char* procName) {
  return reinterpret_cast<ProcAddress>(
      ::GetProcAddress(reinterpret_cast<HMODULE>(module), procName));
}

std::intptr_t Win32Loader::CallShellExecuteA(ProcAddress entry, const ShellExecuteArgs& args) {
  // The entry must be the address of ShellExecuteA, or the call goes through the wrong signature.
  auto call = reinterpret_cast<ShellExecuteAFn>(entry);
  HINSTANCE result = call(reinterpret_cast<HWND>(args.owner), args.verb, args.file, args.parameters,
                          args.directory, args.showCommand);
  // ShellExecuteA returns its status as an HINSTANCE; it is passed on as an integer, where values
  // above 32 mean success.
  return reinterpret_cast<std::intptr_t>(result);
}

std::uint32_t Win32Loader::GetLastError() { return ::GetLastError(); }

}  // namespace tips_window::win32
