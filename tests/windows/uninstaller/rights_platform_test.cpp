// The rights test on the platform itself: both paths must give the same answer for the same user.
#include <gtest/gtest.h>

#include "rights.h"
#include "win32/win32_system.h"

namespace {

// Forces the token scan by hiding the membership function.
class TokenScanOnly : public uninstaller::win32::Win32System {
 public:
  uninstaller::ProcHandle GetProcAddress(uninstaller::ModuleHandle, const char*) override { return 0; }
};

TEST(RightsOnThePlatform, BothPathsAgree) {
  uninstaller::win32::Win32System platform;
  TokenScanOnly scan;
  for (std::uint32_t rid : {uninstaller::kAdministratorsRid, uninstaller::kPowerUsersRid, 545u}) {
    SCOPED_TRACE(rid);
    EXPECT_EQ(uninstaller::IsInBuiltinGroup(platform, rid), uninstaller::IsInBuiltinGroup(scan, rid));
  }
}

TEST(RightsOnThePlatform, WineUserIsAnAdministrator) {
  // Wine's default user holds the Administrators group.
  uninstaller::win32::Win32System platform;
  EXPECT_TRUE(uninstaller::IsAdministrator(platform));
  EXPECT_TRUE(uninstaller::HasAdminRights(platform));
  TokenScanOnly scan;
  EXPECT_TRUE(uninstaller::HasAdminRights(scan));
}

}  // namespace
