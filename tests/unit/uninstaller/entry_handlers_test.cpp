/*
 * Checks that the full set of entry handlers fills every step of the table, and that one whole run
 * over a script with one entry per section makes its system calls in the driver's step order. The
 * fake system records each call as a text line, so the test keeps only the calls of interest by
 * prefix and compares their sequence. It then checks the state the fake is left in.
 */
#include "entry_handlers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

using View = fake::FakeSystem::View;

// The key holding the "Installed" value, set in both registry views below so that the choice of
// view shows.
constexpr char kVendor[] = "HKEY_CURRENT_USER\\Software\\Vendor";
constexpr char kUserEnvironment[] = "HKEY_CURRENT_USER\\Environment";

TEST(AllEntryHandlers, EveryStepSectionHasItsHandler) {
  // Eleven: one handler per step section of the script.
  EXPECT_EQ(MakeStepTable(AllEntryHandlers()).size(), 11u);
}

// One entry in each of the eleven step sections, removed by the real handlers in the driver's
// order.
TEST(AllEntryHandlers, AWholeRunRemovesWhatEachSectionListsInTheStepsOrder) {
  fake::FakeSystem system;
  // The script is read from the state's TempDir under this name. Fields within an entry are split
  // by "*?", and x64=1 makes the run use the 64-bit view.
  system.AddFile(
      "C:\\Temp\\QXUninstall.ini",
      "[General]\r\nx64=1\r\n"
      "[RegistryValues]\r\na=DHKEY_CURRENT_USER\\Software\\Vendor*?Installed\r\n"
      "[RegistryKeys]\r\na=3HKEY_CURRENT_USER\\Software\\Vendor\\App\r\n"
      "[Environment]\r\na=UPath*?C:\\App\r\n"
      "[ExecBeforeUninstall]\r\na=C:\\App\\pre.exe*?/quiet*?HIDE*?YES*?no\r\n"
      "[Fonts]\r\na=C:\\Windows\\Fonts\\app.ttf\r\n"
      "[ActiveX]\r\na=C:\\App\\server.dll\r\n"
      "[TypeLibrary]\r\na=C:\\App\\types.tlb\r\n"
      "[INIValues]\r\na=C:\\Windows\\app.ini*?Settings*?Path\r\n"
      "[Files]\r\na=C:\\App\\pre.exe\r\nb=C:\\App\\server.dll\r\nc=C:\\App\\types.tlb\r\n"
      "[Folders]\r\na=C:\\App\r\n"
      "[ExecAfterUninstall]\r\na=https://example.invalid/bye*?*?*?no*?no\r\n");
  system.SetRegistryText(View::Bit64, kVendor, "Installed", "1");
  // The same value in the default view must survive (checked below), since x64=1 points the "D"
  // entry at the 64-bit view only.
  system.SetRegistryText(View::Default, kVendor, "Installed", "1");
  // A subkey under App, so the key entry must delete "Sub" before "App" itself, as the expected
  // calls show.
  system.AddRegistryKey(View::Default, std::string(kVendor) + "\\App\\Sub");
  // The environment entry removes the "C:\App" element and leaves "C:\Tools".
  system.SetRegistryText(View::Bit64, kUserEnvironment, "Path", "C:\\Tools;C:\\App");
  // The files the [Files] section lists, plus the font, which the [Fonts] entry only unloads and
  // so still exists at the end.
  for (const char* file : {"C:\\App\\pre.exe", "C:\\App\\server.dll", "C:\\App\\types.tlb",
                           "C:\\Windows\\Fonts\\app.ttf"}) {
    system.AddFile(file);
  }
  system.AddFile("C:\\Windows\\app.ini", "[Settings]\r\nPath=C:\\App\r\nKeep=1\r\n");
  // The font is loaded and the DLL and type library are registered, so their handlers have
  // something to undo.
  system.loadedFonts = {"C:\\Windows\\Fonts\\app.ttf"};
  system.libraries["C:\\App\\server.dll"] = {};
  system.typeLibraries["C:\\App\\types.tlb"] = {};
  UninstallerState state;
  state.TempDir = "C:\\Temp\\";
  state.IsSilent = true;

  // The table built from all handlers drives the whole run in its own order.
  RunUninstall(system, state, MakeStepTable(AllEntryHandlers()));

  // One prefix per kind of call, so unrelated calls made along the way do not show. "Wow64"
  // catches both the disable and the revert.
  const std::vector<std::string> prefixes = {"RegDeleteValueA",
                                             "RegDeleteKeyExA",
                                             "RegSetValueExA",
                                             "SendMessage",
                                             "Wow64",
                                             "CreateProcessA ",
                                             "RemoveFontResourceA",
                                             "DllUnregisterServer",
                                             "UnRegisterTypeLib",
                                             "WritePrivateProfileStringA Settings",
                                             "DeleteFileA",
                                             "SetFileInformationByHandle",
                                             "ShellExecuteA",
                                             "WriteFile"};
  const std::vector<std::string> order = system.CallsStartingWith(prefixes);
  // The environment write is followed by its broadcast. File-system redirection stays off from
  // before the pre-uninstall program starts until after the final open. The batch file is written
  // last.
  EXPECT_EQ(order, (std::vector<std::string>{
                       "RegDeleteValueA Installed",
                       "RegDeleteKeyExA Sub 0x0",
                       "RegDeleteKeyExA Software\\Vendor\\App 0x0",
                       "RegSetValueExA Path 1",
                       "SendMessageTimeoutA 26 0 Environment 2 5000",
                       "Wow64DisableWow64FsRedirection",
                       "CreateProcessA \"C:\\App\\pre.exe\" /quiet",
                       "RemoveFontResourceA C:\\Windows\\Fonts\\app.ttf",
                       "SendMessageTimeoutA 29 0 (null) 2 5000",
                       "DllUnregisterServer",
                       "UnRegisterTypeLib",
                       "WritePrivateProfileStringA Settings Path (null) C:\\Windows\\app.ini",
                       "DeleteFileA C:\\App\\pre.exe",
                       "DeleteFileA C:\\App\\server.dll",
                       "DeleteFileA C:\\App\\types.tlb",
                       "SetFileInformationByHandle C:\\App FileDispositionInfo 1",
                       "ShellExecuteA open https://example.invalid/bye",
                       "Wow64RevertWow64FsRedirection 119",
                       "WriteFile C:\\Temp\\QXCommand.bat",
                   }));

  // The 64-bit view for "D" and the environment, as the script's x64 asks.
  EXPECT_FALSE(system.RegistryValueOf(View::Bit64, kVendor, "Installed"));
  EXPECT_TRUE(system.RegistryValueOf(View::Default, kVendor, "Installed"));
  // The App key goes together with its subkey.
  EXPECT_FALSE(system.HasRegistryKey(View::Default, std::string(kVendor) + "\\App"));
  EXPECT_EQ(system.RegistryTextOf(View::Bit64, kUserEnvironment, "Path"), "C:\\Tools");
  // The pre-uninstall program was started once and waited for.
  ASSERT_EQ(system.started.size(), 1u);
  EXPECT_TRUE(system.started[0].waitedFor);
  EXPECT_TRUE(system.loadedFonts.empty());
  EXPECT_EQ(system.libraries["C:\\App\\server.dll"].unregisterCalls, 1);
  EXPECT_EQ(system.unregisteredTypeLibs.size(), 1u);
  // Only the named value leaves the ini file; its section and the other value remain.
  EXPECT_EQ(system.files["C:\\Windows\\app.ini"], "[Settings]\r\nKeep=1\r\n");
  EXPECT_FALSE(system.HasFolder("C:\\App"));
  EXPECT_TRUE(system.HasFile("C:\\Windows\\Fonts\\app.ttf"));
  // Every registry key, token and type library the handlers took was released again.
  EXPECT_EQ(system.registryKeysHeld, 0);
  EXPECT_EQ(system.tokensHeld, 0);
  EXPECT_EQ(system.typeLibsHeld, 0);
  EXPECT_TRUE(system.windowClosed);
}

}  // namespace
}  // namespace uninstaller
