/*
 * Binds ShellExecuteA lazily through the loader port, then forwards each call through the
 * remembered address.
 */
#include "shell_execute.h"

#include <string>

namespace tips_window {

std::intptr_t DeclaredShellExecuteA::Call(const ShellExecuteArgs& args) {
  if (entry_ == 0) {
    const ModuleHandle module = loader_.LoadLibraryA(kLibrary);
    if (module == 0) {
      throw HandlerCallError(kErrorLibraryNotFound, std::string("Cannot load ") + kLibrary);
    }
    const ProcAddress entry = loader_.GetProcAddress(module, kEntry);
    if (entry == 0) {
      throw HandlerCallError(kErrorEntryNotFound,
                             std::string("Cannot find ") + kEntry + " in " + kLibrary);
    }
    // Stored only after both lookups succeed, so a failed bind leaves entry_ at zero and the next
    // call tries again.
    entry_ = entry;
  }
  const std::intptr_t result = loader_.CallShellExecuteA(entry_, args);
  // Taken right after the call, so the last error still belongs to ShellExecuteA.
  lastOutsideCallError_ = loader_.GetLastError();
  return result;
}

}  // namespace tips_window
