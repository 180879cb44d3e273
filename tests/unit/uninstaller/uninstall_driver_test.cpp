/*
 * Tests RunUninstall, which reads the script copy QXUninstall.ini from TempDir and runs the eleven
 * steps of a StepTable in a fixed order. It then handles the main-program question, any forced
 * folder removal and the closing box, writes a self-deleting batch file and closes the main
 * window. MakeStepTable builds the table from nine EntryHandlers, one per section except Files and
 * Folders, whose handling the table provides itself; ShippedStepTable is the table the program
 * runs. Tests either log each entry through recording handlers or use the shipped table. They then
 * check the fake's call log, files, folders, boxes, progress positions and process starts.
 */
#include "uninstall_driver.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

// Both the script copy and the batch file live in TempDir, which DriverTest sets to C:\Temp\.
constexpr char kScriptCopy[] = "C:\\Temp\\QXUninstall.ini";
constexpr char kBatch[] = "C:\\Temp\\QXCommand.bat";

// Section names in the order the step table must hold them.
const char* const kSections[] = {"RegistryValues", "RegistryKeys", "Environment",
                                 "ExecBeforeUninstall", "Fonts", "ActiveX", "TypeLibrary",
                                 "INIValues", "Files", "Folders", "ExecAfterUninstall"};

// Handlers that only log "entry <section> <text>" in the fake's call log.
EntryHandlers RecordingHandlers(fake::FakeSystem& system) {
  // Each handler logs into the fake's own call log, so entries interleave with the real system
  // calls in one ordered record.
  auto recorder = [&system](const char* section) -> EntryHandler {
    return [&system, section](System&, UninstallerState&, const std::string& entry) {
      system.calls.push_back(std::string("entry ") + section + " " + entry);
    };
  };
  // Aggregate initialization is positional, so these nine must follow EntryHandlers' member order;
  // Files and Folders get no handler.
  return {recorder("RegistryValues"), recorder("RegistryKeys"), recorder("Environment"),
          recorder("ExecBeforeUninstall"), recorder("Fonts"), recorder("ActiveX"),
          recorder("TypeLibrary"), recorder("INIValues"), recorder("ExecAfterUninstall")};
}

class DriverTest : public ::testing::Test {
 protected:
  // QXUninstall.exe is placed in TempDir, where the batch file deletes it by name.
  void SetUp() override {
    state_.TempDir = "C:\\Temp\\";
    system_.AddFile("C:\\Temp\\QXUninstall.exe", "program");
  }

  void Script(const std::string& content) { system_.AddFile(kScriptCopy, content); }

  void Run(const StepTable& steps) { RunUninstall(system_, state_, steps); }
  // The no-argument Run uses the shipped table, so the real handlers run.
  void Run() { Run(ShippedStepTable()); }

  // The calls whose text starts with one of `prefixes`, in order.
  std::vector<std::string> Calls(const std::vector<std::string>& prefixes) const {
    return system_.CallsStartingWith(prefixes);
  }

  fake::FakeSystem system_;
  UninstallerState state_;
};

// MakeStepTable and ShippedStepTable must both give the eleven sections in kSections order.
TEST(StepTable, ElevenRowsInOrderAllOfThemShipped) {
  fake::FakeSystem system;
  const StepTable all = MakeStepTable(RecordingHandlers(system));
  ASSERT_EQ(all.size(), 11u);
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].section, kSections[i]);

  std::vector<std::string> shipped;
  for (const StepRow& row : ShippedStepTable()) shipped.push_back(row.section);
  EXPECT_EQ(shipped, std::vector<std::string>(std::begin(kSections), std::end(kSections)));
}

// Each section gets keys a and b. Files and Folders get real paths, so their built-in handling has
// something to delete.
TEST_F(DriverTest, RunsTheElevenStepsInOrderAndDirectionWithWhatFollowsEach) {
  std::string script =
      "[General]\r\nx64=1\r\nUninstallForce=1\r\nInstallDir=C:\\Inst\r\n"
      "[Messages]\r\n0=Remover\r\n";
  for (const char* section : kSections) {
    const std::string name = section;
    if (name == "Files") {
      script += "[Files]\r\na=C:\\App\\f1.txt\r\nb=C:\\App\\f2.txt\r\n";
    } else if (name == "Folders") {
      script += "[Folders]\r\na=C:\\App\\One\r\nb=C:\\App\\Two\r\n";
    } else {
      script += "[" + name + "]\r\na=" + name + "-1\r\nb=" + name + "-2\r\n";
    }
  }
  Script(script);
  system_.AddFile("C:\\App\\f1.txt");
  system_.AddFile("C:\\App\\f2.txt");
  system_.AddFolder("C:\\App\\One");
  system_.AddFolder("C:\\App\\Two");
  // C:\Inst holds a file, so the forced removal of InstallDir has a folder to delete.
  system_.AddFile("C:\\Inst\\x.txt");
  state_.IsSilent = true;

  Run(MakeStepTable(RecordingHandlers(system_)));

  const std::string pump = "ProcessMessages";
  // Registry, Environment, Fonts, ActiveX, TypeLibrary, INIValues and Folders run last key first,
  // while ExecBeforeUninstall, Files and ExecAfterUninstall run in key order. Redirection is
  // turned off before ExecBeforeUninstall and restored only after the forced removal. Environment
  // and Fonts each end with a broadcast. Folders are deleted by disposition, with a 10 ms sleep
  // after each.
  EXPECT_EQ(Calls({"entry", pump, "SendMessage", "Sleep", "Wow64", "DeleteFile", "RemoveDirectory",
                   "SetFileInformationByHandle", "SetProgressBarPosition", "WriteFile",
                   "CreateProcessWithExitPipeA", "CloseMainWindow"}),
            (std::vector<std::string>{
                "entry RegistryValues RegistryValues-2", "entry RegistryValues RegistryValues-1",
                "entry RegistryKeys RegistryKeys-2", "entry RegistryKeys RegistryKeys-1",
                "entry Environment Environment-2", "entry Environment Environment-1", pump,
                "SendMessageTimeoutA 26 0 Environment 2 5000",
                "Wow64DisableWow64FsRedirection",
                "entry ExecBeforeUninstall ExecBeforeUninstall-1",
                "entry ExecBeforeUninstall ExecBeforeUninstall-2",
                "entry Fonts Fonts-2", "entry Fonts Fonts-1",
                "SendMessageTimeoutA 29 0 (null) 2 5000",
                "entry ActiveX ActiveX-2", "entry ActiveX ActiveX-1", pump,
                "entry TypeLibrary TypeLibrary-2", "entry TypeLibrary TypeLibrary-1", pump,
                "entry INIValues INIValues-2", "entry INIValues INIValues-1",
                "DeleteFileA C:\\App\\f1.txt", "SetProgressBarPosition 0", pump,
                "DeleteFileA C:\\App\\f2.txt", "SetProgressBarPosition 50", pump,
                pump, "Sleep 300",
                "SetFileInformationByHandle C:\\App\\Two FileDispositionInfo 1", pump, "Sleep 10",
                "SetFileInformationByHandle C:\\App\\One FileDispositionInfo 1", pump, "Sleep 10",
                pump,
                "entry ExecAfterUninstall ExecAfterUninstall-1",
                "entry ExecAfterUninstall ExecAfterUninstall-2", pump,
                pump, "SetFileInformationByHandle C:\\Inst FileDispositionInfo 1",
                "Wow64RevertWow64FsRedirection 119",
                "SetProgressBarPosition 100", pump, "Sleep 100",
                pump, "WriteFile C:\\Temp\\QXCommand.bat",
                "CreateProcessWithExitPipeA "
                "\"C:\\Windows\\system32\\cmd.exe\" /d /c \"set /p _= & \"C:\\Temp\\QXCommand.bat\"\"",
                "CloseMainWindow",
            }));
  // The revert ran, so the run leaves redirection as it found it.
  EXPECT_FALSE(system_.redirectionOff);
}

// A long Files step lets the window handle its messages at its first entry and then as the clock
// moves on (at most once per kPumpIntervalMs), not once per entry.
TEST_F(DriverTest, TheFilesStepPumpsAtItsFirstEntryAndThenAsTheClockMovesOn) {
  // Four Files entries and no other section, so the log holds only this step's deletions and pumps
  // before the closing ones.
  Script("[Messages]\r\n0=Remover\r\n[Files]\r\na=C:\\App\\1\r\nb=C:\\App\\2\r\n"
         "c=C:\\App\\3\r\nd=C:\\App\\4\r\n");
  for (const char* file : {"C:\\App\\1", "C:\\App\\2", "C:\\App\\3", "C:\\App\\4"}) {
    system_.AddFile(file);
  }
  state_.IsSilent = true;
  system_.tickStep = 4;  // the entries read the clock at 0, 4, 8 and 12

  // Empty handlers still delete the files, since the Files step needs no handler.
  Run(MakeStepTable(EntryHandlers{}));

  const std::string pump = "ProcessMessages";
  std::vector<std::string> calls = Calls({"DeleteFileA", pump, "Sleep"});
  // Keeping the first seven matching calls drops the closing pumps. The pump after the first
  // deletion, and none between the later ones, show that a clock moving 12 ms stays within one
  // interval.
  calls.resize(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"DeleteFileA C:\\App\\1", pump,
                                             "DeleteFileA C:\\App\\2", "DeleteFileA C:\\App\\3",
                                             "DeleteFileA C:\\App\\4", pump, pump}));
  EXPECT_FALSE(system_.HasFile("C:\\App\\4"));
}

// An empty script gives no window text, title, entries, broadcasts or redirection lookup. The bar
// is still set to 100, both fixed sleeps run, and the non-silent run shows one notice box with the
// empty message.
TEST_F(DriverTest, AnEmptyScriptStillMovesTheBarSleepsAndEndsWithTheDoneNotice) {
  Script("");
  Run(MakeStepTable(RecordingHandlers(system_)));

  EXPECT_EQ(system_.windowText, "");
  EXPECT_EQ(system_.applicationTitle, "");
  EXPECT_EQ(system_.progress, (std::vector<int>{100}));
  EXPECT_TRUE(Calls({"entry", "SendMessage", "Wow64", "GetProcAddress"}).empty());
  EXPECT_EQ(Calls({"Sleep"}), (std::vector<std::string>{"Sleep 300", "Sleep 100"}));
  ASSERT_EQ(system_.boxes.size(), 1u);
  EXPECT_EQ(system_.boxes[0].text, "");
  EXPECT_EQ(system_.boxes[0].type, 0x40u);
  EXPECT_TRUE(system_.HasFile(kBatch));
  EXPECT_EQ(system_.processStarts.size(), 1u);
  EXPECT_TRUE(system_.windowClosed);
}

TEST_F(DriverTest, BroadcastsFollowAnyListedNameEvenWhenTheEntriesChangeNothing) {
  // Environment lists one key with an empty value and Fonts lists none, so only the Environment
  // broadcast is sent.
  Script("[Environment]\r\nonly=\r\n[Fonts]\r\n");
  Run(MakeStepTable(RecordingHandlers(system_)));
  EXPECT_EQ(Calls({"SendMessage"}),
            (std::vector<std::string>{"SendMessageTimeoutA 26 0 Environment 2 5000"}));
}

TEST_F(DriverTest, BothBroadcastsGiveUpOnAWindowThatDoesNotAnswer) {
  // One hung window anywhere on the desktop must not stall the run.
  Script("[Environment]\r\na=UPATH*?C:\\App\r\n[Fonts]\r\na=C:\\Windows\\Fonts\\app.ttf\r\n");
  Run(MakeStepTable(RecordingHandlers(system_)));
  EXPECT_EQ(Calls({"SendMessage"}),
            (std::vector<std::string>{"SendMessageTimeoutA 26 0 Environment 2 5000",
                                      "SendMessageTimeoutA 29 0 (null) 2 5000"}));
}

TEST_F(DriverTest, RedirectionIsLeftAloneWhereTheSwitchIsMissing) {
  // x64=1 makes the run look up both redirection functions. With the fake reporting them missing,
  // neither is called and the run still ends.
  Script("[General]\r\nx64=1\r\n");
  system_.hasWow64Redirection = false;
  Run();
  EXPECT_TRUE(state_.IsX64);
  EXPECT_EQ(Calls({"GetProcAddress"}),
            (std::vector<std::string>{"GetProcAddress Wow64DisableWow64FsRedirection",
                                      "GetProcAddress Wow64RevertWow64FsRedirection"}));
  EXPECT_TRUE(Calls({"Wow64"}).empty());
  EXPECT_TRUE(system_.windowClosed);
}

TEST_F(DriverTest, AFailingEntryIsSkippedAndTheRunGoesOn) {
  // RegistryValues runs last key first, so entries 3 and 2 throw before entry 1 runs.
  Script("[RegistryValues]\r\na=1\r\nb=2\r\nc=3\r\n");
  EntryHandlers handlers;
  handlers.registryValues = [this](System&, UninstallerState&, const std::string& entry) {
    if (entry == "3") throw std::runtime_error("bad entry");
    // A thrown int is caught as well as a std::exception, and the entry is skipped.
    if (entry == "2") throw 7;
    system_.calls.push_back("handled " + entry);
  };
  Run(MakeStepTable(handlers));
  EXPECT_EQ(Calls({"handled"}), (std::vector<std::string>{"handled 1"}));
  EXPECT_TRUE(system_.windowClosed);
}

// ProgressPosition is index * 100 / count rounded half to even. 1 of 8 is 12.5 and gives 12, 3 of
// 8 is 37.5 and gives 38, and 5 of 200 is 2.5 and gives 2. A count of 0 gives 0 rather than
// dividing by zero.
TEST(ProgressPosition, RoundsHalvesToTheEvenNeighbour) {
  struct Case {
    int index;
    int count;
    int position;
  } cases[] = {{0, 1, 0},   {1, 8, 12},   {3, 8, 38},  {5, 8, 62},   {7, 8, 88},
               {1, 3, 33},  {2, 3, 67},   {1, 200, 0}, {3, 200, 2},  {5, 200, 2},
               {1, 40, 2},  {3, 40, 8},   {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " of " + std::to_string(c.count));
    EXPECT_EQ(ProgressPosition(c.index, c.count), c.position);
  }
}

// The bar is set after a Files entry whenever its position changes (then the full bar at the end).
TEST_F(DriverTest, TheBarMovesAfterEveryFilesEntryWhateverItNamed) {
  std::vector<int> eachPositionOnce;  // of 201 entries: 0 to 100, each after one or two entries
  for (int position = 0; position <= 100; ++position) eachPositionOnce.push_back(position);
  // Entry 200 of 201 gives 20000/201, about 99.5, which rounds to 100, so the final full-bar
  // setting adds a second 100. Setting only on change makes 101 settings from 201 entries.
  eachPositionOnce.push_back(100);
  struct Case {
    int entries;
    std::vector<int> positions;
  } cases[] = {
      {1, {0, 100}},
      {4, {0, 25, 50, 75, 100}},
      {8, {0, 12, 25, 38, 50, 62, 75, 88, 100}},
      {201, eachPositionOnce},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries);
    fake::FakeSystem system;
    std::string script = "[Files]\r\n";
    for (int i = 0; i < c.entries; ++i) {
      const std::string path = "C:\\App\\f" + std::to_string(i);
      script += "k" + std::to_string(i) + "=" + path + "\r\n";
      // A third of the paths are folders, a third files and a third missing; the bar moves after
      // each whatever it names.
      if (i % 3 == 1) system.AddFolder(path);  // a folder does not count as a file
      if (i % 3 == 2) system.AddFile(path);    // and some name nothing at all
    }
    system.AddFile(kScriptCopy, script);
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    // Each case uses its own fake and state rather than the fixture's, with the script and TempDir
    // set by hand.
    RunUninstall(system, state, ShippedStepTable());
    EXPECT_EQ(system.progress, c.positions);
  }
}

// 0x21 makes the file read-only, as the test name says. The Files step must neither delete it nor
// change its attributes, and must leave a folder named there, yet it still deletes the plain file.
TEST_F(DriverTest, FilesEntriesLeaveReadOnlyFilesAndFoldersWhereTheyAre) {
  Script("[Files]\r\na=C:\\App\\locked.txt\r\nb=C:\\App\\Sub\r\nc=C:\\App\\gone.txt\r\n");
  system_.AddFile("C:\\App\\locked.txt", "", 0x21);
  system_.AddFile("C:\\App\\gone.txt");
  system_.AddFolder("C:\\App\\Sub");
  Run();
  EXPECT_TRUE(system_.HasFile("C:\\App\\locked.txt"));
  EXPECT_EQ(system_.fileAttributes.at("C:\\App\\locked.txt"), 0x21u);
  EXPECT_TRUE(system_.HasFolder("C:\\App\\Sub"));
  EXPECT_FALSE(system_.HasFile("C:\\App\\gone.txt"));
}

// Folders run last key first. A parent listed before its child is tried after the child is gone
// and is removed; listed after, it is tried while the child remains and stays.
TEST_F(DriverTest, FoldersGoLastKeyFirstSoAParentListedBeforeItsChildGoesToo) {
  struct Case {
    const char* label;
    const char* section;
    bool parentRemoved;
  } cases[] = {
      {"parent first", "[Folders]\r\np=C:\\App\\Data\r\nc=C:\\App\\Data\\Cache\r\n", true},
      {"child first", "[Folders]\r\nc=C:\\App\\Data\\Cache\r\np=C:\\App\\Data\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    // Adding Cache makes its parent C:\App\Data exist too, which the check on Data below relies
    // on.
    system.AddFolder("C:\\App\\Data\\Cache");
    system.AddFile(kScriptCopy, c.section);
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    RunUninstall(system, state, ShippedStepTable());
    EXPECT_FALSE(system.HasFolder("C:\\App\\Data\\Cache"));
    EXPECT_EQ(system.HasFolder("C:\\App\\Data"), !c.parentRemoved);
  }
}

TEST_F(DriverTest, FoldersEntriesRemoveAReadOnlyEmptyFolderAndLeaveAFullOneAsItWas) {
  Script("[Folders]\r\na=C:\\App\\Empty\r\nb=C:\\App\\Full\r\n");
  // Both folders are read-only, as the test name says. The empty one is still removed, and the
  // full one keeps its attributes 0x11.
  system_.AddFolder("C:\\App\\Empty", 0x11);
  system_.AddFolder("C:\\App\\Full", 0x11);
  system_.AddFile("C:\\App\\Full\\keep.txt");
  Run();
  EXPECT_FALSE(system_.HasFolder("C:\\App\\Empty"));
  EXPECT_EQ(system_.folders.at("C:\\App\\Full"), 0x11u);
}

// One case of the main-program question: whether the program runs, the silent flag and the queued
// box answers. It also gives whether a box is expected, whether process 77 is ended, and whether
// the run goes on to remove files and start the batch.
struct MainProgramCase {
  const char* label;
  bool running;
  bool silent;
  std::vector<int> answers;
  bool asked;
  bool killed;
  bool removed;
};

TEST_F(DriverTest, TheRunningMainProgramIsClosedAfterTheQuestion) {
  // Answer 6 stands for Yes and 7 for No, as the labels show. A No stops the run before any
  // removal, yet the window is still closed.
  const MainProgramCase cases[] = {
      {"not running", false, false, {}, false, false, true},
      {"running, Yes", true, false, {6}, true, true, true},
      {"running, No: nothing happens", true, false, {7}, true, false, false},
      {"running, silent", true, true, {}, false, true, true},
  };
  for (const MainProgramCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFile("C:\\Temp\\QXUninstall.exe");
    system.AddFile(kScriptCopy,
                   "[General]\r\nMainExecutable=C:\\App\\Dunvello.exe\r\n"
                   "[Messages]\r\n0=Remover%n\r\n4=Close it?%nNow\r\n[Files]\r\na=C:\\App\\f.txt\r\n");
    system.AddFile("C:\\App\\f.txt");
    // The process name matches MainExecutable's file name regardless of case; process 4 does not
    // match.
    if (c.running) system.processes = {{4, "System"}, {77, "DUNVELLO.EXE"}};
    system.answers.assign(c.answers.begin(), c.answers.end());
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    state.IsSilent = c.silent;
    RunUninstall(system, state, ShippedStepTable());

    // Guards the boxes[0] reads below.
    ASSERT_FALSE(system.boxes.empty() && c.asked);
    if (c.asked) {
      EXPECT_EQ(system.boxes[0].owner, BoxOwner::None);
      // %n in the question becomes a CRLF line break, while the caption from message 0 is shown as
      // written.
      EXPECT_EQ(system.boxes[0].text, "Close it?\r\nNow");
      EXPECT_EQ(system.boxes[0].caption, "Remover%n");
      EXPECT_EQ(system.boxes[0].type, 0x34u);
    }
    EXPECT_EQ(system.terminated.count(77) == 1, c.killed);
    if (c.killed) {
      // The matched process is ended with exit code 4.
      EXPECT_EQ(system.terminated.at(77), 4u);
    }
    EXPECT_EQ(system.HasFile("C:\\App\\f.txt"), !c.removed);
    EXPECT_EQ(system.HasFile(kBatch), c.removed);
    EXPECT_EQ(system.processStarts.empty(), !c.removed);
    // Both the executable and the script copy remain; only the batch file would delete them.
    EXPECT_TRUE(system.HasFile("C:\\Temp\\QXUninstall.exe"));
    EXPECT_TRUE(system.HasFile(kScriptCopy));
    EXPECT_TRUE(system.windowClosed);
    // ScriptIni is released whatever the answer.
    EXPECT_EQ(state.ScriptIni, nullptr);
  }
}

// An empty MainExecutable skips the process snapshot.
TEST_F(DriverTest, NoMainExecutableLooksForNoProcess) {
  Script("[General]\r\nMainExecutable=\r\n");
  Run();
  EXPECT_TRUE(Calls({"CreateToolhelp32Snapshot"}).empty());
}

// One case of the closing box: the [General] line, the silent flag and the answers. It also gives
// the expected box text with its type, the expected reboots and whether the address is opened.
struct ClosingCase {
  const char* label;
  const char* general;
  bool silent;
  std::vector<int> answers;
  std::optional<std::string> text;  // the one box, if any
  std::uint32_t type;
  int reboots;
  bool opened;
};

TEST_F(DriverTest, ClosingBoxes) {
  const std::string addressQuestion = "Done.\r\n\r\nVisit\r\nus?";
  // The address question is message 2, an empty line, then message 3, with %n turned into CRLF.
  // The restart question wins over the address. A silent run skips the restart question and the
  // done notice, but not the address question.
  const ClosingCase cases[] = {
      {"restart, Yes", "UninstallRestart=1", false, {6}, "Restart\r\nnow?", 0x24, 1, false},
      {"restart, No", "UninstallRestart=1", false, {7}, "Restart\r\nnow?", 0x24, 0, false},
      {"restart, silent: without asking", "UninstallRestart=1", true, {}, std::nullopt, 0, 1, false},
      {"restart wins over the address", "UninstallRestart=1\r\nUninstallURL=https://example.test/",
       false, {6}, "Restart\r\nnow?", 0x24, 1, false},
      {"address, Yes", "UninstallURL=https://example.test/", false, {6}, addressQuestion, 0x124, 0,
       true},
      {"address, No", "UninstallURL=https://example.test/", false, {7}, addressQuestion, 0x124, 0,
       false},
      {"address, silent: still asked", "UninstallURL=https://example.test/", true, {6},
       addressQuestion, 0x124, 0, true},
      {"done notice", "", false, {}, "Done.", 0x40, 0, false},
      {"done, silent: nothing", "", true, {}, std::nullopt, 0, 0, false},
  };
  for (const ClosingCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy, std::string("[General]\r\n") + c.general +
                                    "\r\n[Messages]\r\n0=Remover %n\r\n2=Done.\r\n3=Visit%nus?\r\n"
                                    "5=Restart%nnow?\r\n");
    system.answers.assign(c.answers.begin(), c.answers.end());
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    state.IsSilent = c.silent;
    RunUninstall(system, state, ShippedStepTable());

    if (c.text) {
      ASSERT_EQ(system.boxes.size(), 1u);
      // Closing boxes are owned by the main window, unlike the main-program question.
      EXPECT_EQ(system.boxes[0].owner, BoxOwner::MainWindow);
      EXPECT_EQ(system.boxes[0].caption, "Remover %n");
      EXPECT_EQ(system.boxes[0].text, *c.text);
      EXPECT_EQ(system.boxes[0].type, c.type);
    } else {
      EXPECT_TRUE(system.boxes.empty());
    }
    EXPECT_EQ(system.reboots, c.reboots);
    if (c.opened) {
      ASSERT_EQ(system.shellExecutes.size(), 1u);
      const auto& open = system.shellExecutes[0];
      EXPECT_EQ(open.verb, "open");
      EXPECT_EQ(open.file, "https://example.test/");
      // The address opens with the open verb, no parameters, no folder and show value 1.
      EXPECT_EQ(open.parameters, std::nullopt);
      EXPECT_EQ(open.directory, std::nullopt);
      EXPECT_EQ(open.show, 1);
    } else {
      EXPECT_TRUE(system.shellExecutes.empty());
    }
    // Whatever the answer, the run ends with the batch file.
    EXPECT_TRUE(system.HasFile(kBatch));
    EXPECT_TRUE(system.windowClosed);
  }
}

TEST_F(DriverTest, TheAddressQuestionOfTwoEmptyMessagesIsTwoLineBreaks) {
  // Messages 2 and 3 are both absent, so the question is only the two line breaks that join them.
  Script("[General]\r\nUninstallURL=x\r\n");
  Run();
  ASSERT_EQ(system_.boxes.size(), 1u);
  EXPECT_EQ(system_.boxes[0].text, "\r\n\r\n");
}

// Only a silent run moves the window to top -200 and sets the application window's show state to
// 0; otherwise neither is touched. Both runs take their titles from message 0.
TEST_F(DriverTest, SilentRunsPutTheWindowAboveTheScreenAndOffTheTaskbar) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy, "[Messages]\r\n0=Remover\r\n");
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    state.IsSilent = silent;
    RunUninstall(system, state, ShippedStepTable());
    EXPECT_EQ(system.windowTop, silent ? std::optional<int>(-200) : std::nullopt);
    EXPECT_EQ(system.applicationWindowShow, silent ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(system.windowText, "Remover");
    EXPECT_EQ(system.applicationTitle, "Remover");
  }
}

TEST_F(DriverTest, TheBatchFileHoldsExactlyItsThreeLinesAndIsStartedHiddenFromTheTempFolder) {
  // A temp folder with spaces checks the quoting of the batch path.
  for (const std::string temp : {"C:\\Temp\\", "C:\\Documents and Settings\\Ann Lee\\Temp\\"}) {
    SCOPED_TRACE(temp);
    fake::FakeSystem system;
    system.AddFile(temp + "QXUninstall.ini", "[Messages]\r\n2=Done\r\n");
    UninstallerState state;
    state.TempDir = temp;
    RunUninstall(system, state, ShippedStepTable());

    const std::string bytes = system.files[temp + "QXCommand.bat"];
    // The lines delete the three files by bare name, so they work only from TempDir, the process's
    // current folder below. 24 + 24 + 22 bytes make 70.
    EXPECT_EQ(bytes,
              "del /q QXUninstall.exe\r\ndel /q QXUninstall.ini\r\ndel /q QXCommand.bat\r\n");
    EXPECT_EQ(bytes.size(), 70u);
    ASSERT_EQ(system.processStarts.size(), 1u);
    EXPECT_EQ(system.processStarts[0].commandLine,
              "\"C:\\Windows\\system32\\cmd.exe\" /d /c \"set /p _= & \"" + temp +
                  "QXCommand.bat\"\"");
    // The current folder is TempDir without its trailing backslash.
    EXPECT_EQ(system.processStarts[0].currentDirectory, temp.substr(0, temp.size() - 1));
    EXPECT_EQ(system.processStarts[0].show, 0);
    // Closing the main window is the last logged call, after the process has started.
    EXPECT_EQ(system.calls.back(), "CloseMainWindow");
    // The script, its section keys and the entry fields are all cleared by the end of the run.
    EXPECT_EQ(state.ScriptIni, nullptr);
    EXPECT_TRUE(state.SectionKeys.empty());
    EXPECT_TRUE(state.EntryFields.empty());
  }
}

// A read-only file already under the batch name cannot be replaced, so the run throws
// CannotCreateFileError after the earlier steps. f.txt is therefore gone, but the old file is
// kept, nothing is started and the window stays open.
TEST_F(DriverTest, ABatchFileThatCannotBeCreatedStopsTheRunBeforeItIsStarted) {
  Script("[Files]\r\na=C:\\App\\f.txt\r\n");
  system_.AddFile("C:\\App\\f.txt");
  system_.AddFile(kBatch, "old", 0x21);
  EXPECT_THROW(Run(), CannotCreateFileError);
  EXPECT_FALSE(system_.HasFile("C:\\App\\f.txt"));
  EXPECT_EQ(system_.files[kBatch], "old");
  EXPECT_TRUE(system_.processStarts.empty());
  EXPECT_FALSE(system_.windowClosed);
}

TEST_F(DriverTest, TheBatchFileIsMadeAnewWhateverStandsUnderItsName) {
  // Written through a link, the batch file's bytes would land elsewhere, and its deletions would
  // then run from there.
  static constexpr char kVictim[] = "C:\\Other\\victim.dat";
  // Each row puts something under the batch name beforehand. Any kind of link is replaced by a new
  // real file. A folder, or a link that appears between the first and second CreateFile on the
  // batch name, ends the run with CannotCreateFileError.
  const struct {
    const char* label;
    enum { FileLink, ReadOnlyTarget, FolderLink, DanglingLink, Folder, LinkInTheMoment } what;
    bool created;
  } rows[] = {
      {"a link to a file", rows->FileLink, true},
      {"a link to a read-only file", rows->ReadOnlyTarget, true},
      {"a link to a folder", rows->FolderLink, true},
      {"a link to nothing", rows->DanglingLink, true},
      {"a folder", rows->Folder, false},
      {"a link planted once the name is free", rows->LinkInTheMoment, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy, "[Messages]\r\n0=Remover\r\n");
    const std::uint32_t victimAttributes = row.what == row.ReadOnlyTarget ? 0x21 : 0x20;
    system.AddFile(kVictim, "victim", victimAttributes);
    switch (row.what) {
      case row.FileLink:
      case row.ReadOnlyTarget:
        system.fileLinks[kBatch] = kVictim;
        break;
      case row.FolderLink:
        system.links[kBatch] = "C:\\Other";
        break;
      case row.DanglingLink:
        system.fileLinks[kBatch] = "C:\\Other\\missing.bat";
        break;
      case row.Folder:
        system.AddFile(std::string(kBatch) + "\\inside.txt", "inside");
        break;
      case row.LinkInTheMoment:
        // The hook counts CreateFile calls on the batch path and plants the link just before the
        // second.
        system.beforeCreateFile = [&system, calls = 0](const std::string& path) mutable {
          if (path == kBatch && ++calls == 2) system.fileLinks[kBatch] = kVictim;
        };
        break;
    }
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    state.IsSilent = true;
    if (row.created) {
      RunUninstall(system, state, ShippedStepTable());
      // No link of either kind remains at the batch name, and the new file holds the 70 batch
      // bytes.
      EXPECT_EQ(system.fileLinks.count(kBatch) + system.links.count(kBatch), 0u);
      EXPECT_EQ(system.files[kBatch].size(), 70u);
      EXPECT_EQ(system.processStarts.size(), 1u);
    } else {
      EXPECT_THROW(RunUninstall(system, state, ShippedStepTable()), CannotCreateFileError);
      EXPECT_TRUE(system.processStarts.empty());
    }
    // In every row the link targets and the folder's content are untouched, and no file appears at
    // the dangling link's target.
    EXPECT_EQ(system.files[kVictim], "victim");
    EXPECT_EQ(system.fileAttributes[kVictim], victimAttributes);
    EXPECT_TRUE(system.HasFolder("C:\\Other"));
    EXPECT_FALSE(system.HasFile("C:\\Other\\missing.bat"));
    if (row.what == row.Folder) {
      EXPECT_EQ(system.files[std::string(kBatch) + "\\inside.txt"], "inside");
    }
  }
}

// One forced-removal case: the [General] lines and whether the install and group folders are
// expected gone.
struct ForceCase {
  const char* label;
  const char* general;
  bool installRemoved;
  bool groupRemoved;
};

TEST_F(DriverTest, ForceRemovalDeletesTheInstallAndGroupFoldersWhole) {
  // A drive root as InstallDir is refused while the group folder is still deleted;
  // UninstallForce=0 deletes neither.
  const ForceCase cases[] = {
      {"both", "UninstallForce=1\r\nInstallDir=C:\\Inst\r\nProgramGroupDir=C:\\Menu\\Group", true,
       true},
      {"not asked for", "UninstallForce=0\r\nInstallDir=C:\\Inst\r\nProgramGroupDir=C:\\Menu\\Group",
       false, false},
      {"a drive root is never deleted whole",
       "UninstallForce=1\r\nInstallDir=C:\\\r\nProgramGroupDir=C:\\Menu\\Group", false, true},
      {"a missing folder", "UninstallForce=1\r\nInstallDir=C:\\Nowhere", false, false},
  };
  for (const ForceCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy, std::string("[General]\r\n") + c.general +
                                    "\r\n[Files]\r\na=C:\\Inst\\readonly.txt\r\n");
    // Read-only, hidden and nested files check that forced removal clears folders whole whatever
    // their attributes.
    system.AddFile("C:\\Inst\\readonly.txt", "", 0x21);
    system.AddFile("C:\\Inst\\Sub\\hidden.dat", "", 0x22);
    system.AddFile("C:\\Menu\\Group\\Link.lnk", "", 0x26);
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    RunUninstall(system, state, ShippedStepTable());
    EXPECT_EQ(system.HasFolder("C:\\Inst"), !c.installRemoved);
    EXPECT_EQ(system.HasFile("C:\\Inst\\readonly.txt"), !c.installRemoved);
    EXPECT_EQ(system.HasFolder("C:\\Menu\\Group"), !c.groupRemoved);
    // Only the named folders go; their parents and TempDir stay.
    EXPECT_TRUE(system.HasFolder("C:\\Menu"));
    EXPECT_TRUE(system.HasFolder("C:\\Temp"));
  }
}

TEST_F(DriverTest, ForceRemovalNeverDeletesARootOrTheSystemsOwnFoldersHoweverTheyAreWritten) {
  const char* const refused[] = {
      // Roots, written so that only their resolved path shows them.
      "C:\\.", "C:\\..", "C:\\.\\", "C:\\Inst\\..", "C:/.", "C:/Inst/..",
      // Relative paths: taken from the current folder, the temporary folder.
      "\\.", "..\\..\\..\\..\\..", ".", "..", "Inst", "C:Inst\\..",
      // The Windows folder, the system folder and the temporary folder, and what holds them.
      "C:\\Windows", "c:\\WINDOWS\\.\\", "C:\\Windows\\System32", "C:\\Windows\\system32\\drivers\\..",
      "C:\\Temp", "C:/temp/", "C:\\Temp\\Sub\\..", "C:\\Users\\..\\Temp\\."};
  // Markers sit in the Windows, system and temp folders, inside C:\Temp\Inst, in C:\Inst and
  // elsewhere. Deleting any refused folder, or a folder holding one, would remove at least one of
  // them.
  const char* const markers[] = {"C:\\Windows\\win.ini", "C:\\Windows\\system32\\kernel32.dll",
                                 "C:\\Temp\\keep.tmp", "C:\\Temp\\Inst\\setup.log",
                                 "C:\\Inst\\app.dat", "C:\\Other\\keep.txt"};
  for (const char* folder : refused) {
    SCOPED_TRACE(folder);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy,
                   std::string("[General]\r\nUninstallForce=1\r\nInstallDir=") + folder + "\r\n");
    for (const char* marker : markers) system.AddFile(marker);
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    RunUninstall(system, state, ShippedStepTable());
    for (const char* marker : markers) EXPECT_TRUE(system.HasFile(marker)) << marker;
  }
}

TEST_F(DriverTest, ForceRemovalNeverDeletesAProtectedFolderOrAVolumesRootByAnotherName) {
  const char* const refused[] = {
      // The temporary folder by the Unix tree's drive, through a link in a parent, by the share.
      "Z:\\prefix\\drive_c\\Users\\me\\Temp", "C:\\lnk\\Temp", "\\\\localhost\\c$\\Users\\me\\Temp",
      // The system folder by the administrative share; drive C:'s root by the Unix tree's drive.
      "\\\\localhost\\c$\\windows\\system32", "Z:\\prefix\\drive_c"};
  const char* const markers[] = {"C:\\Users\\me\\Temp\\keep.tmp", "C:\\Users\\me\\Documents\\doc.txt",
                                 "C:\\Windows\\system32\\kernel32.dll"};
  for (const char* folder : refused) {
    SCOPED_TRACE(folder);
    fake::FakeSystem system;
    // otherNames makes the Z: path and the share other names for C:\, and C:\lnk links to
    // C:\Users\me. Each refused path therefore leads to the temp folder, the system folder or the
    // volume root.
    system.otherNames["Z:\\prefix\\drive_c"] = "C:\\";
    system.otherNames["\\\\localhost\\c$"] = "C:\\";
    system.links["C:\\lnk"] = "C:\\Users\\me";
    system.AddFile("C:\\Users\\me\\Temp\\QXUninstall.ini",
                   std::string("[General]\r\nUninstallForce=1\r\nInstallDir=") + folder + "\r\n");
    system.AddFile("C:\\Inst\\app.dat");
    for (const char* marker : markers) system.AddFile(marker);
    UninstallerState state;
    state.TempDir = "C:\\Users\\me\\Temp\\";
    RunUninstall(system, state, ShippedStepTable());
    for (const char* marker : markers) EXPECT_TRUE(system.HasFile(marker)) << marker;
    // The run goes on to its end, as after any other refusal.
    EXPECT_EQ(system.processStarts.size(), 1u);
    // No file handle opened for the checks is left open.
    EXPECT_EQ(system.fileHandlesHeld, 0);
  }
}

TEST_F(DriverTest, ForceRemovalDeletesOnlyTheFolderThatItChecked) {
  // Between the check and the removal another program puts a link in place of a folder above the
  // installation folder: the same path then leads to another folder, which must stay.
  fake::FakeSystem system;
  system.AddFile(kScriptCopy,
                 "[General]\r\nUninstallForce=1\r\nInstallDir=C:\\Shared\\bob\\App\r\n");
  system.AddFile("C:\\Shared\\bob\\App\\app.dat");
  system.AddFile("C:\\Victim\\App\\precious.txt");
  bool swapped = false;
  system.beforeCreateFile = [&](const std::string& path) {
    // The removal opens the folder by its Unicode name; the check by its ANSI one.
    if (swapped || path.rfind("\\\\?\\", 0) != 0) return;
    swapped = system.Rename("C:\\Shared\\bob", "C:\\Shared\\bob.old");
    system.links["C:\\Shared\\bob"] = "C:\\Victim";
  };
  UninstallerState state;
  state.TempDir = "C:\\Temp\\";
  RunUninstall(system, state, ShippedStepTable());
  // swapped shows that the hook fired.
  ASSERT_TRUE(swapped);
  // The link's target is untouched and the moved original keeps its file, so nothing reached
  // through the swapped path is deleted.
  EXPECT_TRUE(system.HasFile("C:\\Victim\\App\\precious.txt"));
  EXPECT_TRUE(system.HasFile("C:\\Shared\\bob.old\\App\\app.dat"));
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

TEST_F(DriverTest, ForceRemovalDeletesTheFolderThatThePathResolvesTo) {
  // Each spelling resolves to C:\Inst, which is not protected, so the folder goes with its
  // read-only file.
  const char* const allowed[] = {"C:\\Inst\\Sub\\..", "C:/Inst/", "C:\\Windows\\..\\Inst"};
  for (const char* folder : allowed) {
    SCOPED_TRACE(folder);
    fake::FakeSystem system;
    system.AddFile(kScriptCopy,
                   std::string("[General]\r\nUninstallForce=1\r\nInstallDir=") + folder + "\r\n");
    system.AddFile("C:\\Inst\\Sub\\app.dat", "", 0x21);
    system.AddFile("C:\\Other\\keep.txt");
    UninstallerState state;
    state.TempDir = "C:\\Temp\\";
    RunUninstall(system, state, ShippedStepTable());
    EXPECT_FALSE(system.HasFolder("C:\\Inst"));
    EXPECT_TRUE(system.HasFile("C:\\Other\\keep.txt"));
  }
}

}  // namespace
}  // namespace uninstaller
