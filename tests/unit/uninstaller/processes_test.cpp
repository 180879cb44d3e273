/*
 * Checks the process helpers against a scripted fake system. FindProcessIdByName and
 * IsProcessRunning find a running program by its file name, and KillProcess ends one by id.
 * RebootWindows asks for a restart and, when refused, enables the shutdown privilege and asks once
 * more. Each case builds a fresh FakeSystem, lets an arrange function shape it, runs the call, and
 * then reads what the fake recorded: its call log, the exit codes it terminated with and its
 * reboot count. Every case also checks that the fake's count of open handles is back to zero.
 */
#include "processes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

struct FindCase {
  const char* label;
  std::function<void(fake::FakeSystem&)> arrange;
  std::string path;
  std::uint32_t expected;
};

TEST(FindProcessIdByName, MatchesByFileNameFoldingCaseTheAnsiWay) {
  using P = fake::FakeSystem::Process;
  // Builds an arrange step that installs the given process list; the inner lambda captures the
  // list by value, so it outlives this call.
  auto running = [](std::vector<P> list) {
    return [list](fake::FakeSystem& s) { s.processes = list; };
  };
  // The file name is taken after the last backslash or colon and compared whole, ignoring case,
  // with each snapshot entry in order. In the accented case the paired high bytes differ by 0x20,
  // as ASCII letters do, so only a fold that also covers bytes above 0x7F matches them.
  const FindCase cases[] = {
      {"another folder, same file name", running({{4, "System"}, {77, "Dunvello.exe"}}),
       "D:\\Elsewhere\\Dunvello.exe", 77},
      {"lower-case script, mixed-case process", running({{77, "DunVello.EXE"}}),
       "c:\\app\\dunvello.exe", 77},
      {"accented letters fold", running({{81, "\xC9t\xE9.exe"}}), "C:\\App\\\xE9T\xC9.EXE", 81},
      {"a colon ends the folder too", running({{77, "Dunvello.exe"}}), "C:Dunvello.exe", 77},
      {"the first of two wins", running({{90, "dunvello.exe"}, {91, "Dunvello.exe"}}),
       "C:\\App\\Dunvello.exe", 90},
      {"not running", running({{4, "System"}}), "C:\\App\\Dunvello.exe", kNoProcess},
      {"a longer name does not match", running({{5, "Dunvello.exe.bak"}}), "Dunvello.exe",
       kNoProcess},
      {"Windows 95 family compares whole paths",
       [](fake::FakeSystem& s) {
         // Platform 1 makes the lookup compare whole paths, so the bare name of id 6 is passed
         // over and the upper-case full path of id 7 matches.
         s.platform = 1;
         s.processes = {{6, "Dunvello.exe"}, {7, "C:\\APP\\DUNVELLO.EXE"}};
       },
       "c:\\app\\dunvello.exe", 7},
      {"no snapshot",
       [](fake::FakeSystem& s) {
         s.processes = {{77, "Dunvello.exe"}};
         // A failed snapshot gives kNoProcess even though the process is in the list.
         s.snapshotFails = true;
       },
       "Dunvello.exe", kNoProcess},
      {"no Tool Help functions",
       [](fake::FakeSystem& s) {
         s.processes = {{77, "Dunvello.exe"}};
         // Without the Tool Help functions the lookup cannot list anything, so it also answers
         // kNoProcess.
         s.toolHelpMissing = true;
       },
       "Dunvello.exe", kNoProcess},
      {"empty list", [](fake::FakeSystem&) {}, "Dunvello.exe", kNoProcess},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    c.arrange(system);
    EXPECT_EQ(FindProcessIdByName(system, c.path), c.expected);
    // IsProcessRunning must agree with the id lookup in every case.
    EXPECT_EQ(IsProcessRunning(system, c.path), c.expected != kNoProcess);
    // Zero open handles shows the snapshot was closed on every path, the failing ones included.
    EXPECT_EQ(system.tokensHeld, 0);
  }
}

TEST(FindProcessIdByName, TakesAFreshSnapshotOfEverythingEachTime) {
  fake::FakeSystem system;
  system.processes = {{77, "Dunvello.exe"}};
  EXPECT_TRUE(IsProcessRunning(system, "Dunvello.exe"));
  // Emptying the list between calls proves the second answer comes from a new snapshot rather than
  // a kept one.
  system.processes.clear();
  EXPECT_FALSE(IsProcessRunning(system, "Dunvello.exe"));
  // Two identical snapshot calls, flags 15 and process id 0, one for each query.
  EXPECT_EQ(system.CallsStartingWith({"CreateToolhelp32Snapshot"}),
            (std::vector<std::string>(2, "CreateToolhelp32Snapshot 15 0")));
}

TEST(KillProcess, AsksForExitCode4WithTerminateRightOnly) {
  fake::FakeSystem system;
  system.processes = {{77, "Dunvello.exe"}, {78, "Other.exe"}};
  KillProcess(system, 77);
  // Only process 77 ends, with exit code 4; Other.exe is left running.
  EXPECT_EQ(system.terminated, (std::map<std::uint32_t, std::uint32_t>{{77, 4}}));
  // The open asks for access 1 alone, not inherited, for id 77.
  EXPECT_EQ(system.CallsStartingWith({"OpenProcess", "TerminateProcess"}),
            (std::vector<std::string>{"OpenProcess 1 0 77", "TerminateProcess 4"}));
  EXPECT_EQ(system.tokensHeld, 0);

  // Neither kNoProcess nor a process that refuses to end gets terminated, and the fake's list
  // keeps its one entry.
  for (std::uint32_t id : {kNoProcess, 78u}) {
    SCOPED_TRACE(id);
    fake::FakeSystem other;
    other.processes = {{78, "Other.exe", false}};  // one the user may not end
    KillProcess(other, id);
    EXPECT_TRUE(other.terminated.empty());
    EXPECT_EQ(other.processes.size(), 1u);
  }
}

struct RebootCase {
  const char* label;
  std::function<void(fake::FakeSystem&)> arrange;
  int reboots;
  std::vector<std::string> calls;
};

TEST(RebootWindows, OnePlainRequestThenThePrivilegeAndOneRetry) {
  const std::string reboot = "ExitWindowsEx 2 0";
  const std::string adjust = "AdjustTokenPrivileges 0 19 2";  // SeShutdownPrivilege, enabled
  const std::string token = "OpenProcessToken 0x28";  // TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY
  // The plain ExitWindowsEx request comes first. Only when it fails is the token opened, the
  // privilege looked up and enabled, and the request made exactly once more. A failure part-way
  // stops the sequence there, so no retry follows a token that won't open or a privilege that
  // won't enable.
  const RebootCase cases[] = {
      {"accepted at once: the token is not touched", [](fake::FakeSystem&) {}, 1, {reboot}},
      {"needs the privilege",
       [](fake::FakeSystem& s) { s.rebootNeedsPrivilege = true; }, 1,
       {reboot, token, "LookupPrivilegeValueA SeShutdownPrivilege", adjust, reboot}},
      {"refused both times: exactly one retry", [](fake::FakeSystem& s) { s.rebootRefused = true; },
       0, {reboot, token, "LookupPrivilegeValueA SeShutdownPrivilege", adjust, reboot}},
      {"token cannot be opened",
       [](fake::FakeSystem& s) {
         s.rebootNeedsPrivilege = true;
         s.processTokenOpens = false;
       },
       0, {reboot, token}},
      {"privilege not enabled",
       [](fake::FakeSystem& s) {
         s.rebootNeedsPrivilege = true;
         s.adjustPrivilegesFails = true;
       },
       0, {reboot, token, "LookupPrivilegeValueA SeShutdownPrivilege", adjust}},
  };
  for (const RebootCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    c.arrange(system);
    RebootWindows(system);
    EXPECT_EQ(system.reboots, c.reboots);
    // Only these four kinds of call are compared, so other fake calls cannot upset the expected
    // order.
    EXPECT_EQ(system.CallsStartingWith({"ExitWindowsEx", "OpenProcessToken", "LookupPrivilegeValueA",
                                         "AdjustTokenPrivileges"}),
              c.calls);
    EXPECT_EQ(system.tokensHeld, 0);
  }
}

}  // namespace
}  // namespace uninstaller
