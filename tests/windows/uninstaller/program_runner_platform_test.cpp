// Program entries on the platform: a real program, started through the port's CreateProcessA and
// ShellExecuteExA and through RunProgramEntry in each of its ways, leaves a marker file with its
// current folder and its command line.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform_test_files.h"
#include "program_runner.h"
#include "uninstaller_state.h"
#include "win32/win32_system.h"

namespace {

using platform_test::FileExists;
using platform_test::ProgramFolder;
using platform_test::ReadAll;
using platform_test::TempFolder;
using uninstaller::KernelHandle;
using uninstaller::ProcessInformation;
using uninstaller::ShellExecuteInfo;
using uninstaller::UninstallerState;
using uninstaller::win32::Win32System;

// Creation flags for the port's CreateProcessA: a new console for the child, at normal priority.
constexpr std::uint32_t kNewConsoleNormalPriority = CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS;

// The two lines that marker_program writes: the folder it started in, and its command line as
// GetCommandLineA gives it.
struct Marker {
  std::string folder;
  std::string commandLine;
};

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the temporary folder there is nowhere to work, and a failed assertion in SetUp stops
    // the test before its body runs.
    ASSERT_TRUE(folder_.created());
    // The space in the folder name means the program's path must be quoted to stay a single
    // argument.
    programFolder_ = folder_ / "my programs";
    ASSERT_TRUE(::CreateDirectoryA(programFolder_.c_str(), nullptr));
    program_ = programFolder_ + "\\marker_program.exe";
    // The copy comes from the folder of the running test program; TRUE makes the copy fail if a
    // file of that name is already there.
    ASSERT_TRUE(
        ::CopyFileA((ProgramFolder() + "marker_program.exe").c_str(), program_.c_str(), TRUE));
  }

  std::string MarkerPath(const std::string& name) const { return folder_ / (name + ".txt"); }

  // The program's parameters: where to write the marker, and the exit code.
  static std::string Parameters(const std::string& marker, int exitCode) {
    // Quotes the marker path so it stays one argument: marker C:\T\a.txt with code 3 gives
    // "C:\T\a.txt" 3.
    return "\"" + marker + "\" " + std::to_string(exitCode);
  }

  static Marker Read(const std::string& path) {
    const std::string text = ReadAll(path);
    const std::size_t first = text.find('\n');
    const std::size_t second = text.find('\n', first + 1);
    // A marker that is missing, or has fewer than two lines, yields an empty Marker, so the
    // comparisons that follow fail instead of reading past the end.
    if (first == std::string::npos || second == std::string::npos) return {};
    return {text.substr(0, first), text.substr(first + 1, second - first - 1)};
  }

  // For a program started without waiting: its marker appears once it has run.
  static bool AppearsSoon(const std::string& path) {
    // Polls up to 300 times at 100 ms, which is about 30 seconds, before giving up.
    for (int i = 0; i < 300 && !FileExists(path); ++i) ::Sleep(100);
    return FileExists(path);
  }

  static bool SameFolder(const std::string& a, const std::string& b) {
    // Compares without regard to letter case, so a folder reported in a different case still
    // matches.
    return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
  }

  // Waits for a process that the port started, reads its exit code and closes its handles.
  std::uint32_t EndOf(const ProcessInformation& process) {
    EXPECT_EQ(system_.WaitForSingleObject(process.hProcess, INFINITE), WAIT_OBJECT_0);
    std::uint32_t exitCode = 0;
    EXPECT_TRUE(system_.GetExitCodeProcess(process.hProcess, exitCode));
    system_.CloseHandle(process.hProcess);
    // A process started through ShellExecuteExA comes with no thread handle; callers pass 0 for
    // it, and 0 is never closed.
    if (process.hThread != 0) system_.CloseHandle(process.hThread);
    return exitCode;
  }

  TempFolder folder_{"program-entry-test"};
  std::string programFolder_;
  std::string program_;
  Win32System system_;
  UninstallerState state_;
};

// --- The port.

TEST_F(ProgramTest, CreateProcessStartsInTheFolderGivenAndReportsTheExitCode) {
  const std::string marker = MarkerPath("create");
  // The program is expected to see exactly this text as its command line.
  const std::string commandLine = "\"" + program_ + "\" " + Parameters(marker, 7);
  ProcessInformation process;
  ASSERT_TRUE(system_.CreateProcessA(commandLine, kNewConsoleNormalPriority,
                                     (programFolder_ + "\\").c_str(), SW_HIDE, process));
  ASSERT_NE(process.hProcess, 0u);
  ASSERT_NE(process.hThread, 0u);
  EXPECT_EQ(EndOf(process), 7u);
  const Marker seen = Read(marker);
  EXPECT_TRUE(SameFolder(seen.folder, programFolder_)) << seen.folder;
  EXPECT_EQ(seen.commandLine, commandLine);
}

TEST_F(ProgramTest, CreateProcessWithoutAFolderStartsInOurs) {
  // The test process's own current folder, which the child should inherit when no folder is given.
  char ours[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryA(sizeof ours, ours);
  const std::string marker = MarkerPath("no-folder");
  ProcessInformation process;
  ASSERT_TRUE(system_.CreateProcessA("\"" + program_ + "\" " + Parameters(marker, 0),
                                     kNewConsoleNormalPriority, nullptr, SW_HIDE, process));
  EXPECT_EQ(EndOf(process), 0u);
  EXPECT_TRUE(SameFolder(Read(marker).folder, ours));
}

// Why the runner passes no folder, rather than an empty one, for a program without a folder part.
TEST_F(ProgramTest, CreateProcessRefusesAnEmptyFolderText) {
  const std::string marker = MarkerPath("empty-folder");
  ProcessInformation process;
  // An empty text is passed rather than nullptr, and the platform rejects it.
  EXPECT_FALSE(system_.CreateProcessA("\"" + program_ + "\" " + Parameters(marker, 0),
                                      kNewConsoleNormalPriority, "", SW_HIDE, process));
  EXPECT_EQ(system_.GetLastError(), static_cast<std::uint32_t>(ERROR_DIRECTORY));
  // On failure the port leaves the process handle at zero.
  EXPECT_EQ(process.hProcess, 0u);
}

TEST_F(ProgramTest, ShellExecuteExGivesTheStartedProcess) {
  const std::string marker = MarkerPath("shell-ex");
  ShellExecuteInfo info;
  // NOCLOSEPROCESS returns hProcess to the caller, NOASYNC finishes the launch before the call
  // returns, and FLAG_NO_UI suppresses error boxes.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "runas";
  info.lpFile = program_;
  info.lpParameters = Parameters(marker, 9);
  info.nShow = SW_HIDE;
  ASSERT_TRUE(system_.ShellExecuteExA(info));
  ASSERT_NE(info.hProcess, 0u);
  // Only a process handle is passed here, so EndOf closes nothing else.
  EXPECT_EQ(EndOf({info.hProcess, 0}), 9u);
  EXPECT_TRUE(FileExists(marker));

  // The copy still holds the process handle from the first launch, so the zero expected below
  // shows that the port clears it when a launch fails.
  ShellExecuteInfo missing = info;
  missing.lpFile = folder_ / "missing.exe";
  EXPECT_FALSE(system_.ShellExecuteExA(missing)) << "no box: SEE_MASK_FLAG_NO_UI";
  EXPECT_EQ(missing.hProcess, 0u);
}

// --- The handler, in each way that starts the program file.

TEST_F(ProgramTest, EachWayStartsTheProgramWithItsParameters) {
  struct Row {
    const char* how;
    const char* flags;  // show mode, wait and elevated fields
    bool waits;
    bool inProgramFolder;
  } rows[] = {
      {"wait, not elevated: CreateProcessA in the program's folder", "HIDE*?yes*?no", true, true},
      {"wait, elevated: the shell's runas, polled to the end", "HIDE*?YES*?Yes", true, false},
      {"elevated, no wait", "HIDE*?no*?YES", false, false},
      {"plain: the shell's open in the program's folder", "hide*?*?no", false, true},
  };
  // Doubles as the exit code and as the number in each marker's name: way1 to way4.
  int exitCode = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.how);
    const std::string marker = MarkerPath("way" + std::to_string(++exitCode));
    // The entry has five fields: program, parameters, show mode, wait and elevated.
    const std::string entry = program_ + "*?" + Parameters(marker, exitCode) + "*?" + row.flags;
    uninstaller::RunProgramEntry(system_, state_, entry);
    if (row.waits) {
      // Rows that wait have their marker in place as soon as the entry returns; the others are
      // polled for it.
      EXPECT_TRUE(FileExists(marker)) << "the program ended before the entry returned";
    } else {
      ASSERT_TRUE(AppearsSoon(marker));
    }
    const Marker seen = Read(marker);
    // This checks only that the parameters appear somewhere, since the shell may build the command
    // line differently from CreateProcessA.
    EXPECT_NE(seen.commandLine.find(Parameters(marker, exitCode)), std::string::npos)
        << seen.commandLine;
    // Only the rows that start in the program's folder get the folder check.
    if (row.inProgramFolder) {
      EXPECT_TRUE(SameFolder(seen.folder, programFolder_)) << seen.folder;
    }
  }
}

TEST_F(ProgramTest, WaitEntryRunsThroughAQuotedCommandLineInTheProgramsFolder) {
  const std::string marker = MarkerPath("wait");
  uninstaller::RunProgramEntry(system_, state_,
                               program_ + "*?" + Parameters(marker, 3) + "*?HIDE*?YES*?no");
  ASSERT_TRUE(FileExists(marker));
  const Marker seen = Read(marker);
  EXPECT_TRUE(SameFolder(seen.folder, programFolder_)) << seen.folder;
  // The runner quotes the program path itself and adds a single space before the parameters.
  EXPECT_EQ(seen.commandLine, "\"" + program_ + "\" " + Parameters(marker, 3));
}

TEST_F(ProgramTest, WaitEntryForAProgramWithoutAFolderRunsInTheCurrentFolder) {
  char before[MAX_PATH + 1] = {};
  ::GetCurrentDirectoryA(sizeof before, before);
  // A bare program name is found only through the current folder, so the program folder is made
  // current for the call.
  ASSERT_TRUE(::SetCurrentDirectoryA(programFolder_.c_str()));
  const std::string marker = MarkerPath("bare");
  uninstaller::RunProgramEntry(system_, state_,
                               "marker_program.exe*?" + Parameters(marker, 4) + "*?HIDE*?YES*?NO");
  ::SetCurrentDirectoryA(before);
  // Checked only after the old folder is restored, so a failed assertion cannot leave the process
  // in the test's folder.
  ASSERT_TRUE(FileExists(marker));
  EXPECT_TRUE(SameFolder(Read(marker).folder, programFolder_));
}

// Both would wait for the program if they were taken: its marker would be there at once.
TEST_F(ProgramTest, EntriesWithoutFiveFieldsStartNothing) {
  // The first entry has an empty fifth field, and the second has a sixth; both mark waiting as
  // YES.
  const std::string marker = MarkerPath("never");
  for (const std::string& entry :
       {program_ + "*?" + Parameters(marker, 0) + "*?HIDE*?YES*?",
        program_ + "*?" + Parameters(marker, 0) + "*?HIDE*?YES*?no*?extra"}) {
    uninstaller::RunProgramEntry(system_, state_, entry);
    // Because either entry would have waited, a missing marker right after the call shows that
    // nothing was started.
    EXPECT_FALSE(FileExists(marker)) << entry;
  }
}

}  // namespace
