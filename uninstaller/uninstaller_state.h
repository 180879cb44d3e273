// The process-wide values of the uninstaller, held in one object that the program start creates and
// hands to the start-up logic, the driver and the entry handlers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "message_pace.h"
#include "script_ini.h"
#include "system.h"

namespace uninstaller {

struct UninstallerState {
  // Set by the create handler.
  bool IsSilent = false;
  bool IsAdminUser = false;
  std::string SourceDir;  // with a trailing backslash; empty in the second stage
  std::string TempDir;    // with a trailing backslash
  // The second stage's hold on its copies in TempDir, kept until the process ends.
  KernelHandle HeldScriptCopy = 0;
  KernelHandle HeldExecutableCopy = 0;

  // Set and owned by the driver. Entry handlers read at most IsAdminUser and IsX64 and may use
  // EntryFields as scratch; ScriptIni, SectionKeys and StepIndex are the driver's alone.
  std::unique_ptr<uninstaller::ScriptIni> ScriptIni;
  bool IsX64 = false;
  std::string MainExe;
  std::vector<std::string> SectionKeys;
  std::vector<std::string> EntryFields;
  std::int32_t StepIndex = 0;
  std::uintptr_t OldWow64Value = 0;
  // When the Files step last let the window handle its messages.
  MessagePace FilesPace;
  // The redirection switch, looked up once by name.
  ProcHandle Wow64Disable = 0;
  ProcHandle Wow64Revert = 0;

  // The title of the application, which also captions the box that reports a failed run.
  std::string ApplicationTitle = "Ostrum Uninstaller";
  // The driver runs once per process, however often the window is activated.
  bool DriverStarted = false;
};

}  // namespace uninstaller
