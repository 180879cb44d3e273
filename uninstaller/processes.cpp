/*
 * Finds a running process by its executable name in a Tool Help snapshot, ends a process by its
 * id, and asks Windows to restart. When the first restart request is refused, the code enables the
 * shutdown privilege on the process's own token and tries once more. IsProcessRunning only tests
 * whether FindProcessIdByName found a match, and KillProcess takes an id such as the one that
 * function returns.
 */
#include "processes.h"

#include "paths.h"

namespace uninstaller {

namespace {

// TH32CS_SNAPALL: heap lists, processes, threads and modules.
constexpr std::uint32_t kSnapAll = 15;
constexpr std::uint32_t kPlatformNt = 2;
constexpr std::uint32_t kProcessTerminate = 0x1;
constexpr std::uint32_t kKilledExitCode = 4;
constexpr std::uint32_t kReboot = 0x2;  // EWX_REBOOT, without EWX_FORCE
constexpr std::uint32_t kTokenAdjustPrivilegesAndQuery = 0x28;
constexpr std::uint32_t kPrivilegeEnabled = 0x2;

}  // namespace

std::uint32_t FindProcessIdByName(System& system, const std::string& path) {
  const SnapshotHandle snapshot = system.CreateToolhelp32Snapshot(kSnapAll, 0);
  if (snapshot == kInvalidHandleValue) return kNoProcess;

  std::uint32_t platform = 0;
  system.GetVersionExA(platform);
  // On any platform other than NT, the whole path is compared as given, upper-cased, against each
  // snapshot entry's name.
  const std::string wanted =
      system.CharUpperBuffA(platform == kPlatformNt ? ExtractFileName(path) : path);

  std::uint32_t result = kNoProcess;
  ProcessEntry entry;
  if (system.Process32First(snapshot, entry)) {
    do {
      // The first match in snapshot order wins, and any later process with the same name is never
      // looked at.
      if (system.CharUpperBuffA(entry.szExeFile) == wanted) {
        result = entry.th32ProcessID;
        break;
      }
    } while (system.Process32Next(snapshot, entry));
  }
  // Without the Tool Help functions the "snapshot" is 0 and there is nothing to close.
  if (snapshot != 0) system.CloseHandle(snapshot);
  return result;
}

bool IsProcessRunning(System& system, const std::string& path) {
  return FindProcessIdByName(system, path) != kNoProcess;
}

void KillProcess(System& system, std::uint32_t processId) {
  const KernelHandle process = system.OpenProcess(kProcessTerminate, false, processId);
  // A failed open gives 0, and then nothing is ended.
  if (process == 0) return;
  system.TerminateProcess(process, kKilledExitCode);
  system.CloseHandle(process);
}

void RebootWindows(System& system) {
  if (system.ExitWindowsEx(kReboot, 0)) return;

  KernelHandle token = 0;
  if (!system.OpenProcessToken(kTokenAdjustPrivilegesAndQuery, token)) return;
  std::uint64_t shutdown = 0;
  system.LookupPrivilegeValueA("SeShutdownPrivilege", shutdown);
  // Only the call's own result counts: whether every privilege was granted is not asked.
  const bool adjusted = system.AdjustTokenPrivileges(token, false, shutdown, kPrivilegeEnabled);
  system.CloseHandle(token);
  // The token is already closed; the second request is made only when the adjustment call itself
  // succeeded.
  if (!adjusted) return;
  system.ExitWindowsEx(kReboot, 0);
}

}  // namespace uninstaller
