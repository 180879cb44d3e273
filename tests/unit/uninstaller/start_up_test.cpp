#include "start_up.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

constexpr char kSource[] = "C:\\App\\Uninstall.exe";
constexpr char kScript[] = "C:\\App\\Uninstall.ini";
constexpr char kCopy[] = "C:\\Temp\\QXUninstall.exe";
constexpr char kScriptCopy[] = "C:\\Temp\\QXUninstall.ini";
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

std::string Describe(const fake::FakeSystem::Box& box) {
  return box.caption + "|" + box.text + "|" + std::to_string(box.type) +
         (box.owner == BoxOwner::None ? "" : "|owned");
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
      {"without messages: empty caption", kSource, {}, std::string("[General]\r\nAdmin=0\r\n"), true,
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
    system.modulePath = c.module;
    system.AddFile(c.module, "program");
    system.arguments = c.arguments;
    system.memberRids = c.admin ? std::vector<std::uint32_t>{544} : std::vector<std::uint32_t>{};
    const bool secondStage = c.module.rfind("C:\\Temp\\", 0) == 0;
    if (c.script) system.AddFile(secondStage ? kScriptCopy : kScript, *c.script);
    system.answers.assign(c.answers.begin(), c.answers.end());
    UninstallerState state;

    EXPECT_EQ(Create(system, state), c.exitCode);
    EXPECT_EQ(state.IsSilent, c.silent);
    EXPECT_EQ(state.IsAdminUser, c.admin);
    EXPECT_EQ(state.ScriptIni, nullptr);
    std::vector<std::string> boxes;
    for (const auto& box : system.boxes) boxes.push_back(Describe(box));
    EXPECT_EQ(boxes, c.boxes);

    if (c.startedWith) {
      EXPECT_EQ(state.SourceDir, "C:\\App\\");
      EXPECT_EQ(state.TempDir, "C:\\Temp\\");
      EXPECT_EQ(system.files[kCopy], "program");
      EXPECT_EQ(system.files[kScriptCopy], *c.script);
      ASSERT_EQ(system.shellExecutes.size(), 1u);
      const auto& start = system.shellExecutes[0];
      EXPECT_EQ(start.verb, "open");
      EXPECT_EQ(start.file, kCopy);
      EXPECT_EQ(start.parameters, c.startedWith);
      EXPECT_EQ(start.directory, std::optional<std::string>("C:\\Temp"));
      EXPECT_EQ(start.show, 1);
    } else {
      if (!secondStage) {
        EXPECT_FALSE(system.HasFile(kCopy));
      }
      EXPECT_TRUE(system.shellExecutes.empty());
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
  UninstallerState state;
  EXPECT_EQ(Create(system, state), 0u);
  EXPECT_EQ(system.files[kCopy], "new program");
  EXPECT_EQ(system.files[kScriptCopy], "[General]\r\nAdmin=0\r\nSilentMode=1\r\n");

  std::vector<std::string> tail;
  for (const std::string& call : system.calls) {
    if (call.rfind("CopyFileA", 0) == 0 || call.rfind("SetFileAttributesA", 0) == 0 ||
        call == "ProcessMessages" ||
        call.rfind("ShellExecuteA", 0) == 0 || call.rfind("ExitProcess", 0) == 0) {
      tail.push_back(call);
    }
  }
  EXPECT_EQ(tail, (std::vector<std::string>{
                      "SetFileAttributesA C:\\Temp\\QXUninstall.exe 128",
                      "CopyFileA C:\\App\\Uninstall.exe C:\\Temp\\QXUninstall.exe 0",
                      "SetFileAttributesA C:\\Temp\\QXUninstall.exe 128",
                      "SetFileAttributesA C:\\Temp\\QXUninstall.ini 128",
                      "CopyFileA C:\\App\\Uninstall.ini C:\\Temp\\QXUninstall.ini 0",
                      "SetFileAttributesA C:\\Temp\\QXUninstall.ini 128",
                      "ProcessMessages",
                      "ShellExecuteA open C:\\Temp\\QXUninstall.exe",
                      "ExitProcess 0",
                  }));
}

constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kSystem = 0x4;
constexpr std::uint32_t kNormal = 0x80;

TEST(FormCreate, FirstStageMakesFreshCopiesWithNormalAttributes) {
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
    system.arguments = {"/S"};
    system.AddFile(kSource, "new program");
    system.AddFile(kScript, "[General]\r\nAdmin=0\r\n", row.script);
    if (row.leftover) {
      system.AddFile(kCopy, "old program", *row.leftover);
      system.AddFile(kScriptCopy, "[Files]\r\na=C:\\Elsewhere\r\n", *row.leftover);
    }
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 0u);
    EXPECT_EQ(system.files[kCopy], "new program");
    EXPECT_EQ(system.files[kScriptCopy], "[General]\r\nAdmin=0\r\n");
    EXPECT_EQ(system.fileAttributes[kCopy], kNormal);
    EXPECT_EQ(system.fileAttributes[kScriptCopy], kNormal);
    EXPECT_EQ(system.fileAttributes[kScript], row.script) << "the script itself is left alone";
    EXPECT_EQ(system.shellExecutes.size(), 1u);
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
    if (row.silent) system.arguments = {"/S"};
    system.AddFile(kSource, "new program");
    system.AddFile(kScript, "[General]\r\nAdmin=0\r\n");
    system.AddFile(row.inUse, "old");
    system.filesInUse.insert(row.inUse);
    UninstallerState state;
    EXPECT_EQ(Create(system, state), 1u);
    std::vector<std::string> boxes;
    for (const auto& box : system.boxes) {
      if (box.type != 0x124) boxes.push_back(Describe(box));  // not the confirmation
    }
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_TRUE(system.shellExecutes.empty()) << "whatever the folder holds is never started";
    EXPECT_EQ(system.files[row.inUse], "old");
    // Nothing of this run stays behind in the temporary folder.
    const std::string other = row.inUse == std::string(kCopy) ? kScriptCopy : kCopy;
    EXPECT_FALSE(system.HasFile(other));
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
    // As the program goes on: the window's activation follows a create handler that returns.
    std::optional<std::uint32_t> exitCode;
    try {
      FormCreate(system, state);
      FormActivate(system, state);
    } catch (const fake::ProcessExit& exit) {
      exitCode = exit.code;
    }
    EXPECT_EQ(exitCode, 1u);
    std::vector<std::string> boxes;
    for (const auto& b : system.boxes) boxes.push_back(Describe(b));
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_TRUE(system.CallsStartingWith({"CopyFileA"}).empty());
    EXPECT_TRUE(system.shellExecutes.empty());
    EXPECT_EQ(system.files["C:\\App\\x.txt"], "kept") << "a planted script was used";
    EXPECT_TRUE(system.CallsStartingWith({"DeleteFile", "RemoveDirectory"}).empty());
  }
}

TEST(FormCreate, SecondStagePumpsAndWaitsBeforeLookingForItsScript) {
  fake::FakeSystem system;
  system.modulePath = kCopy;
  system.AddFile(kScriptCopy, "");
  UninstallerState state;
  EXPECT_EQ(Create(system, state), std::nullopt);
  std::vector<std::string> order;
  for (const std::string& call : system.calls) {
    if (call == "ProcessMessages" || call.rfind("Sleep", 0) == 0 ||
        call.rfind("GetFileAttributesA", 0) == 0) {
      order.push_back(call);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ProcessMessages", "Sleep 100",
                                             "GetFileAttributesA C:\\Temp\\QXUninstall.ini"}));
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
    system.unwritable.insert("C:\\Temp\\QXCommand.bat");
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
    std::vector<std::string> boxes;
    for (const auto& box : system.boxes) boxes.push_back(Describe(box));
    EXPECT_EQ(boxes, row.boxes);
    EXPECT_FALSE(system.windowClosed);
    EXPECT_TRUE(system.processStarts.empty());
    EXPECT_EQ(system.files[kCopy], "program") << "the copies stay";
    EXPECT_TRUE(system.HasFile(kScriptCopy));
  }
}

}  // namespace
}  // namespace uninstaller
