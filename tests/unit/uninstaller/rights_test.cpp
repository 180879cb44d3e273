/*
 * Tests the checks for membership in built-in groups. IsInBuiltinGroup answers true at once off
 * NT. When the version is new enough and the function can be found, it uses CheckTokenMembership.
 * Otherwise it scans the groups of the thread's or the process's token, where a group counts only
 * if GroupCountsForMembership accepts its attributes. HasAdminRights asks about Administrators
 * first and about power users only when that says no.
 */
#include "rights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "fake_system.h"

namespace uninstaller {
namespace {

// Matches a whole call entry, arguments included, so a prefix alone does not count.
bool Called(const fake::FakeSystem& s, const std::string& name) {
  return std::find(s.calls.begin(), s.calls.end(), name) != s.calls.end();
}

TEST(GroupCountsForMembership, OnlyEnabledAndNotDenyOnly) {
  // As the cases show, bit 0x4 must be set and bit 0x10 clear; the other bits, the high ones in
  // 0xC0000007 included, change nothing.
  struct Case {
    std::uint32_t attributes;
    bool counts;
  } cases[] = {
      {0x4, true},  {0x7, true},   {0xC0000007, true}, {0x0, false},
      {0x10, false}, {0x14, false}, {0x3, false},      {0x1F, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(GroupCountsForMembership(c.attributes), c.counts);
  }
}

struct RightsCase {
  const char* label;
  std::function<void(fake::FakeSystem&)> arrange;
  bool inAdministrators;
  const char* decidedBy;  // the call that must have been made, or "" for none
};

TEST(IsInBuiltinGroup, AnswersOnEveryPathAndReleasesEverything) {
  using Group = fake::FakeSystem::Group;
  // By default the fake leads to CheckTokenMembership, and memberRids answers it. decidedBy names
  // a call that must appear, and an empty one asserts nothing.
  const RightsCase cases[] = {
      {"not NT: true without asking", [](fake::FakeSystem& s) { s.platform = 1; }, true, ""},
      {"membership function: member", [](fake::FakeSystem& s) { s.memberRids = {544}; }, true,
       "CheckTokenMembership"},
      {"membership function: not member", [](fake::FakeSystem& s) { s.memberRids = {547}; }, false,
       "CheckTokenMembership"},
      {"membership function fails",
       [](fake::FakeSystem& s) {
         s.memberRids = {544};
         // A failing membership call counts as not a member even though 544 is listed.
         s.membershipCallFails = true;
       },
       false, "CheckTokenMembership"},
      {"SID cannot be built", [](fake::FakeSystem& s) { s.allocateSidFails = true; }, false, ""},
      {"old NT: process token, enabled group",
       [](fake::FakeSystem& s) {
         // Version 4 goes to the token scan, where the enabled 544 group makes the answer true.
         s.version = 4;
         s.tokenGroups = {Group{513, 7}, Group{544, 0x4}};
       },
       true, "OpenProcessToken 0x8"},
      {"no function found: token scan",
       [](fake::FakeSystem& s) {
         s.hasCheckTokenMembership = false;
         s.tokenGroups = {Group{544, 0xF}};
       },
       true, "GetTokenGroups"},
      {"advapi32 not loaded: token scan",
       [](fake::FakeSystem& s) {
         s.advapiLoaded = false;
         s.tokenGroups = {Group{544, 0x4}};
       },
       true, "GetTokenGroups"},
      {"deny-only group does not count",
       [](fake::FakeSystem& s) {
         s.version = 4;
         s.tokenGroups = {Group{544, 0x14}};
       },
       false, "GetTokenGroups"},
      {"disabled group does not count",
       [](fake::FakeSystem& s) {
         s.version = 4;
         s.tokenGroups = {Group{544, 0x0}};
       },
       false, "GetTokenGroups"},
      {"a failing equal SID does not end the walk",
       [](fake::FakeSystem& s) {
         s.version = 4;
         // The first 544 is deny-only and does not count, but the walk goes on past it and past
         // 545 to the enabled 544.
         s.tokenGroups = {Group{544, 0x10}, Group{545, 0x4}, Group{544, 0x4}};
       },
       true, "GetTokenGroups"},
      {"impersonation token is used",
       [](fake::FakeSystem& s) {
         s.version = 4;
         s.threadTokenOpens = true;
         // The opened thread token is used as it is, so the process token that won't open is never
         // needed.
         s.processTokenOpens = false;
         s.tokenGroups = {Group{544, 0x4}};
       },
       true, "GetTokenGroups"},
      {"thread token error other than no-token",
       [](fake::FakeSystem& s) {
         s.version = 4;
         // Error 5 from the thread token ends the scan with false instead of falling back to the
         // process token.
         s.threadTokenError = 5;
         s.tokenGroups = {Group{544, 0x4}};
       },
       false, "OpenThreadToken 0x8 1"},
      {"process token cannot be opened",
       [](fake::FakeSystem& s) {
         s.version = 4;
         s.processTokenOpens = false;
         s.tokenGroups = {Group{544, 0x4}};
       },
       false, "OpenProcessToken 0x8"},
      {"size probe fails otherwise",
       [](fake::FakeSystem& s) {
         s.version = 4;
         // Any error from the size probe other than the expected one, such as 5, gives false.
         s.sizeProbeError = 5;
         s.tokenGroups = {Group{544, 0x4}};
       },
       false, "GetTokenGroupsSize"},
      {"second group-list call fails",
       [](fake::FakeSystem& s) {
         s.version = 4;
         s.groupsCallFails = true;
         s.tokenGroups = {Group{544, 0x4}};
       },
       false, "GetTokenGroups"},
  };
  for (const RightsCase& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    c.arrange(system);
    EXPECT_EQ(IsInBuiltinGroup(system, kAdministratorsRid), c.inAdministrators);
    if (*c.decidedBy) {
      EXPECT_TRUE(Called(system, c.decidedBy));
    }
    // Every SID built and every token opened must be released, on every path.
    EXPECT_EQ(system.sidsHeld, 0);
    EXPECT_EQ(system.tokensHeld, 0);
  }
}

TEST(IsInBuiltinGroup, TheTokenScanOpensTheTokensForQueryOnlyAsTheProcessItself) {
  // TOKEN_QUERY alone; the thread's token is opened with the process's own rights (open-as-self).
  const struct {
    bool threadTokenOpens;
    std::vector<std::string> opens;
  } rows[] = {
      {true, {"OpenThreadToken 0x8 1"}},
      {false, {"OpenThreadToken 0x8 1", "OpenProcessToken 0x8"}},
  };
  // When the thread token opens, the process token is never asked for; otherwise both opens
  // happen, each with access 0x8.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.threadTokenOpens);
    fake::FakeSystem system;
    system.version = 4;
    system.threadTokenOpens = row.threadTokenOpens;
    system.tokenGroups = {fake::FakeSystem::Group{544, 0x4}};
    EXPECT_TRUE(IsInBuiltinGroup(system, kAdministratorsRid));
    EXPECT_EQ(system.CallsStartingWith({"OpenThreadToken", "OpenProcessToken"}), row.opens);
  }
}

TEST(IsInBuiltinGroup, OldVersionsNeverLookUpTheMembershipFunction) {
  fake::FakeSystem system;
  system.version = 0x0004;  // NT 4
  system.memberRids = {544};
  // memberRids only answers the membership function, and with no token groups the scan says no,
  // which shows the function was not used.
  EXPECT_FALSE(IsInBuiltinGroup(system, kAdministratorsRid));
  EXPECT_FALSE(Called(system, "GetProcAddress CheckTokenMembership"));
  EXPECT_FALSE(Called(system, "CheckTokenMembership"));
}

TEST(HasAdminRights, PowerUsersCountOnlyAfterAdministratorsSaidNo) {
  // Only a no for Administrators leads to building a second SID for the power-users check. So
  // sidsBuilt is 1 when 544 is present and 2 otherwise.
  struct Case {
    std::vector<std::uint32_t> member;
    bool rights;
    int sidsBuilt;
  } cases[] = {
      {{544}, true, 1},
      {{547}, true, 2},
      {{544, 547}, true, 1},
      {{545}, false, 2},
  };
  for (const Case& c : cases) {
    fake::FakeSystem system;
    system.memberRids = c.member;
    EXPECT_EQ(HasAdminRights(system), c.rights);
    EXPECT_EQ(std::count_if(system.calls.begin(), system.calls.end(),
                            [](const std::string& call) {
                              return call.rfind("AllocateAndInitializeSid", 0) == 0;
                            }),
              c.sidsBuilt);
  }
  fake::FakeSystem system;
  system.memberRids = {547};
  // 547 alone makes IsPowerUser true and IsAdministrator false.
  EXPECT_TRUE(IsPowerUser(system));
  EXPECT_FALSE(IsAdministrator(system));
}

}  // namespace
}  // namespace uninstaller
