// Finding and ending the running main program, and restarting Windows. None of these reports a
// failure; each returns to its caller in every case.
#pragma once

#include <cstdint>
#include <string>

#include "system.h"

namespace uninstaller {

// A process id that stands for no process.
constexpr std::uint32_t kNoProcess = 0xFFFFFFFF;

// The id of the first process in a fresh snapshot whose executable name matches `path`, or
// kNoProcess. On the NT family only the path's file name is compared with the process's; both sides
// are upper-cased by the rules of the ANSI code page.
std::uint32_t FindProcessIdByName(System& system, const std::string& path);
bool IsProcessRunning(System& system, const std::string& path);
// Asks the system to end the process with exit code 4; nothing waits for it to end.
void KillProcess(System& system, std::uint32_t processId);
// One plain restart request; when it is refused, the shutdown privilege and exactly one retry.
void RebootWindows(System& system);

}  // namespace uninstaller
