#include "start_up.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fake_system.h"
#include "script_ini.h"

namespace uninstaller {
namespace {

constexpr char kSource[] = "C:\\App\\Uninstall.exe";
constexpr char kScript[] = "C:\\App\\Uninstall.ini";
constexpr char kCopy[] = "C:\\Temp\\QXUninstall.exe";
constexpr char kScriptCopy[] = "C:\\Temp\\QXUninstall.ini";
constexpr char kPlainScript[] = "[General]\r\nAdmin=0\r\n";  // asks for no rights
constexpr char kMessages[] = "[Messages]\r\n0=Remover %n caption\r\n1=Remove it?%nAll of it\r\n";

// The exit code, or nothing when FormCreate returned.
std::optional<std::uint32_t> Create(fake::FakeSystem& system, UninstallerState& state) {
  try {
    FormCreate(system, state);
    return std::nullopt;
  } catch (const fake::ProcessExit& exit) {
    return exit.code;
  }
}

// The exit code, or nothing when the window's activation returned: as the program goes on, the
// activation follows a create handler that returns.
std::optional<std::uint32_t> CreateAndActivate(fake::FakeSystem& system, UninstallerState& state) {
  try {
    FormCreate(system, state);
    FormActivate(system, state);
    return std::nullopt;
  } catch (const fake::ProcessExit& exit) {
    return exit.code;
  }
}

// The copy that the first stage starts: its create handler runs while the first stage waits for
// it, after `waitsBefore` waits, as the system runs a started program meanwhile. It then holds its
// files and goes on running, or ends.
struct StartedCopy {
  int waitsBefore = 0;
  bool ran = false;
  std::optional<std::uint32_t> exitCode;  // when its create handler ended the process
  std::size_t callsWhenHeld = 0;          // the length of the call log once it returned
  UninstallerState state;
};

void RunTheCopyWhenStarted(fake::FakeSystem& system, StartedCopy& copy) {
  system.programRunsForPolls = -1;
  system.whileWaiting = [&system, &copy, waits = 0](
                            fake::FakeSystem::StartedProgram& program) mutable {
    if (copy.ran || waits++ < copy.waitsBefore) return;
    copy.ran = true;
    const std::string module = system.modulePath;
    const std::vector<std::string> arguments = system.arguments;
    system.modulePath = program.shell.lpFile;
    system.arguments.clear();
    if (!program.shell.lpParameters.empty()) system.arguments = {program.shell.lpParameters};
    try {
      FormCreate(system, copy.state);
      copy.callsWhenHeld = system.calls.size();
    } catch (const fake::ProcessExit& exit) {
      copy.exitCode = exit.code;
      program.runsForPolls = 0;
    }
    system.modulePath = module;
    system.arguments = arguments;
  };
}

std::string Describe(const fake::FakeSystem::Box& box) {
  return box.caption + "|" + box.text + "|" + std::to_string(box.type) +
         (box.owner == BoxOwner::None ? "" : "|owned");
}

std::vector<std::string> BoxesShown(const fake::FakeSystem& system) {
  std::vector<std::string> boxes;
  for (const auto& box : system.boxes) boxes.push_back(Describe(box));
  return boxes;
}

// The boxes shown but the question whether to go on.
std::vector<std::string> BoxesButTheQuestion(const fake::FakeSystem& system) {
  std::vector<std::string> boxes;
  for (const auto& box : system.boxes) {
    if (box.type != 0x124) boxes.push_back(Describe(box));
  }
  return boxes;
}

// A first stage about to run: the program and beside it a script that asks for no rights, with
// "/S" when silent.
void ReadyFirstStage(fake::FakeSystem& system, bool silent, std::uint32_t scriptAttributes = 32) {
  if (silent) system.arguments = {"/S"};
  system.AddFile(kSource, "new program");
  system.AddFile(kScript, kPlainScript, scriptAttributes);
}

struct CreateCase {
  const char* label;
  std::string module;
  std::vector<std::string> arguments;
  std::optional<std::string> script;  // beside the module (first stage) or in the temporary folder
  bool admin;
  std::vector<int> answers;
  std::optional<std::uint32_t> exitCode;  // nothing: FormCreate returns
  bool silent;
  std::vector<std::string> boxes;
  std::optional<std::string> startedWith;  // the parameters of the started copy
};

const std::string kConfirm = "Remover %n caption|Remove it?\r\nAll of it|292";

TEST(FormCreate, DecidesStageSilenceRightsAndConfirmation) {
  const std::string general = std::string(kMessages) + "[General]\r\n";
  const CreateCase cases[] = {
      {"first stage, confirmed", kSource, {}, general, true, {6}, 0, false, {kConfirm}, ""},
      {"/s in any case makes it silent", kSource, {"/s"}, general, true, {}, 0, true, {}, "/S"},
      {"/S as the second argument does not", kSource, {"x", "/S"}, general, true, {6}, 0, false,
       {kConfirm}, ""},
      {"the file name in any case", "C:\\App\\uNiNsTaLl.ExE", {}, general, true, {6}, 0, false,
       {kConfirm}, ""},
      {"script missing", kSource, {}, std::nullopt, true, {}, 1, false,
       {"Uninstall|File \"C:\\App\\Uninstall.ini\" not found.|16"}, std::nullopt},
      {"script missing, silent", kSource, {"/S"}, std::nullopt, true, {}, 1, true, {}, std::nullopt},
      {"SilentMode 1", kSource, {}, general + "SilentMode=1\r\n", true, {}, 0, true, {}, "/S"},
      {"SilentMode yes counts as false", kSource, {}, general + "SilentMode=yes\r\n", true, {6}, 0,
       false, {kConfirm}, ""},
      {"SilentMode 0 never clears /S", kSource, {"/S"}, general + "SilentMode=0\r\n", true, {}, 0,
       true, {}, "/S"},
      {"Admin 0 skips the rights check", kSource, {}, general + "Admin=0\r\n", false, {6}, 0, false,
       {kConfirm}, ""},
      {"Admin missing counts as 1", kSource, {}, general, false, {}, 1, false,
       {"Remover %n caption|Not Admin.|48"}, std::nullopt},
      {"Admin 1 with rights", kSource, {}, general + "Admin=1\r\n", true, {6}, 0, false, {kConfirm},
       ""},
      {"no rights, silent", kSource, {"/S"}, general + "Admin=1\r\n", false, {}, 1, true, {},
       std::nullopt},
      // SilentMode is read before the rights check: its box is not shown either.
      {"no rights, SilentMode 1", kSource, {}, general + "SilentMode=1\r\nAdmin=1\r\n", false, {},
       1, true, {}, std::nullopt},
      {"message 6 is expanded", kSource, {}, "[Messages]\r\n0=Remover %n caption\r\n6=No%nrights\r\n",
       false, {}, 1, false, {"Remover %n caption|No\r\nrights|48"}, std::nullopt},
      {"without messages: empty caption", kSource, {}, std::string(kPlainScript), true,
       {6}, 0, false, {"||292"}, ""},
      {"confirmation declined", kSource, {}, general, true, {7}, 1, false, {kConfirm}, std::nullopt},
      {"a failed box is no No", kSource, {}, general, true, {0}, 0, false, {kConfirm}, ""},
      {"second stage with its script", kCopy, {}, general, true, {}, std::nullopt, false, {},
       std::nullopt},
      {"second stage, /S", kCopy, {"/S"}, general, true, {}, std::nullopt, true, {}, std::nullopt},
      {"second stage reads neither SilentMode nor Admin", "C:\\Temp\\qxuninstall.EXE", {},
       general + "SilentMode=1\r\nAdmin=1\r\n", false, {}, std::nullopt, false, {}, std::nullopt},
      {"second stage without its script", kCopy, {}, std::nullopt, true, {}, 1, false,
       {"Uninstall|File \"C:\\Temp\\QXUninstall.ini\" not found.|16"}, std::nullopt},
      {"second stage without its script, silent", kCopy, {"/S"}, std::nullopt, true, {}, 1, true, {},
       std::nullopt},
      {"any other name ends at once", "C:\\App\\Setup.exe", {"/S"}, general, true, {}, 1, true, {},
       std::nullopt},
  };
  for (const CreateCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFolder("C:\\Temp");
    system.modulePath = c.module;
    system.AddFile(c.module, "program");
    system.arguments = c.arguments;
    system.memberRids = c.admin ? std::vector<std::uint32_t>{544} : std::vector<std::uint32_t>{};
    const bool secondStage = c.module.rfind("C:\\Temp\\", 0) == 0;
    if (c.script) system.AddFile(secondStage ? kScriptCopy : kScript, *c.script);
    system.answers.assign(c.answers.begin(), c.answers.end());
    StartedCopy copy;
    RunTheCopyWhenStarted(system, copy);
    UninstallerState state;

    EXPECT_EQ(Create(system, state), c.exitCode);
    EXPECT_EQ(state.IsSilent, c.silent);
    EXPECT_EQ(state.IsAdminUser, c.admin);
    EXPECT_EQ(state.ScriptIni, nullptr);
    EXPECT_EQ(BoxesShown(system), c.boxes);

    if (c.startedWith) {
      EXPECT_EQ(state.SourceDir, "C:\\App\\");
      EXPECT_EQ(state.TempDir, "C:\\Temp\\");
      EXPECT_EQ(system.files[kCopy], "program");
      EXPECT_EQ(system.files[kScriptCopy], *c.script);
      ASSERT_EQ(system.started.size(), 1u);
      const ShellExecuteInfo& start = system.started[0].shell;
      EXPECT_EQ(start.lpVerb, "open");
      EXPECT_EQ(start.lpFile, kCopy);
      EXPECT_EQ(start.lpParameters, *c.startedWith);
      EXPECT_EQ(start.lpDirectory, "C:\\Temp");
      EXPECT_EQ(start.nShow, 1);
      EXPECT_EQ(copy.exitCode, std::nullopt) << "the copy runs on";
      EXPECT_EQ(copy.state.IsSilent, *c.startedWith == "/S");
    } else {
      if (!secondStage) {
        EXPECT_FALSE(system.HasFile(kCopy));
      }
      EXPECT_TRUE(system.started.empty());
    }
    if (secondStage && !c.exitCode) {
      EXPECT_EQ(state.TempDir, "C:\\Temp\\");
      EXPECT_EQ(state.SourceDir, "");
    }
  }
}

TEST(FormCreate, FirstStageFreesTheScriptCopiesOverOldCopiesPumpsThenStarts) {
  fake::FakeSystem system;
  system.AddFile(kSource, "new program");
  system.AddFile(kScript, "[General]\r\nAdmin=0\r\nSilentMode=1\r\n");
  system.AddFile(kCopy, "old program");
  system.AddFile(kScriptCopy, "old script");
  StartedCopy copy;
  RunTheCopyWhenStarted(system, copy);
  UninstallerState state;
  EXPECT_EQ(Create(system, state), 0u);
  EXPECT_EQ(system.files[kCopy], "new program");
  EXPECT_EQ(system.files[kScriptCopy], "[General]\r\nAdmin=0\r\nSilentMode=1\r\n");

  // Each old copy is removed as itself before its new one is created; then the pump, the start.
  std::vector<std::string> tail;
  for (const std::string& call :
       system.CallsStartingWith({"SetFileInformationByHandle", "WriteFile", "ProcessMessages",
                                 "ShellExecute", "ExitProcess"})) {
    tail.push_back(call);
    if (call.rfind("ShellExecute", 0) == 0) break;  // what the copy does is its own
  }
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "SetFileInformationByHandle C:\\Temp\\QXUninstall.exe FileDispositionInfo 1",
                      "WriteFile C:\\Temp\\QXUninstall.exe",
                      "SetFileInformationByHandle C:\\Temp\\QXUninstall.ini FileDispositionInfo 1",
                      "WriteFile C:\\Temp\\QXUninstall.ini",
                      "ProcessMessages",
                      "ShellExecuteExA open C:\\Temp\\QXUninstall.exe",
                  }));
  EXPECT_EQ(system.calls.back(), "ExitProcess 0");
}

constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kSystem = 0x4;
constexpr std::uint32_t kArchive = 0x20;  // what a file made anew has

TEST(FormCreate, FirstStageMakesFreshCopiesNeitherReadOnlyNorHidden) {
  // A read-only script gives a read-only copy, which the clean-up batch file cannot delete; a
  // read-only or hidden copy left by an earlier run, or planted there, cannot be copied over.
  const struct {
    const char* label;
    std::uint32_t script;
    std::optional<std::uint32_t> leftover;  // both copies, with old contents
  } rows[] = {
      {"a read-only script", kReadOnly | 0x20, std::nullopt},
      {"read-only leftovers", 0x20, kReadOnly},
      {"hidden leftovers", 0x20, kHidden},
      {"read-only, hidden and system leftovers of a read-only script", kReadOnly,
       kReadOnly | kHidden | kSystem},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.AddFolder("C:\\Temp");
    ReadyFirstStage(system, true, row.script);
    if (row.leftover) {
      system.AddFile(kCopy, "old program", *row.leftover);
      system.AddFile(kScriptCopy, "[Files]\r\na=C:\\Elsewhere\r\n", *row.leftover);
    }
    StartedCopy copy;
    RunTheCopyWhenStarted(system, copy);
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 0u);
    EXPECT_EQ(system.files[kCopy], "new program");
    EXPECT_EQ(system.files[kScriptCopy], kPlainScript);
    EXPECT_EQ(system.fileAttributes[kCopy], kArchive);
    EXPECT_EQ(system.fileAttributes[kScriptCopy], kArchive);
    EXPECT_EQ(system.fileAttributes[kScript], row.script) << "the script itself is left alone";
    EXPECT_EQ(system.started.size(), 1u);
  }
}

TEST(FormCreate, ACopyThatFailsStopsTheFirstStage) {
  const struct {
    const char* label;
    const char* inUse;  // the copy that cannot be written
    bool silent;
    std::vector<std::string> boxes;
  } rows[] = {
      {"an earlier copy still runs", kCopy, false,
       {"Uninstall|Cannot copy \"C:\\App\\Uninstall.exe\" to \"C:\\Temp\\QXUninstall.exe\". "
        "Error 32.|16"}},
      {"an earlier copy still runs, silent", kCopy, true, {}},
      {"the script's copy is held open", kScriptCopy, false,
       {"Uninstall|Cannot copy \"C:\\App\\Uninstall.ini\" to \"C:\\Temp\\QXUninstall.ini\". "
        "Error 32.|16"}},
      {"the script's copy is held open, silent", kScriptCopy, true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    ReadyFirstStage(system, row.silent);
    system.AddFile(row.inUse, "old");
    system.filesInUse.insert(row.inUse);
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 1u);
    EXPECT_EQ(BoxesButTheQuestion(system), row.boxes);
    EXPECT_TRUE(system.started.empty()) << "whatever the folder holds is never started";
    EXPECT_EQ(system.files[row.inUse], "old");
    // Nothing of this run stays behind in the temporary folder.
    const std::string other = row.inUse == std::string(kCopy) ? kScriptCopy : kCopy;
    EXPECT_FALSE(system.HasFile(other));
  }
}

TEST(FormCreate, FirstStageRemovesWhatStandsUnderACopysNameAsItselfAndNeverWritesThroughIt) {
  // In the system's temporary folder any user may plant a link under the copies' names: through
  // it, an elevated copy or attribute reset would overwrite or unprotect any file.
  static constexpr char kVictim[] = "C:\\Other\\victim.dat";
  const struct {
    const char* label;
    const char* name;  // the copy whose name is taken
    enum {
      FileLink,
      ReadOnlyLink,
      FolderLink,
      DanglingLink,
      HardLink,
      Folder,
      LinkInTheMoment
    } what;
    std::uint32_t exitCode;
  } rows[] = {
      {"a link to a read-only file, under the program's name", kCopy, rows->FileLink, 0},
      {"a link to a read-only file, under the script's name", kScriptCopy, rows->FileLink, 0},
      {"a read-only link", kCopy, rows->ReadOnlyLink, 0},
      {"a link to a folder", kScriptCopy, rows->FolderLink, 0},
      {"a link to nothing", kScriptCopy, rows->DanglingLink, 0},
      // Its attributes are the other name's too: they stay, and so does the file.
      {"another name of a read-only file", kCopy, rows->HardLink, 1},
      {"a folder", kScriptCopy, rows->Folder, 1},
      {"a link planted once the name is free", kCopy, rows->LinkInTheMoment, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.AddFolder("C:\\Temp");
    ReadyFirstStage(system, true);
    system.AddFile(kVictim, "victim", kReadOnly | kArchive);
    switch (row.what) {
      case row.FileLink:
        system.fileLinks[row.name] = kVictim;
        break;
      case row.ReadOnlyLink:
        system.fileLinks[row.name] = kVictim;
        system.linkAttributes[row.name] = 0x420 | kReadOnly;
        break;
      case row.FolderLink:
        system.links[row.name] = "C:\\Other";
        break;
      case row.DanglingLink:
        system.fileLinks[row.name] = "C:\\Other\\missing.dat";
        break;
      case row.HardLink:
        system.AddHardLink(kVictim, row.name);
        break;
      case row.Folder:
        system.AddFile(std::string(row.name) + "\\inside.txt", "inside");
        break;
      case row.LinkInTheMoment:
        // At the creation, once the name has been cleared.
        system.beforeCreateFile = [&system, name = row.name,
                                   calls = 0](const std::string& path) mutable {
          if (path == name && ++calls == 2) system.fileLinks[name] = kVictim;
        };
        break;
    }
    StartedCopy copy;
    RunTheCopyWhenStarted(system, copy);
    UninstallerState state;

    EXPECT_EQ(Create(system, state), row.exitCode);
    EXPECT_EQ(system.files[kVictim], "victim");
    EXPECT_EQ(system.fileAttributes[kVictim], kReadOnly | kArchive);
    EXPECT_TRUE(system.HasFolder("C:\\Other"));
    EXPECT_FALSE(system.HasFile("C:\\Other\\missing.dat"));
    if (row.exitCode == 0) {
      for (const auto& [copyName, content] :
           {std::pair{kCopy, "new program"}, std::pair{kScriptCopy, kPlainScript}}) {
        EXPECT_EQ(system.fileLinks.count(copyName) + system.links.count(copyName), 0u) << copyName;
        EXPECT_EQ(system.files[copyName], content);
      }
      EXPECT_EQ(system.started.size(), 1u);
    } else {
      EXPECT_TRUE(system.started.empty());
      if (row.what == row.Folder) {
        EXPECT_EQ(system.files[std::string(row.name) + "\\inside.txt"], "inside");
      }
      if (row.name == std::string(kScriptCopy)) {
        EXPECT_FALSE(system.HasFile(kCopy)) << "nothing of this run stays behind";
      }
    }
  }
}

TEST(FormCreate, ACopyNameThatCannotBeClearedStopsTheFirstStageWithTheReason) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    fake::FakeSystem system;
    ReadyFirstStage(system, silent);
    system.AddFolder(kCopy);
    system.answers = {6};
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 1u);
    EXPECT_EQ(BoxesButTheQuestion(system), silent ? std::vector<std::string>{}
                            : std::vector<std::string>{
                                  "Uninstall|Cannot copy \"C:\\App\\Uninstall.exe\" to "
                                  "\"C:\\Temp\\QXUninstall.exe\". Access is denied.|16"});
    EXPECT_TRUE(system.HasFolder(kCopy));
  }
}

// Two runs share the copies' names in one temporary folder: a run that cannot have them to itself
// must stop, never report another run's removal as its own.
TEST(FormCreate, AFirstStageStopsWhileAnotherRunHoldsTheCopies) {
  constexpr char kOtherSource[] = "C:\\App2\\Uninstall.exe";
  const std::string ours = "[General]\r\nAdmin=0\r\n[Messages]\r\n0=first\r\n";
  const std::string theirs = "[General]\r\nAdmin=0\r\n[Messages]\r\n0=second\r\n";
  for (bool whileOurFirstStageWaits : {false, true}) {
    SCOPED_TRACE(whileOurFirstStageWaits ? "our first stage waits for its copy"
                                         : "our copy runs");
    fake::FakeSystem system;
    system.AddFolder("C:\\Temp");
    system.arguments = {"/S"};
    system.AddFile(kSource, "program");
    system.AddFile(kScript, ours);
    system.AddFile(kOtherSource, "program 2");
    system.AddFile("C:\\App2\\Uninstall.ini", theirs);

    // The other run's first stage, as it starts at a moment of ours.
    std::optional<std::uint32_t> otherExit;
    auto otherRun = [&] {
      const std::string module = system.modulePath;
      system.modulePath = kOtherSource;
      UninstallerState other;
      otherExit = Create(system, other);
      system.modulePath = module;
    };
    StartedCopy copy;
    copy.waitsBefore = 1;
    RunTheCopyWhenStarted(system, copy);
    if (whileOurFirstStageWaits) {
      auto runCopy = system.whileWaiting;
      system.whileWaiting = [&, runCopy, waits = 0](fake::FakeSystem::StartedProgram& p) mutable {
        if (waits++ == 0) otherRun();
        runCopy(p);
      };
    }
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 0u);
    EXPECT_EQ(copy.exitCode, std::nullopt);
    if (!whileOurFirstStageWaits) otherRun();

    EXPECT_EQ(otherExit, 1u);
    EXPECT_EQ(system.files[kCopy], "program");
    EXPECT_EQ(system.files[kScriptCopy], ours);
    EXPECT_EQ(system.started.size(), 1u) << "the other run started nothing";
    EXPECT_EQ(ScriptIni(system, kScriptCopy).ReadString("Messages", "0", ""), "first");
  }
}

TEST(FormCreate, TheFirstStageEndsOnlyOnceItsCopyHoldsItsFiles) {
  fake::FakeSystem system;
  system.AddFolder("C:\\Temp");
  ReadyFirstStage(system, true);
  StartedCopy copy;
  copy.waitsBefore = 3;
  RunTheCopyWhenStarted(system, copy);
  UninstallerState state;
  EXPECT_EQ(Create(system, state), 0u);
  ASSERT_TRUE(copy.ran);
  EXPECT_EQ(copy.exitCode, std::nullopt);
  const auto exits =
      std::find_if(system.calls.begin(), system.calls.end(),
                   [](const std::string& call) { return call.rfind("ExitProcess", 0) == 0; });
  EXPECT_EQ(exits - system.calls.begin(), static_cast<std::ptrdiff_t>(system.calls.size() - 1));
  EXPECT_GT(exits - system.calls.begin(), static_cast<std::ptrdiff_t>(copy.callsWhenHeld) - 1);
}

TEST(FormCreate, AFirstStageWhoseCopyDoesNotTakeOverFailsAndLeavesNothing) {
  const struct {
    const char* label;
    bool startFails;
    bool silent;
    std::vector<std::string> boxes;
  } rows[] = {
      // The copy has said why, unless silent.
      {"the copy ends before it holds its files", false, false, {}},
      {"the copy cannot be started", true, false,
       {"Uninstall|Cannot start \"C:\\Temp\\QXUninstall.exe\". Error 2.|16"}},
      {"the copy cannot be started, silent", true, true, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.AddFolder("C:\\Temp");
    ReadyFirstStage(system, row.silent);
    system.answers = {6};
    system.shellExecuteExFails = row.startFails;
    system.programRunsForPolls = 2;
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 1u);
    EXPECT_EQ(BoxesButTheQuestion(system), row.boxes);
    EXPECT_FALSE(system.HasFile(kCopy));
    EXPECT_FALSE(system.HasFile(kScriptCopy));
  }
}

TEST(FormCreate, EitherStageStopsWhenTheTemporaryFolderCannotBeFound) {
  // Without it the copies would land in the current folder and the second stage would read a
  // script of that bare name from the Windows folder: an empty run reported as a success.
  const std::string box = "Uninstall|Temporary folder not found.|16";
  const struct {
    const char* label;
    const char* module;
    std::vector<std::string> arguments;
    std::vector<std::string> boxes;
  } rows[] = {
      {"first stage", kSource, {}, {kConfirm, box}},
      {"first stage, silent", kSource, {"/S"}, {}},
      {"second stage", kCopy, {}, {box}},
      {"second stage, silent", kCopy, {"/S"}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.modulePath = row.module;
    system.arguments = row.arguments;
    system.AddFile(row.module, "program");
    system.AddFile(kScript, kMessages);
    // A script of the copy's name in the current folder and in the Windows folder, where the INI
    // functions look for a bare name, and the file that it would remove.
    const std::string planted = "[Files]\r\na=C:\\App\\x.txt\r\n";
    system.AddFile("QXUninstall.ini", planted);
    system.AddFile("C:\\Windows\\QXUninstall.ini", planted);
    system.AddFile("C:\\App\\x.txt", "kept");
    system.memberRids = {544};
    system.tempPathFails = true;
    UninstallerState state;
    EXPECT_EQ(CreateAndActivate(system, state), 1u);
    EXPECT_EQ(BoxesShown(system), row.boxes);
    EXPECT_TRUE(system.CallsStartingWith({"WriteFile"}).empty());
    EXPECT_TRUE(system.started.empty());
    EXPECT_EQ(system.files["C:\\App\\x.txt"], "kept") << "a planted script was used";
    EXPECT_TRUE(system.CallsStartingWith({"DeleteFile", "RemoveDirectory"}).empty());
  }
}

TEST(FormCreate, SecondStageHoldsItsCopiesFromTheStartThenPumpsAndWaits) {
  fake::FakeSystem system;
  system.modulePath = kCopy;
  system.AddFile(kCopy, "program");
  system.AddFile(kScriptCopy, "[Files]\r\na=C:\\App\\x.txt\r\n");
  UninstallerState state;
  EXPECT_EQ(Create(system, state), std::nullopt);
  EXPECT_EQ(system.CallsStartingWith({"CreateFileA", "ProcessMessages", "Sleep"}),
            (std::vector<std::string>{"CreateFileA C:\\Temp\\QXUninstall.ini",
                                      "CreateFileA C:\\Temp\\QXUninstall.exe",
                                      "ProcessMessages", "Sleep 100"}));

  // Another run can now neither remove, rename nor rewrite them; the script is still read.
  for (const char* copy : {kCopy, kScriptCopy}) {
    SCOPED_TRACE(copy);
    EXPECT_FALSE(system.DeleteFileA(copy));
    EXPECT_FALSE(system.Rename(copy, std::string(copy) + ".old"));
    EXPECT_EQ(system.CreateFileA(copy, 0x40000000, 7, 3, 0), kInvalidHandleValue);  // for writing
    EXPECT_EQ(system.GetLastError(), 32u);
  }
  EXPECT_EQ(ScriptIni(system, kScriptCopy).ReadString("Files", "a", ""), "C:\\App\\x.txt");
}

TEST(FormCreate, SecondStageWorksFromNothingButPlainFilesUnderItsCopiesNames) {
  // A link there was never made by the first stage: read through it, the script would come from
  // elsewhere. A folder of the script's name is a missing script.
  const struct {
    const char* label;
    bool scriptIsLink;  // else a folder stands under the script's name
    std::vector<std::string> boxes;
  } rows[] = {
      {"a link under the script's name", true,
       {"Uninstall|Cannot open \"C:\\Temp\\QXUninstall.ini\". Access is denied.|16"}},
      {"a folder under the script's name", false,
       {"Uninstall|File \"C:\\Temp\\QXUninstall.ini\" not found.|16"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.modulePath = kCopy;
    system.AddFile(kCopy, "program");
    system.AddFile("C:\\Elsewhere\\script.ini", "[Files]\r\na=C:\\App\\x.txt\r\n");
    system.AddFile("C:\\App\\x.txt", "kept");
    if (row.scriptIsLink) {
      system.fileLinks[kScriptCopy] = "C:\\Elsewhere\\script.ini";
    } else {
      system.AddFolder(kScriptCopy);
    }
    UninstallerState state;
    EXPECT_EQ(CreateAndActivate(system, state), 1u);
    EXPECT_EQ(BoxesShown(system), row.boxes);
    EXPECT_EQ(system.files["C:\\App\\x.txt"], "kept");
  }
}

TEST(GetTempFolder, ReturnsTheWholePathWithOneTrailingBackslash) {
  const std::string deep = "C:\\Users\\" + std::string(300, 'u') + "\\Temp\\";
  struct Case {
    std::string systemPath;
    bool fails;
    std::string expected;
  } cases[] = {
      {"C:\\Temp\\", false, "C:\\Temp\\"},
      {"C:\\Temp", false, "C:\\Temp\\"},
      {std::string(255, 'x'), false, std::string(255, 'x') + "\\"},  // fills the first buffer
      {std::string(256, 'y'), false, std::string(256, 'y') + "\\"},  // one more: asks again
      {deep, false, deep},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.systemPath.size());
    fake::FakeSystem system;
    system.tempPath = c.systemPath;
    system.tempPathFails = c.fails;
    EXPECT_EQ(GetTempFolder(system), c.expected);
  }
}

class FormActivateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    system_.AddFile(kScriptCopy, "[Messages]\r\n0=Remover\r\n");
    state_.TempDir = "C:\\Temp\\";
    state_.IsSilent = true;
  }
  fake::FakeSystem system_;
  UninstallerState state_;
};

TEST_F(FormActivateTest, PumpsThenRunsTheDriverOncePerProcess) {
  FormActivate(system_, state_);
  EXPECT_EQ(system_.calls.front(), "ProcessMessages");
  EXPECT_TRUE(system_.windowClosed);
  EXPECT_TRUE(system_.HasFile("C:\\Temp\\QXCommand.bat"));
  const std::size_t callsAfterFirst = system_.calls.size();

  FormActivate(system_, state_);
  EXPECT_EQ(system_.calls.size(), callsAfterFirst);
  EXPECT_EQ(system_.processStarts.size(), 1u);
}

TEST_F(FormActivateTest, ABatchFileThatCannotBeCreatedIsReportedUnlessSilentAndLeavesTheCopies) {
  // Shown, the box waits for the user and the window stays open until it is closed; silent, nobody
  // is there to close it, so the run ends at once and says it failed.
  const struct {
    const char* label;
    bool silent;
    std::optional<std::uint32_t> exitCode;  // nothing: FormActivate returns, the window stays
    std::vector<std::string> boxes;
  } rows[] = {
      {"shown", false, std::nullopt,
       {"Remover||64|owned",  // the done notice comes first
        "Remover|Cannot create file \"C:\\Temp\\QXCommand.bat\". Access is denied.|16|owned"}},
      {"silent", true, 1u, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.AddFile(kCopy, "program");
    system.AddFile(kScriptCopy, "[Messages]\r\n0=Remover\r\n");
    system.AddFolder("C:\\Temp\\QXCommand.bat");
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    state.IsSilent = row.silent;
    std::optional<std::uint32_t> exitCode;
    try {
      FormActivate(system, state);
    } catch (const fake::ProcessExit& exit) {
      exitCode = exit.code;
    }
    EXPECT_EQ(exitCode, row.exitCode);
    EXPECT_EQ(BoxesShown(system), row.boxes);
    EXPECT_FALSE(system.windowClosed);
    EXPECT_TRUE(system.processStarts.empty());
    EXPECT_EQ(system.files[kCopy], "program") << "the copies stay";
    EXPECT_TRUE(system.HasFile(kScriptCopy));
  }
}

}  // namespace
}  // namespace uninstaller
