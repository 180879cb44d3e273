#include "uninstall_driver.h"

#include "cleanup_batch.h"
#include "entry_handlers.h"
#include "folder_tree.h"
#include "paths.h"
#include "processes.h"
#include "script_ini.h"
#include "stage_names.h"
#include "staged_files.h"

namespace uninstaller {

namespace {

constexpr char kGeneral[] = "General";
constexpr char kMessages[] = "Messages";

constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr std::uint32_t kMainProgramQuestion = 0x34;  // MB_YESNO | MB_ICONWARNING
constexpr std::uint32_t kRestartQuestion = 0x24;      // MB_YESNO | MB_ICONQUESTION
constexpr std::uint32_t kAddressQuestion = 0x124;     // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
constexpr std::uint32_t kDoneNotice = 0x40;           // MB_OK | MB_ICONINFORMATION
constexpr int kShowHide = 0;
constexpr int kShowNormal = 1;
constexpr int kSilentWindowTop = -200;  // the 46-pixel window lies above the screen

constexpr std::uint32_t kSettingChange = 0x001A;  // WM_SETTINGCHANGE
constexpr std::uint32_t kFontChange = 0x001D;     // WM_FONTCHANGE
constexpr std::uint32_t kAbortIfHung = 0x2;       // SMTO_ABORTIFHUNG
constexpr std::uint32_t kBroadcastTimeoutMs = 5000;

constexpr std::uint32_t kFilesSleepMs = 300;
constexpr std::uint32_t kFolderSleepMs = 10;
constexpr std::uint32_t kFullBarSleepMs = 100;

// Asks (unless silent) and ends the running main program. False when the user answered No.
bool CloseMainProgram(System& system, UninstallerState& state, const std::string& caption) {
  if (state.MainExe.empty() || !IsProcessRunning(system, state.MainExe)) return true;
  if (!state.IsSilent) {
    const std::string question = ExpandLineBreaks(state.ScriptIni->ReadString(kMessages, "4", ""));
    if (system.MessageBoxA(BoxOwner::None, question, caption, kMainProgramQuestion) == kIdNo) {
      return false;
    }
  }
  if (IsProcessRunning(system, state.MainExe)) {
    KillProcess(system, FindProcessIdByName(system, state.MainExe));
  }
  return true;
}

void RunStep(System& system, UninstallerState& state, const StepRow& row) {
  state.ScriptIni->ReadSection(row.section, state.SectionKeys);
  const auto count = static_cast<std::int32_t>(state.SectionKeys.size());
  for (std::int32_t k = 0; k < count; ++k) {
    state.StepIndex = row.direction == Direction::FirstKeyFirst ? k : count - 1 - k;
    // A failing entry is skipped; the run goes on with the next.
    try {
      const std::string entry =
          state.ScriptIni->ReadString(row.section, state.SectionKeys.at(state.StepIndex), "");
      row.handler(system, state, entry);
    } catch (...) {
    }
  }
  if (row.pumpAfter) system.ProcessMessages();
  if (!state.SectionKeys.empty()) {
    if (row.broadcast == Broadcast::Environment) {
      system.SendMessageTimeoutA(kSettingChange, 0, "Environment", kAbortIfHung,
                                 kBroadcastTimeoutMs);
    } else if (row.broadcast == Broadcast::FontChange) {
      // Timed as the environment broadcast: a window that does not answer cannot stall the run.
      system.SendMessageTimeoutA(kFontChange, 0, nullptr, kAbortIfHung, kBroadcastTimeoutMs);
    }
  }
  if (row.sleepAfterMs != 0) system.Sleep(row.sleepAfterMs);
}

// The switch is looked up by name, so that a system without it simply keeps its redirection.
void SwitchRedirectionOff(System& system, UninstallerState& state) {
  if (!state.IsX64) return;
  state.OldWow64Value = 0;
  const ModuleHandle kernel = system.GetModuleHandleA("kernel32.dll");
  if (kernel != 0) {
    state.Wow64Disable = system.GetProcAddress(kernel, "Wow64DisableWow64FsRedirection");
    state.Wow64Revert = system.GetProcAddress(kernel, "Wow64RevertWow64FsRedirection");
  }
  if (state.Wow64Disable != 0) {
    system.Wow64DisableWow64FsRedirection(state.Wow64Disable, state.OldWow64Value);
  }
}

void SwitchRedirectionOn(System& system, UninstallerState& state) {
  if (!state.IsX64 || state.Wow64Revert == 0) return;
  system.Wow64RevertWow64FsRedirection(state.Wow64Revert, state.OldWow64Value);
}

void ForceRemoval(System& system, UninstallerState& state) {
  if (!state.ScriptIni->ReadBool(kGeneral, "UninstallForce", false)) return;
  for (const char* key : {"InstallDir", "ProgramGroupDir"}) {
    // Neither a root nor the system's own folders, however the script writes them and whichever
    // name leads to them; the folder checked is the one deleted, by its resolved path.
    FileIdentity checked;
    const std::string folder = FolderToDeleteWhole(
        system, state.ScriptIni->ReadString(kGeneral, key, ""), state.TempDir, &checked);
    if (!folder.empty() && DirectoryExists(system, folder)) {
      DeleteFolderTree(system, folder, &checked);
    }
  }
}

void ClosingQuestion(System& system, UninstallerState& state, const std::string& caption) {
  const ScriptIni& script = *state.ScriptIni;
  if (script.ReadBool(kGeneral, "UninstallRestart", false)) {
    if (state.IsSilent ||
        system.MessageBoxA(BoxOwner::MainWindow,
                           ExpandLineBreaks(script.ReadString(kMessages, "5", "")), caption,
                           kRestartQuestion) == kIdYes) {
      RebootWindows(system);
    }
    return;
  }
  const std::string address = script.ReadString(kGeneral, "UninstallURL", "");
  if (!address.empty()) {
    // Asked also when silent.
    const std::string question = ExpandLineBreaks(script.ReadString(kMessages, "2", "") + "%n%n" +
                                                  script.ReadString(kMessages, "3", ""));
    if (system.MessageBoxA(BoxOwner::MainWindow, question, caption, kAddressQuestion) == kIdYes) {
      system.ShellExecuteA("open", address, nullptr, nullptr, kShowNormal);
    }
  } else if (!state.IsSilent) {
    system.MessageBoxA(BoxOwner::MainWindow,
                       ExpandLineBreaks(script.ReadString(kMessages, "2", "")), caption,
                       kDoneNotice);
  }
}

void CleanUp(System& system, UninstallerState& state) {
  system.ProcessMessages();
  state.ScriptIni.reset();
  state.SectionKeys = CleanupBatchLines();
  const std::string batchPath = state.TempDir + kCleanupBatchName;
  // Made anew: whatever stands under the name, a link to another file among them, is removed as
  // itself first, so that neither the bytes nor the deletions the batch makes reach elsewhere.
  if (const ErrorCode error =
          WriteFreshFile(system, batchPath, CleanupBatchBytes(state.SectionKeys))) {
    throw CannotCreateFileError("Cannot create file \"" + batchPath + "\". " +
                                system.FormatMessageA(error));
  }
  state.SectionKeys.clear();
  state.EntryFields.clear();
  system.CreateProcessWithExitPipeA(
      CleanupBatchCommandLine(system.GetSystemDirectoryA(), batchPath),
      WithoutTrailingBackslash(state.TempDir), kShowHide);
  system.CloseMainWindow();
}

}  // namespace

int ProgressPosition(std::int64_t stepIndex, std::int64_t count) {
  if (count <= 0) return 0;
  const std::int64_t scaled = stepIndex * 100;
  std::int64_t position = scaled / count;
  const std::int64_t twiceRemainder = 2 * (scaled % count);
  if (twiceRemainder > count || (twiceRemainder == count && position % 2 != 0)) ++position;
  return static_cast<int>(position);
}

void DeleteFileEntry(System& system, UninstallerState& state, const std::string& entry) {
  // Read-only files and files in use stay; no attribute is changed.
  if (FileExists(system, entry)) system.DeleteFileA(entry);
  // The bar moves only where the position changes: under Wine each message to it costs a tenth of
  // an entry, and the same position again shows nothing new.
  const auto count = static_cast<std::int64_t>(state.SectionKeys.size());
  const int position = ProgressPosition(state.StepIndex, count);
  if (state.StepIndex == 0 || position != ProgressPosition(state.StepIndex - 1, count)) {
    system.SetProgressBarPosition(position);
  }
  PumpWhenDue(system, state.FilesPace);
}

void RemoveFolderEntry(System& system, UninstallerState&, const std::string& entry) {
  // Only an empty folder goes.
  const std::uint32_t attributes = system.GetFileAttributesA(entry);
  if (attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) != 0) {
    RemoveEmptyFolder(system, entry);
  }
  system.ProcessMessages();
  system.Sleep(kFolderSleepMs);
}

StepTable MakeStepTable(const EntryHandlers& h) {
  using D = Direction;
  using B = Broadcast;
  const StepTable all = {
      {"RegistryValues", D::LastKeyFirst, h.registryValues, false, false, B::None, 0},
      {"RegistryKeys", D::LastKeyFirst, h.registryKeys, false, false, B::None, 0},
      {"Environment", D::LastKeyFirst, h.environment, false, true, B::Environment, 0},
      {"ExecBeforeUninstall", D::FirstKeyFirst, h.execBeforeUninstall, true, false, B::None, 0},
      {"Fonts", D::LastKeyFirst, h.fonts, true, false, B::FontChange, 0},
      {"ActiveX", D::LastKeyFirst, h.activeX, true, true, B::None, 0},
      {"TypeLibrary", D::LastKeyFirst, h.typeLibrary, true, true, B::None, 0},
      {"INIValues", D::LastKeyFirst, h.iniValues, true, false, B::None, 0},
      {"Files", D::FirstKeyFirst, DeleteFileEntry, true, true, B::None, kFilesSleepMs},
      {"Folders", D::LastKeyFirst, RemoveFolderEntry, true, true, B::None, 0},
      {"ExecAfterUninstall", D::FirstKeyFirst, h.execAfterUninstall, true, true, B::None, 0},
  };
  StepTable built;
  for (const StepRow& row : all) {
    if (row.handler) built.push_back(row);
  }
  return built;
}

StepTable ShippedStepTable() { return MakeStepTable(AllEntryHandlers()); }

void RunUninstall(System& system, UninstallerState& state, const StepTable& steps) {
  if (state.IsSilent) {
    system.SetWindowTop(kSilentWindowTop);
    system.ShowApplicationWindow(kShowHide);  // off the taskbar
  }

  state.ScriptIni = std::make_unique<ScriptIni>(system, state.TempDir + kScriptCopyName);
  const std::string caption = state.ScriptIni->ReadString(kMessages, "0", "");
  system.SetWindowTextA(caption);
  system.SetApplicationTitle(caption);
  state.ApplicationTitle = caption;
  state.IsX64 = state.ScriptIni->ReadBool(kGeneral, "x64", false);
  state.MainExe = state.ScriptIni->ReadString(kGeneral, "MainExecutable", "");

  if (!CloseMainProgram(system, state, caption)) {
    // Nothing is removed; the temporary copy stays.
    state.ScriptIni.reset();
    system.CloseMainWindow();
    return;
  }

  state.SectionKeys.clear();
  state.EntryFields.clear();
  bool redirectionSwitched = false;
  for (const StepRow& row : steps) {
    if (row.redirectionOff && !redirectionSwitched) {
      SwitchRedirectionOff(system, state);
      redirectionSwitched = true;
    }
    RunStep(system, state, row);
  }
  if (!redirectionSwitched) SwitchRedirectionOff(system, state);
  ForceRemoval(system, state);
  SwitchRedirectionOn(system, state);

  system.SetProgressBarPosition(100);
  system.ProcessMessages();
  system.Sleep(kFullBarSleepMs);

  ClosingQuestion(system, state, caption);
  CleanUp(system, state);
}

}  // namespace uninstaller
