#include "program_runner.h"

#include "entry_fields.h"
#include "paths.h"

namespace uninstaller {

namespace {

constexpr std::uint32_t kMaskNoCloseProcess = 0x40;  // SEE_MASK_NOCLOSEPROCESS
constexpr std::uint32_t kMaskFlagDdeWait = 0x100;    // SEE_MASK_FLAG_DDEWAIT (SEE_MASK_NOASYNC)
constexpr std::uint32_t kMaskFlagNoUi = 0x400;       // SEE_MASK_FLAG_NO_UI
constexpr std::uint32_t kStillActive = 259;          // STILL_ACTIVE
constexpr std::uint32_t kPollIntervalMs = 100;
constexpr std::uint32_t kCreateNewConsole = 0x10;     // CREATE_NEW_CONSOLE
constexpr std::uint32_t kNormalPriorityClass = 0x20;  // NORMAL_PRIORITY_CLASS
constexpr std::uint32_t kInfinite = 0xFFFFFFFF;       // INFINITE
constexpr std::size_t kProgramFields = 5;

}  // namespace

int ShowModeFromKeyword(const std::string& keyword) {
  if (keyword == "MAXIMIZE") return kShowMaximized;
  if (keyword == "MINIMIZE") return kShowMinimized;
  if (keyword == "HIDE") return kShowHideWindow;
  return kShowNormalWindow;
}

bool IsYesFlag(const std::string& field) { return UpperCaseAscii(field) == "YES"; }

std::optional<ProgramEntry> ParseProgramEntry(const std::vector<std::string>& fields) {
  if (fields.size() != kProgramFields) return std::nullopt;
  ProgramEntry entry;
  entry.program = fields[0];
  entry.parameters = fields[1];
  entry.showMode = ShowModeFromKeyword(fields[2]);
  entry.wait = IsYesFlag(fields[3]);
  entry.elevated = IsYesFlag(fields[4]);
  return entry;
}

std::string ShellFolderOf(const std::string& program) {
  std::string folder = ExtractFilePath(program);
  if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != '\\' &&
      folder[folder.size() - 2] != ':') {
    folder.pop_back();
  }
  return folder;
}

std::string WaitCommandLine(const std::string& program, const std::string& parameters) {
  // Nothing is cut: a cut could drop the closing quote and so change the program that runs.
  return "\"" + program + "\" " + parameters;
}

bool RunElevated(System& system, const std::string& program, const std::string& parameters,
                 int showMode, bool wait) {
  ShellExecuteInfo info;
  info.fMask = kMaskFlagDdeWait | kMaskFlagNoUi | (wait ? kMaskNoCloseProcess : 0);
  info.lpVerb = "runas";
  info.lpFile = program;
  info.lpParameters = parameters;
  info.nShow = showMode;
  if (!system.ShellExecuteExA(info)) return false;
  // Served without a new process: there is nothing to wait for.
  if (!wait || info.hProcess == 0) return true;
  for (;;) {
    system.ProcessMessages();
    std::uint32_t exitCode = kStillActive;
    const bool read = system.GetExitCodeProcess(info.hProcess, exitCode);
    system.Sleep(kPollIntervalMs);
    // A query that fails would never report the end.
    if (!read || exitCode != kStillActive || system.Terminated()) break;
  }
  system.CloseHandle(info.hProcess);
  return true;
}

bool RunAndWait(System& system, const std::string& program, const std::string& parameters,
                int showMode) {
  // A program without a folder part was found in the current folder; an empty folder text would
  // make the start fail, so none is passed and the program starts in the current folder.
  const std::string folder = ExtractFilePath(program);
  ProcessInformation process;
  if (!system.CreateProcessA(WaitCommandLine(program, parameters),
                             kCreateNewConsole | kNormalPriorityClass,
                             folder.empty() ? nullptr : folder.c_str(), showMode, process)) {
    return false;
  }
  system.WaitForSingleObject(process.hProcess, kInfinite);
  system.CloseHandle(process.hProcess);
  system.CloseHandle(process.hThread);
  return true;
}

void RunProgramEntry(System& system, UninstallerState& state, const std::string& entry) {
  state.EntryFields = SplitEntryFields(entry);
  const std::optional<ProgramEntry> parsed = ParseProgramEntry(state.EntryFields);
  if (!parsed) return;
  const ProgramEntry& p = *parsed;
  if (!FileExists(system, p.program)) {
    // Not a file: a document or address for the shell, opened without parameters.
    system.ShellExecuteA("open", p.program, nullptr, nullptr, p.showMode);
  } else if (p.elevated) {
    RunElevated(system, p.program, p.parameters, p.showMode, p.wait);
  } else if (p.wait) {
    RunAndWait(system, p.program, p.parameters, p.showMode);
  } else {
    const std::string folder = ShellFolderOf(p.program);
    system.ShellExecuteA("open", ExtractFileName(p.program), p.parameters.c_str(), folder.c_str(),
                         p.showMode);
  }
  system.ProcessMessages();
}

}  // namespace uninstaller
