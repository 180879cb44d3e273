/*
 * Tests ApplyEnvironmentEntry, which reads an entry as a letter followed by a variable name and,
 * after the first "*?", a text. "W" writes the text, "D" deletes the variable, and "U" removes one
 * ";"-separated element from its list. The user's admin rights choose the machine or the user key,
 * and the script's x64 flag chooses the registry view. Each entry opens that key exactly once.
 * Messages are pumped once after the key opens, and failures are swallowed. The fixture plays a
 * non-admin user with a 32-bit script, so everything happens on the user key in the default view.
 */
#include "environment_entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

using View = fake::FakeSystem::View;

constexpr char kUserKey[] = "HKEY_CURRENT_USER\\Environment";
constexpr char kMachineKey[] =
    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A user without administrator rights on a 32-bit script: the user's key in the default view.
class EnvironmentTest : public ::testing::Test {
 protected:
  // The key must exist, since an entry whose key cannot be opened changes nothing.
  void SetUp() override { system_.AddRegistryKey(View::Default, kUserKey); }
  // Every key an entry opened must be closed again, whatever the entry did.
  void TearDown() override { EXPECT_EQ(system_.registryKeysHeld, 0) << "a key was left open"; }

  void Apply(const std::string& entry) { ApplyEnvironmentEntry(system_, state_, entry); }
  // Type 1 is a plain string here and 2 an expandable one, as the tests below use them.
  void Set(const std::string& name, const std::string& text, std::uint32_t type = 1) {
    system_.SetRegistryText(View::Default, kUserKey, name, text, type);
  }
  std::optional<std::string> Text(const std::string& name) const {
    return system_.RegistryTextOf(View::Default, kUserKey, name);
  }
  std::uint32_t Type(const std::string& name) const {
    // Only for a value that exists: the result is dereferenced unchecked.
    return system_.RegistryValueOf(View::Default, kUserKey, name)->type;
  }

  fake::FakeSystem system_;
  UninstallerState state_;
};

// Tidying happens once per entry: at most one leading ";", the first ";;" and a trailing ";" go,
// so further leftovers stay. The part is compared case-sensitively and must match whole elements;
// it may itself span several elements. For example, "X;C:\App;Y" less "C:\App;Y" gives "X".
TEST_F(EnvironmentTest, RemovingAPartTidiesTheListOnceAndWritesItBack) {
  struct Row {
    const char* before;
    const char* part;
    const char* after;
  } rows[] = {
      {"C:\\A;C:\\App;C:\\B", "C:\\App", "C:\\A;C:\\B"},
      {"C:\\App;C:\\B", "C:\\App", "C:\\B"},
      {"C:\\A;C:\\App", "C:\\App", "C:\\A"},
      {"C:\\App", "C:\\App", ""},  // the variable stays, empty
      {"C:\\App;", "C:\\App", ""},
      {";A;;B;", "absent", "A;B"},                                // tidied all the same
      {";;A", "absent", ";A"},                                    // only one leading ";" goes
      {"A;;B;P;C", "P", "A;B;;C"},                                // only the first ";;" is reduced
      {"C:\\A;C:\\App;C:\\B", "c:\\app", "C:\\A;C:\\App;C:\\B"},  // case counts
      {"C:\\A;;C:\\B", "", "C:\\A;C:\\B"},                        // an empty part
      // Only whole elements are removed: never a piece of a longer one.
      {"C:\\App\\bin;C:\\App", "C:\\App", "C:\\App\\bin"},
      {"C:\\App2", "C:\\App", "C:\\App2"},
      {"X;C:\\App;Y", "C:\\App;Y", "X"},
      {"C:\\A;C:\\App", ";C:\\App", "C:\\A"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.before) + " less " + row.part);
    // The same variable is reset for each row.
    Set("Path", row.before);
    Apply(std::string("UPath*?") + row.part);
    EXPECT_EQ(Text("Path"), row.after);
    EXPECT_EQ(Type("Path"), 1u);
  }
  // One pump per applied entry, with no exception in the table.
  EXPECT_EQ(system_.pumps, static_cast<int>(std::size(rows)));
}

TEST_F(EnvironmentTest, APartCanHoldTheSeparatorAndAVariableNameMatchesInAnyCase) {
  Set("Path", "C:\\A;C:\\B*?C;C:\\D");
  // The name "Upath" still finds "Path". Only the first "*?" splits name from part, so the part
  // "C:\B*?C" is one element.
  Apply("Upath*?C:\\B*?C");
  EXPECT_EQ(Text("Path"), "C:\\A;C:\\D");
}

// Type 2 is written back as type 2, with "%SystemRoot%" left as it stands.
TEST_F(EnvironmentTest, AnExpandableListStaysExpandableAndUnexpanded) {
  Set("Path", "%SystemRoot%\\system32;C:\\App", 2);
  Apply("UPath*?C:\\App");
  EXPECT_EQ(Text("Path"), "%SystemRoot%\\system32");
  EXPECT_EQ(Type("Path"), 2u);
}

// Number and binary values are not treated as lists and stay unwritten. Binary with no data reads
// as the empty text and is written back.
TEST_F(EnvironmentTest, AVariableThatHoldsNoTextIsLeftAsItWas) {
  struct Row {
    const char* what;
    std::uint32_t type;
    std::string data;
    std::optional<std::string> written;  // the text written back, if any
  } rows[] = {
      {"a number", 4, std::string("\x07\0\0\0", 4), std::nullopt},
      {"binary data", 3, "ab", std::nullopt},
      {"binary without data", 3, "", ""},  // reads as the empty text
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    system_.SetRegistryValue(View::Default, kUserKey, "Odd", row.type, row.data);
    // Calls and pumps are cleared so each row counts only its own entry.
    system_.calls.clear();
    system_.pumps = 0;
    Apply("UOdd*?x");
    EXPECT_EQ(system_.CallsStartingWith({"RegSetValueExA"}).size(), row.written ? 1u : 0u);
    if (row.written) {
      EXPECT_EQ(Text("Odd"), *row.written);
    } else {
      EXPECT_EQ(system_.RegistryValueOf(View::Default, kUserKey, "Odd")->data, row.data);
    }
    EXPECT_EQ(system_.pumps, 1);
  }
}

// Only the upper-case letters act. "W" always writes type 1. A "D" name is the whole rest of the
// entry, "*?" included, and a lone "D" deletes the unnamed value. Without a "*?", neither "W" nor
// "U" changes anything.
TEST_F(EnvironmentTest, WriteDeleteAndTheLettersThatDoNothing) {
  struct Row {
    const char* entry;
    const char* name;
    std::optional<std::string> text;  // the variable afterwards; nothing: absent
    std::uint32_t type;
  } rows[] = {
      {"WNewVar*?value", "NewVar", "value", 1},
      {"WPath*?C:\\New", "Path", "C:\\New", 1},  // an expandable variable becomes plain
      {"WEmpty*?", "Empty", "", 1},
      {"WTwo*?a*?b", "Two", "a*?b", 1},
      {"DOld", "Old", std::nullopt, 0},
      {"DMissing", "Missing", std::nullopt, 0},
      {"D", "", std::nullopt, 0},  // the key's unnamed value
      {"DA*?B", "A*?B", std::nullopt, 0},
      // Nothing changes for these.
      {"wPath*?x", "Path", "%P%;C:\\A", 2},
      {"dOld", "Old", "old", 1},
      {"uPath*?C:\\A", "Path", "%P%;C:\\A", 2},
      {"XPath*?x", "Path", "%P%;C:\\A", 2},
      {"", "Path", "%P%;C:\\A", 2},
      // Without "*?" there is no name to write to.
      {"WNoSeparator", "", "unnamed", 1},
      {"UPath", "Path", "%P%;C:\\A", 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    // A fresh fake for each row, with SetUp run again to recreate the key. The state stays shared
    // across rows.
    system_ = fake::FakeSystem();
    SetUp();
    Set("Path", "%P%;C:\\A", 2);
    Set("Old", "old");
    Set("", "unnamed");
    Set("A*?B", "x");
    Apply(row.entry);
    EXPECT_EQ(Text(row.name), row.text);
    if (row.text) {
      EXPECT_EQ(Type(row.name), row.type);
    }
    // The key is opened and closed and messages pumped, whatever the letter.
    EXPECT_EQ(system_.CallsStartingWith({"RegOpenKeyExA"}).size(), 1u);
    EXPECT_EQ(system_.pumps, 1);
  }
}

// Admin rights choose the machine key and x64 chooses the 64-bit view. The access mask for x64 is
// the default one plus 0x100.
TEST(EnvironmentKey, TheRightsChooseTheKeyAndTheScriptTheView) {
  struct Row {
    bool admin;
    bool x64;
    const char* key;
    View view;
    const char* mask;
  } rows[] = {
      {true, false, kMachineKey, View::Default, "0xF003F"},
      {true, true, kMachineKey, View::Bit64, "0xF013F"},
      {false, false, kUserKey, View::Default, "0xF003F"},
      {false, true, kUserKey, View::Bit64, "0xF013F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.key) + (row.x64 ? " 64" : " default"));
    fake::FakeSystem system;
    // The variable exists in all four places, so exactly the chosen one losing it proves the
    // choice.
    for (const char* key : {kMachineKey, kUserKey}) {
      for (View view : {View::Default, View::Bit64}) {
        system.SetRegistryText(view, key, "VAR", "x");
      }
    }
    UninstallerState state;
    state.IsAdminUser = row.admin;
    state.IsX64 = row.x64;
    ApplyEnvironmentEntry(system, state, "DVAR");
    for (const char* key : {kMachineKey, kUserKey}) {
      for (View view : {View::Default, View::Bit64}) {
        const bool chosen = key == row.key && view == row.view;
        EXPECT_EQ(system.RegistryTextOf(view, key, "VAR").has_value(), !chosen);
      }
    }
    // substr(14) drops "RegOpenKeyExA " and the expected text drops the root key's name, leaving
    // the subkey path and the mask.
    EXPECT_EQ(system.CallsStartingWith({"RegOpenKeyExA"}).at(0).substr(14),
              std::string(row.key).substr(std::string(row.key).find('\\') + 1) + " " + row.mask);
  }
}

// An admin's machine key is missing or denied. The user key is never tried instead, so its
// variable keeps "x", each entry opens just once, and nothing is pumped.
TEST(EnvironmentKey, AKeyThatCannotBeOpenedChangesNothingAndTheOtherIsNotTried) {
  for (const bool denied : {false, true}) {
    SCOPED_TRACE(denied ? "denied" : "missing");
    fake::FakeSystem system;
    system.SetRegistryText(View::Default, kUserKey, "VAR", "x");
    if (denied) system.AddRegistryKey(View::Default, kMachineKey).denied = true;
    UninstallerState state;
    state.IsAdminUser = true;
    ApplyEnvironmentEntry(system, state, "DVAR");
    ApplyEnvironmentEntry(system, state, "WVAR*?y");
    EXPECT_EQ(system.RegistryTextOf(View::Default, kUserKey, "VAR"), "x");
    EXPECT_EQ(system.CallsStartingWith({"RegOpenKeyExA"}).size(), 2u);
    EXPECT_EQ(system.pumps, 0);
  }
}

// A failed write throws nothing and changes nothing, yet messages are still pumped and TearDown
// still finds the key closed.
TEST_F(EnvironmentTest, AWriteThatFailsIsSwallowedAndTheKeyStillClosed) {
  Set("Path", "C:\\A;C:\\App");
  system_.AddRegistryKey(View::Default, kUserKey).writeFails = true;
  EXPECT_NO_THROW(Apply("UPath*?C:\\App"));
  EXPECT_NO_THROW(Apply("WOther*?x"));
  EXPECT_EQ(Text("Path"), "C:\\A;C:\\App");
  EXPECT_EQ(Text("Other"), std::nullopt);
  EXPECT_EQ(system_.pumps, 2);
}

// Each entry reads the list as the previous one left it.
TEST_F(EnvironmentTest, TwoEntriesForOneVariableRemoveOnePartEach) {
  Set("Path", "C:\\A;C:\\B;C:\\C");
  Apply("UPath*?C:\\A");
  Apply("UPath*?C:\\C");
  EXPECT_EQ(Text("Path"), "C:\\B");
}

}  // namespace
}  // namespace uninstaller
