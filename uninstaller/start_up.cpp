#include "start_up.h"

#include <cstdlib>
#include <exception>
#include <utility>
#include <vector>

#include "paths.h"
#include "rights.h"
#include "script_ini.h"
#include "stage_names.h"
#include "staged_files.h"

namespace uninstaller {

namespace {

constexpr char kGeneral[] = "General";
constexpr char kMessages[] = "Messages";

constexpr int kIdNo = 7;
constexpr std::uint32_t kScriptMissingBox = 0x10;  // MB_ICONERROR
constexpr std::uint32_t kCannotStageBox = 0x10;    // MB_ICONERROR
constexpr std::uint32_t kNotAdminBox = 0x30;       // MB_ICONWARNING
constexpr std::uint32_t kConfirmation = 0x124;     // MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2
constexpr std::uint32_t kFailureBox = 0x10;        // MB_OK | MB_ICONSTOP
constexpr int kShowNormal = 1;
constexpr std::uint32_t kTempPathBuffer = 256;
constexpr std::uint32_t kSecondStageWaitMs = 100;
constexpr std::uint32_t kSeeMaskNoCloseProcess = 0x40;
constexpr std::uint32_t kSeeMaskFlagNoUi = 0x400;
constexpr std::uint32_t kWaitTimeout = 0x102;
// How often the first stage looks whether the copy holds its files yet.
constexpr std::uint32_t kHandOverPollMs = 10;

// The port's ExitProcess never returns; the compiler cannot see that through the virtual call.
[[noreturn]] void EndProcess(System& system, std::uint32_t exitCode) {
  system.ExitProcess(exitCode);
  std::abort();
}

[[noreturn]] void ScriptMissing(System& system, const UninstallerState& state,
                                const std::string& path) {
  if (!state.IsSilent) {
    system.MessageBoxA(BoxOwner::None, "File \"" + path + "\" not found.", "Uninstall",
                       kScriptMissingBox);
  }
  EndProcess(system, 1);
}

// Ends a stage that cannot work from the temporary folder: starting or reading whatever is there
// could run a stale or planted program or script.
[[noreturn]] void CannotStage(System& system, const UninstallerState& state,
                              const std::string& reason) {
  if (!state.IsSilent) system.MessageBoxA(BoxOwner::None, reason, "Uninstall", kCannotStageBox);
  EndProcess(system, 1);
}

// Without it the copies would land in the current folder, and the second stage would read a script
// of the bare name from the Windows folder: an empty run reported as a success.
std::string TempFolderOrStop(System& system, const UninstallerState& state) {
  std::string folder = GetTempFolder(system);
  if (folder.empty()) CannotStage(system, state, "Temporary folder not found.");
  return folder;
}

std::string CopyFailure(System& system, const std::string& from, const std::string& to,
                        ErrorCode error) {
  return "Cannot copy \"" + from + "\" to \"" + to + "\". " + system.FormatMessageA(error);
}

// Gives up this run's copies (nothing of it stays behind) and stops. Only what this run made goes:
// a file of another run under the same name is held against deletion.
[[noreturn]] void UnstageAndStop(System& system, const UninstallerState& state,
                                 const std::vector<std::pair<std::string, KernelHandle>>& copies,
                                 const std::string& reason) {
  for (const auto& [path, held] : copies) {
    system.CloseHandle(held);
    RemoveEntryUnfollowed(system, path, false);
  }
  if (reason.empty()) EndProcess(system, 1);
  CannotStage(system, state, reason);
}

[[noreturn]] void FirstStage(System& system, UninstallerState& state, const std::string& module) {
  state.SourceDir = ExtractFilePath(module);
  const std::string script = state.SourceDir + kScriptName;
  if (!FileExists(system, script)) ScriptMissing(system, state, script);

  state.ScriptIni = std::make_unique<ScriptIni>(system, script);
  // The key only ever switches silence on.
  if (state.ScriptIni->ReadBool(kGeneral, "SilentMode", false)) state.IsSilent = true;

  if (state.ScriptIni->ReadBool(kGeneral, "Admin", true) && !state.IsAdminUser) {
    if (!state.IsSilent) {
      system.MessageBoxA(
          BoxOwner::None,
          ExpandLineBreaks(state.ScriptIni->ReadString(kMessages, "6", "Not Admin.")),
          state.ScriptIni->ReadString(kMessages, "0", ""), kNotAdminBox);
    }
    state.ScriptIni.reset();
    EndProcess(system, 1);
  }

  if (!state.IsSilent &&
      system.MessageBoxA(BoxOwner::None,
                         ExpandLineBreaks(state.ScriptIni->ReadString(kMessages, "1", "")),
                         state.ScriptIni->ReadString(kMessages, "0", ""), kConfirmation) == kIdNo) {
    state.ScriptIni.reset();
    EndProcess(system, 1);
  }
  state.ScriptIni.reset();

  state.TempDir = TempFolderOrStop(system, state);
  const std::string executableCopy = state.TempDir + kExecutableCopyName;
  const std::string scriptCopy = state.TempDir + kScriptCopyName;
  // Each copy is made anew and held by this run from then on: another run can neither remove nor
  // replace it, and one that holds its own copies makes this run stop here.
  std::vector<std::pair<std::string, KernelHandle>> copies;
  for (const auto& [from, to] :
       {std::pair{module, executableCopy}, std::pair{script, scriptCopy}}) {
    KernelHandle held = 0;
    if (const ErrorCode error = StageCopy(system, from, to, held)) {
      UnstageAndStop(system, state, copies, CopyFailure(system, from, to, error));
    }
    copies.emplace_back(to, held);
  }
  system.ProcessMessages();
  // The copy's full path, so that only the copy in the temporary folder can be started; the folder
  // is its current folder, which the clean-up batch file relies on.
  ShellExecuteInfo start;
  start.fMask = kSeeMaskNoCloseProcess | kSeeMaskFlagNoUi;
  start.lpVerb = "open";
  start.lpFile = executableCopy;
  start.lpParameters = state.IsSilent ? kSilentSwitch : "";
  start.lpDirectory = WithoutTrailingBackslash(state.TempDir);
  start.nShow = kShowNormal;
  if (!system.ShellExecuteExA(start) || start.hProcess == 0) {
    const std::string reason = "Cannot start \"" + executableCopy + "\". " +
                               system.FormatMessageA(system.GetLastError());
    UnstageAndStop(system, state, copies, reason);
  }
  // This run's copies are safe only while a handle holds them: the run ends once the copy holds
  // them itself. A copy that ends first has done nothing, and has said why unless silent.
  while (!HeldAgainstWriting(system, scriptCopy)) {
    if (system.WaitForSingleObject(start.hProcess, kHandOverPollMs) != kWaitTimeout) {
      system.CloseHandle(start.hProcess);
      UnstageAndStop(system, state, copies, "");
    }
  }
  system.CloseHandle(start.hProcess);
  EndProcess(system, 0);
}

void SecondStage(System& system, UninstallerState& state) {
  state.TempDir = TempFolderOrStop(system, state);
  const std::string script = state.TempDir + kScriptCopyName;
  const std::string executable = state.TempDir + kExecutableCopyName;
  // Held from the start for the whole run, sharing neither writing nor deleting: no other run can
  // replace them while this one works from them, and the first stage waits for this hold.
  for (const auto& [path, held] : {std::pair{script, &state.HeldScriptCopy},
                                   std::pair{executable, &state.HeldExecutableCopy}}) {
    if (const ErrorCode error = HoldStagedCopy(system, path, *held)) {
      if (path == script && !FileExists(system, script)) ScriptMissing(system, state, script);
      CannotStage(system, state,
                  "Cannot open \"" + path + "\". " + system.FormatMessageA(error));
    }
  }
  system.ProcessMessages();
  system.Sleep(kSecondStageWaitMs);
}

}  // namespace

std::string GetTempFolder(System& system) {
  std::string path;
  std::uint32_t bufferLength = kTempPathBuffer;
  std::uint32_t length = system.GetTempPathA(bufferLength, path);
  // A longer path: ask again with the size the system named (it may change in between).
  for (int attempt = 0; attempt < 4 && length > bufferLength; ++attempt) {
    bufferLength = length;
    path.clear();
    length = system.GetTempPathA(bufferLength, path);
  }
  if (length == 0 || length > bufferLength) return {};
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

void FormCreate(System& system, UninstallerState& state) {
  const std::vector<std::string> arguments = system.CommandLineArguments();
  state.IsSilent = !arguments.empty() && UpperCaseAscii(arguments[0]) == kSilentSwitch;
  state.IsAdminUser = HasAdminRights(system);

  const std::string module = system.GetModuleFileNameA();
  const std::string name = UpperCaseAscii(ExtractFileName(module));
  if (name == kFirstStageName) FirstStage(system, state, module);
  if (name == kSecondStageName) return SecondStage(system, state);
  // Under any other name there is no staged copy to run from: the run would work on whatever the
  // current folder holds. End without touching anything.
  EndProcess(system, 1);
}

void FormActivate(System& system, UninstallerState& state, const StepTable& steps) {
  // Set before pumping: an activation dispatched by the pump must not start a second run.
  if (state.DriverStarted) return;
  state.DriverStarted = true;
  system.ProcessMessages();
  try {
    RunUninstall(system, state, steps);
  } catch (const std::exception& failure) {
    // Silent, nobody is there to read the box or close the window: the run ends and says it
    // failed, leaving the copies.
    if (state.IsSilent) EndProcess(system, 1);
    // As the runtime reports a failure that leaves an event handler; the window stays open.
    system.MessageBoxA(BoxOwner::MainWindow, failure.what(), state.ApplicationTitle, kFailureBox);
  }
}

}  // namespace uninstaller
