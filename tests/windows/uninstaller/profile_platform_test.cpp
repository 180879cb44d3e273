// The fake profile reader of the native tests against the platform's GetPrivateProfileStringA, on the
// same fixture scripts: if the two drift apart, this fails.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fake_profile.h"
#include "profile_fixtures.h"
#include "script_ini.h"
#include "win32/win32_system.h"

namespace {

// Joins the temporary folder straight onto the name with no separator, because GetTempPathA
// returns the folder with its trailing backslash.
std::string TempFile(const std::string& name) {
  char dir[MAX_PATH + 1] = {};
  ::GetTempPathA(sizeof dir, dir);
  return std::string(dir) + name;
}

std::string WriteFixture(const fake::ProfileFixture& fixture) {
  // The fixture's name keeps each fixture in a file of its own, and truncation drops anything a
  // previous run left there.
  const std::string path = TempFile("profile_" + fixture.name + ".ini");
  // Binary mode writes the content byte for byte, with no line-end translation, so the platform
  // reads exactly what the fake is given.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << fixture.content;
  // The stream is flushed and closed when `out` goes out of scope, before the caller hands the
  // path to the platform.
  return path;
}

// Turns each zero into the two characters "\0", because a key list separates its names with zeros.
// Output stops at 80 characters and then adds the full length: a 100-byte result prints 80
// characters followed by "...(100)".
std::string Printable(const std::string& s) {
  std::string out;
  for (char c : s.substr(0, 80)) out += c == '\0' ? std::string("\\0") : std::string(1, c);
  if (s.size() > 80) out += "...(" + std::to_string(s.size()) + ")";
  return out;
}

TEST(ProfileFake, AgreesWithThePlatform) {
  uninstaller::win32::Win32System platform;
  for (const fake::ProfileFixture& fixture : fake::ProfileFixtures()) {
    const std::string path = WriteFixture(fixture);
    for (const std::string& section : fixture.sections) {
      // 16384 holds a whole key list, while 12, 7 and 3 cut it at different points, so the fake
      // must cut a short buffer the same way the platform does.
      for (std::uint32_t size : {16384u, 12u, 7u, 3u}) {
        SCOPED_TRACE(fixture.name + " [" + section + "] key list, size " + std::to_string(size));
        // A null key asks for the section's key names instead of a value.
        const std::string real = platform.GetPrivateProfileStringA(section, nullptr, "", size, path);
        const std::string modelled = fake::ProfileString(fixture.content, section, nullptr, "", size);
        EXPECT_EQ(Printable(modelled), Printable(real));
      }
      for (const std::string& key : fixture.keys) {
        SCOPED_TRACE(fixture.name + " [" + section + "] " + key);
        // Keys that the section lacks return "dflt", so the fallback is compared as well.
        const std::string real = platform.GetPrivateProfileStringA(section, key.c_str(), "dflt", 2048, path);
        const std::string modelled = fake::ProfileString(fixture.content, section, key.c_str(), "dflt", 2048);
        EXPECT_EQ(Printable(modelled), Printable(real));
      }
    }
    ::DeleteFileA(path.c_str());
  }
}

TEST(ScriptIniOnThePlatform, ListsEveryKeyOfAHugeSection) {
  uninstaller::win32::Win32System platform;
  const fake::ProfileFixture fixture{"huge", fake::ManyKeysScript(3000), {}, {}};
  const std::string path = WriteFixture(fixture);
  // 3000 names such as "Entry02999", at 11 bytes each with their zero, make a list of 33000 bytes,
  // about twice the largest size tried above.
  const uninstaller::ScriptIni ini(platform, path);
  std::vector<std::string> keys;
  ini.ReadSection("Files", keys);
  ASSERT_EQ(keys.size(), 3000u);
  // The last key arriving intact shows that the long list was neither cut short nor reordered at
  // its end.
  EXPECT_EQ(keys.back(), "Entry02999");
  EXPECT_EQ(ini.ReadString("Files", keys.back(), ""), "C:\\App\\file02999.dat");
  // The default is true, so a false result can only come from a value read out of the script.
  EXPECT_FALSE(ini.ReadBool("General", "Admin", true));
  ::DeleteFileA(path.c_str());
}

}  // namespace
