/*
 * Tests how an uninstall entry naming a program is split, parsed and run. Fields are separated by
 * "*?". SplitEntryFields cuts the text, and ParseProgramEntry reads five fields as file,
 * parameters, show keyword, wait flag and elevated flag. RunProgramEntry then picks one way to
 * start the program: ShellExecuteA for text that isn't an existing file, ShellExecuteExA with
 * runas when elevated, CreateProcessA when only waiting, and otherwise ShellExecuteA from the
 * file's own folder. The fixture lays out files on a FakeSystem and renders each recorded start as
 * one line, so a row compares a single string.
 */
#include "program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry_fields.h"
#include "fake_system.h"

namespace uninstaller {
namespace {

TEST(SplitEntryFields, EverySeparatorBreaksTheLineAndATrailingOneAddsNoField) {
  // An empty entry gives no field at all, while a lone separator gives one empty field.
  struct Row {
    const char* entry;
    std::vector<std::string> fields;
  } rows[] = {
      {"a*?b*?c*?d*?e", {"a", "b", "c", "d", "e"}},
      {"a*?b*?c*?d*?", {"a", "b", "c", "d"}},  // the empty last field is lost
      {"a*?*?c", {"a", "", "c"}},
      {"*?", {""}},
      {"", {}},
      {"a**?b", {"a*", "b"}},
      {"a*?*?", {"a", ""}},
      {"a*??b", {"a", "?b"}},
      {" a *? b ", {" a ", " b "}},  // nothing is trimmed
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    EXPECT_EQ(SplitEntryFields(row.entry), row.fields);
  }
}

TEST(ParseProgramEntry, KeywordsAreExactAndFlagsAreYesInAnyCase) {
  // Show keywords must match MAXIMIZE (3), MINIMIZE (2) or HIDE (0) exactly, in case and without
  // spaces; anything else gives mode 1. A flag is set only by the word yes in any case and
  // untrimmed, so Y, TRUE, 1 and "YES " all read as no.
  struct Row {
    const char* show;
    int mode;
    const char* flag;
    bool set;
  } rows[] = {
      {"MAXIMIZE", 3, "YES", true}, {"MINIMIZE", 2, "yes", true},   {"HIDE", 0, "Yes", true},
      {"Hide", 1, "Y", false},      {"maximize", 1, "TRUE", false}, {"", 1, "1", false},
      {" HIDE", 1, "", false},      {"HIDE ", 1, " YES", false},    {"NORMAL", 1, "YES ", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.show) + "/" + row.flag);
    // The same flag text fills both the wait field and the elevated field, so the two must read
    // alike.
    const auto entry = ParseProgramEntry({"p", "q", row.show, row.flag, row.flag});
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->showMode, row.mode);
    EXPECT_EQ(entry->wait, row.set);
    EXPECT_EQ(entry->elevated, row.set);
  }
  // Four fields, or six, give no entry at all.
  EXPECT_FALSE(ParseProgramEntry({"p", "q", "HIDE", "YES"}));
  EXPECT_FALSE(ParseProgramEntry({"p", "q", "HIDE", "YES", "YES", "x"}));
}

class ProgramEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // C:\App\Folder.exe is added as a folder, so the runner treats it as not a file.
    system_.AddFile("C:\\App\\setup.exe");
    system_.AddFile("C:\\setup.exe");
    system_.AddFile("setup.exe");  // found in the current folder
    system_.AddFolder("C:\\App\\Folder.exe");
  }
  // The fake counts open handles; one left open after a test fails it.
  void TearDown() override { EXPECT_EQ(system_.tokensHeld, 0) << "a process handle was kept"; }

  void Run(const std::string& entry) { RunProgramEntry(system_, state_, entry); }

  // What was started, one line each.
  std::vector<std::string> Starts() const {
    // ShellExecuteA calls are listed before the other starts, so this order does not say which
    // came first; the rows here start at most one program each.
    std::vector<std::string> out;
    // An absent optional prints as null, so an empty string and no value read differently.
    auto text = [](const std::optional<std::string>& s) { return s ? "'" + *s + "'" : "null"; };
    for (const auto& call : system_.shellExecutes) {
      out.push_back("ShellExecuteA " + call.verb + " '" + call.file + "' " + text(call.parameters) +
                    " " + text(call.directory) + " " + std::to_string(call.show));
    }
    for (const auto& program : system_.started) {
      // Elevated starts record the shell's execute block; the rest record a command line and
      // creation flags.
      if (program.how == "ShellExecuteExA") {
        out.push_back("ShellExecuteExA " + program.shell.lpVerb + " '" + program.shell.lpFile +
                      "' '" + program.shell.lpParameters + "' " +
                      std::to_string(program.shell.fMask) + " " +
                      std::to_string(program.shell.nShow));
      } else {
        out.push_back("CreateProcessA " + program.commandLine + " " +
                      std::to_string(program.creationFlags) + " " + text(program.currentDirectory) +
                      " " + std::to_string(program.show) + (program.waitedFor ? " waited" : ""));
      }
    }
    return out;
  }

  fake::FakeSystem system_;
  UninstallerState state_;
};

TEST_F(ProgramEntryTest, TheFirstWayThatAppliesStartsTheProgram) {
  // For an existing file, elevation is checked first, then waiting, then the plain shell open.
  // Text that is not a file goes to the shell as it stands, with no parameters or folder, whatever
  // the flags say. The waited elevated row has mask 1344 where the unwaited one has 1280; the
  // extra 64 is present only when waiting.
  struct Row {
    const char* entry;
    std::string started;
    // A five-field run pumps messages once at the end; an elevated wait adds one pump per poll.
    int pumps = 1;
  } rows[] = {
      // Not a file: the shell opens the text alone, whatever the flags.
      {"C:\\App\\gone.exe*?/x*?HIDE*?YES*?YES",
       "ShellExecuteA open 'C:\\App\\gone.exe' null null 0"},
      {"https://example.invalid/bye*?/x*?MAXIMIZE*?no*?no",
       "ShellExecuteA open 'https://example.invalid/bye' null null 3"},
      {"C:\\App\\Folder.exe*?/x*?HIDE*?no*?no",
       "ShellExecuteA open 'C:\\App\\Folder.exe' null null 0"},
      // Elevated, with or without waiting.
      {"C:\\App\\setup.exe*?/x*?MINIMIZE*?no*?YES",
       "ShellExecuteExA runas 'C:\\App\\setup.exe' '/x' 1280 2"},
      {"C:\\App\\setup.exe*?*?HIDE*?yes*?yes",
       "ShellExecuteExA runas 'C:\\App\\setup.exe' '' 1344 0",
       2},  // one pass of the wait, which pumps
      // Waited for, in a new console, from its own folder.
      {"C:\\App\\setup.exe*?/x /y*?HIDE*?YES*?no",
       "CreateProcessA \"C:\\App\\setup.exe\" /x /y 48 'C:\\App\\' 0 waited"},
      {"C:\\App\\setup.exe*?*?Hide*?YES*?no",
       "CreateProcessA \"C:\\App\\setup.exe\"  48 'C:\\App\\' 1 waited"},
      {"C:\\setup.exe*?*?HIDE*?YES*?no", "CreateProcessA \"C:\\setup.exe\"  48 'C:\\' 0 waited"},
      {"setup.exe*?/x*?HIDE*?YES*?no", "CreateProcessA \"setup.exe\" /x 48 null 0 waited"},
      // Otherwise the shell opens its file name in its folder.
      {"C:\\App\\setup.exe*?/x*?MAXIMIZE*?no*?no",
       "ShellExecuteA open 'setup.exe' '/x' 'C:\\App' 3"},
      {"C:\\App\\setup.exe*?*?*?*?N", "ShellExecuteA open 'setup.exe' '' 'C:\\App' 1"},
      {"C:\\setup.exe*?/x*?HIDE*?Y*?N", "ShellExecuteA open 'setup.exe' '/x' 'C:\\' 0"},
      {"setup.exe*?/x*?HIDE*?Y*?N", "ShellExecuteA open 'setup.exe' '/x' '' 0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    // The fixture is shared by all rows, so it is rebuilt and refilled each time to keep earlier
    // calls and pumps out of the counts.
    system_ = fake::FakeSystem();
    SetUp();
    Run(row.entry);
    // CreateProcessA quotes the path, adds a space and the parameters, and runs from the folder
    // with its trailing backslash, or null for a bare name. The plain shell open passes the name
    // alone and the folder without the trailing backslash, except the root keeps "C:\". "Hide" is
    // not HIDE, so it shows with mode 1.
    EXPECT_EQ(Starts(), (std::vector<std::string>{row.started}));
    EXPECT_EQ(system_.pumps, row.pumps);
  }
}

TEST_F(ProgramEntryTest, AnEntryOfOtherThanFiveFieldsStartsNothingAndPumpsNothing) {
  // The first entry ends with a separator and so has only four fields; none of these reaches the
  // file check or the pump.
  for (const char* entry :
       {"C:\\App\\setup.exe*?/x*?HIDE*?YES*?", "C:\\App\\setup.exe*?/x*?HIDE*?YES",
        "C:\\App\\setup.exe*?/x*?HIDE*?YES*?YES*?YES", "C:\\App\\setup.exe", ""}) {
    SCOPED_TRACE(entry);
    Run(entry);
  }
  EXPECT_TRUE(Starts().empty());
  EXPECT_TRUE(system_.CallsStartingWith({"GetFileAttributesA"}).empty());
  EXPECT_EQ(system_.pumps, 0);
}

TEST_F(ProgramEntryTest, TheEntrysFieldsReplaceEntryFields) {
  state_.EntryFields = {"old", "fields"};
  Run("C:\\App\\gone.exe*?p*?HIDE*?no*?no");
  EXPECT_EQ(state_.EntryFields,
            (std::vector<std::string>{"C:\\App\\gone.exe", "p", "HIDE", "no", "no"}));
  // A two-field entry starts nothing, yet it still replaces the stored fields, so they are stored
  // even when the count is wrong.
  Run("a*?b");
  EXPECT_EQ(state_.EntryFields, (std::vector<std::string>{"a", "b"}));
}

TEST_F(ProgramEntryTest, AnElevatedWaitPollsWithTheWindowResponsiveUntilTheProgramEnds) {
  // With the program alive for two polls, the expected log has three rounds of pump, exit-code
  // read and a 100 ms sleep. The handle is closed after that, and one last pump follows.
  system_.programRunsForPolls = 2;
  Run("C:\\App\\setup.exe*?*?HIDE*?YES*?YES");
  EXPECT_EQ(
      system_.CallsStartingWith({"ShellExecuteExA", "ProcessMessages", "GetExitCodeProcess", "Sleep", "CloseHandle"}),
      (std::vector<std::string>{
          "ShellExecuteExA runas C:\\App\\setup.exe", "ProcessMessages", "GetExitCodeProcess",
          "Sleep 100", "ProcessMessages", "GetExitCodeProcess", "Sleep 100", "ProcessMessages",
          "GetExitCodeProcess", "Sleep 100", "CloseHandle", "ProcessMessages"}));
}

TEST_F(ProgramEntryTest, AnElevatedWaitNeverWaitsWithoutEnd) {
  struct Row {
    const char* what;
    bool terminated;
    bool noProcess;
    bool queryFails;
    std::size_t polls;
  } rows[] = {
      {"the application is ending", true, false, false, 1},
      {"the shell served it without a process", false, true, false, 0},
      {"the exit code cannot be read", false, false, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    system_ = fake::FakeSystem();
    SetUp();
    // Each row must end the wait some other way. If the application is ending, it stops after one
    // poll. If the shell gave no process, there is no poll at all. If the exit code cannot be
    // read, it stops after one poll.
    system_.programRunsForPolls = -1;  // runs for ever
    system_.applicationTerminated = row.terminated;
    system_.shellGivesNoProcess = row.noProcess;
    system_.exitCodeQueryFails = row.queryFails;
    Run("C:\\App\\setup.exe*?*?HIDE*?YES*?YES");
    EXPECT_EQ(system_.CallsStartingWith({"GetExitCodeProcess"}).size(), row.polls);
    // One pump per poll plus the closing pump.
    EXPECT_EQ(system_.pumps, static_cast<int>(row.polls) + 1);
  }
}

TEST_F(ProgramEntryTest, APlainWaitBlocksWithoutPumpingAndClosesBothHandles) {
  system_.programRunsForPolls = -1;
  Run("C:\\App\\setup.exe*?/x*?HIDE*?YES*?no");
  // The plain wait is a single infinite WaitForSingleObject with no pump during it. Both handles
  // from CreateProcessA are then closed, and the closing pump comes last.
  EXPECT_EQ(
      system_.CallsStartingWith({"CreateProcessA", "ProcessMessages", "WaitForSingleObject", "CloseHandle"}),
      (std::vector<std::string>{"CreateProcessA \"C:\\App\\setup.exe\" /x",
                                "WaitForSingleObject 0xFFFFFFFF", "CloseHandle", "CloseHandle",
                                "ProcessMessages"}));
}

TEST_F(ProgramEntryTest, ALongProgramPathKeepsItsClosingQuoteAndItsParameters) {
  // The path is 3 + 250 + 9 = 262 characters, and the command line is 1 + 262 + 1 + 1 + 300 = 565;
  // all of it must reach CreateProcessA unchanged.
  const std::string program = "C:\\" + std::string(250, 'd') + "\\tool.exe";
  const std::string parameters = std::string(300, 'p');
  system_.AddFile(program);
  Run(program + "*?" + parameters + "*?HIDE*?YES*?no");
  ASSERT_EQ(system_.started.size(), 1u);
  EXPECT_EQ(system_.started[0].commandLine, "\"" + program + "\" " + parameters);
}

TEST_F(ProgramEntryTest, AStartThatFailsIsNotRetriedAndTheRunGoesOn) {
  system_.shellExecuteExFails = true;
  system_.createProcessFails = true;
  Run("C:\\App\\setup.exe*?*?HIDE*?YES*?YES");
  Run("C:\\App\\setup.exe*?*?HIDE*?YES*?no");
  // Each failed start is logged once and no wait call follows it. The trailing space after the
  // quoted path comes from the empty parameters.
  EXPECT_EQ(system_.CallsStartingWith({"ShellExecuteExA", "CreateProcessA", "GetExitCodeProcess",
                            "WaitForSingleObject"}),
            (std::vector<std::string>{"ShellExecuteExA runas C:\\App\\setup.exe",
                                      "CreateProcessA \"C:\\App\\setup.exe\" "}));
  // Both runs still pump, giving two.
  EXPECT_EQ(system_.pumps, 2);
}

}  // namespace
}  // namespace uninstaller
