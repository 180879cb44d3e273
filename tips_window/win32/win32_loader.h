// The loader operations behind the program's own declaration of ShellExecuteA.
#pragma once

#include "shell_execute.h"

namespace tips_window::win32 {

class Win32Loader : public LoaderPort {
 public:
  // The library stays loaded for the rest of the run: its entry's address is kept.
  ModuleHandle LoadLibraryA(const char* fileName) override;
  ProcAddress GetProcAddress(ModuleHandle module, const char* procName) override;
  std::intptr_t CallShellExecuteA(ProcAddress entry, const ShellExecuteArgs& args) override;
  std::uint32_t GetLastError() override;
};

}  // namespace tips_window::win32
