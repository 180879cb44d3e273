// The entries of ExecBeforeUninstall and ExecAfterUninstall: start a program (or anything the shell
// can open) with its parameters and show mode, wait for its end when asked, elevated when asked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "system.h"
#include "uninstaller_state.h"

namespace uninstaller {

constexpr int kShowHideWindow = 0;    // SW_HIDE
constexpr int kShowNormalWindow = 1;  // SW_SHOWNORMAL
constexpr int kShowMinimized = 2;     // SW_SHOWMINIMIZED
constexpr int kShowMaximized = 3;     // SW_SHOWMAXIMIZED

// A program entry: program, parameters, show mode, wait, elevated.
struct ProgramEntry {
  std::string program;
  std::string parameters;
  int showMode = kShowNormalWindow;
  bool wait = false;
  bool elevated = false;
};

// "MAXIMIZE", "MINIMIZE" and "HIDE", compared exactly; anything else shows the window normally.
int ShowModeFromKeyword(const std::string& keyword);
// "YES" in any case (letters a to z), nothing around it.
bool IsYesFlag(const std::string& field);
// The entry of exactly five fields; nothing for any other count.
std::optional<ProgramEntry> ParseProgramEntry(const std::vector<std::string>& fields);

// The program's folder for the shell: up to its last backslash or colon, less a last backslash
// that follows a character other than a backslash or a colon (so a drive's root keeps its
// backslash); empty when the program holds neither.
std::string ShellFolderOf(const std::string& program);
// The command line of a program started and waited for: the program quoted, a blank, the
// parameters.
std::string WaitCommandLine(const std::string& program, const std::string& parameters);

// Starts the program through the shell's "runas" verb; when `wait`, polls about every 100 ms until
// it has ended or the application is ending, pumping messages meanwhile. False when the shell
// failed to start it.
bool RunElevated(System& system, const std::string& program, const std::string& parameters,
                 int showMode, bool wait);
// Starts the program in a new console and waits for its end without pumping messages. False when
// no process could be created.
bool RunAndWait(System& system, const std::string& program, const std::string& parameters,
                int showMode);

// The entry handler: an entry of other than five fields is skipped without pumping messages;
// otherwise the program is started in one of four ways and messages are pumped once. Replaces
// EntryFields with the entry's fields. Raises nothing.
void RunProgramEntry(System& system, UninstallerState& state, const std::string& entry);

}  // namespace uninstaller
