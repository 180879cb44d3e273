/*
 * Tests deleting registry values and keys named by uninstall entries, on a fake registry with a
 * default view and a 64-bit view. An entry starts with one view-code character, then a root name,
 * a backslash and a key path; a value entry adds "*?" and the value name. DeleteRegistryValueEntry
 * and DeleteRegistryKeyEntry parse that, open the key, and remove the value or the whole key tree.
 * They pump messages once for each entry that parses and not at all for one that doesn't. The
 * fixtures check afterwards that no key handle was left open.
 */
#include "registry_entries.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_system.h"
#include "registry_accessor.h"

namespace uninstaller {
namespace {

using View = fake::FakeSystem::View;

class RegistryEntryTest : public ::testing::Test {
 protected:
  void Value(const std::string& entry) { DeleteRegistryValueEntry(system_, state_, entry); }
  void Key(const std::string& entry) { DeleteRegistryKeyEntry(system_, state_, entry); }
  // True when the value still exists in that view.
  bool Has(View view, const std::string& path, const std::string& name) const {
    return system_.RegistryValueOf(view, path, name).has_value();
  }

  // The fake counts open keys, and one left open fails the test.
  void TearDown() override { EXPECT_EQ(system_.registryKeysHeld, 0) << "a key was left open"; }

  fake::FakeSystem system_;
  UninstallerState state_;
};

TEST_F(RegistryEntryTest, TheViewCodeChoosesTheViewOfTheValue) {
  const std::string app = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App";
  // '6' always picks the 64-bit view, and 'D' picks it only when IsX64 is set. Any other code,
  // lower-case d included, picks the default view.
  struct Row {
    char code;
    bool x64;
    std::optional<View> deletedIn;  // the other view keeps its value
    const char* mask;
  } rows[] = {
      {'6', false, View::Bit64, "0xF013F"},   {'D', true, View::Bit64, "0xF013F"},
      {'D', false, View::Default, "0xF003F"}, {'3', true, View::Default, "0xF003F"},
      {'d', true, View::Default, "0xF003F"},  {'X', true, View::Default, "0xF003F"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.code) + (row.x64 ? " with x64" : ""));
    system_ = fake::FakeSystem();
    system_.SetRegistryText(View::Default, app, "InstallPath", "C:\\App32");
    system_.SetRegistryText(View::Bit64, app, "InstallPath", "C:\\App64");
    state_.IsX64 = row.x64;

    // The code is the entry's first character, so the root name follows straight after it.
    Value(row.code + std::string("HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\App*?InstallPath"));

    EXPECT_EQ(Has(View::Default, app, "InstallPath"), row.deletedIn != View::Default);
    EXPECT_EQ(Has(View::Bit64, app, "InstallPath"), row.deletedIn != View::Bit64);
    // The 64-bit view opens with 0xF013F and the default view with 0xF003F; the masks differ only
    // by 0x100, the bit that selects the view.
    EXPECT_EQ(
        system_.CallsStartingWith({"RegOpenKeyExA"}),
        (std::vector<std::string>{"RegOpenKeyExA SOFTWARE\\Vendor\\App " + std::string(row.mask)}));
    // One pump for the one parsed entry.
    EXPECT_EQ(system_.pumps, 1);
  }
}

TEST_F(RegistryEntryTest, OnlyTheFourRootNamesInAnyCaseAreAccepted) {
  const char* roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                         "HKEY_USERS"};
  struct Row {
    const char* entry;
    const char* deletedUnder;  // null: the entry is skipped without a pump
  } rows[] = {
      {"3HKEY_CLASSES_ROOT\\Software\\A*?v", "HKEY_CLASSES_ROOT"},
      {"3HKEY_CURRENT_USER\\Software\\A*?v", "HKEY_CURRENT_USER"},
      {"3hkey_local_machine\\Software\\A*?v", "HKEY_LOCAL_MACHINE"},
      {"3Hkey_Users\\Software\\A*?v", "HKEY_USERS"},
      // No view code: the H is taken for one, and "KEY_CURRENT_USER" names no root.
      {"HKEY_CURRENT_USER\\Software\\A*?v", nullptr},
      {"3HKCU\\Software\\A*?v", nullptr},
      {"3HKEY_CURRENT_CONFIG\\Software\\A*?v", nullptr},
      {"3HKEY_PERFORMANCE_DATA\\Software\\A*?v", nullptr},
      {"3 HKEY_CURRENT_USER\\Software\\A*?v", nullptr},
      {"3HKEY_CURRENT_USER \\Software\\A*?v", nullptr},
      {"\\HKEY_CURRENT_USER\\Software\\A*?v", nullptr},
      {"3HKEY_CURRENT_USER", nullptr},
      {"", nullptr},
      // No "*?" after the backslash: no value name can be told apart.
      {"3HKEY_CURRENT_USER\\Software\\A", nullptr},
  };
  // Root names match in any case, but only in full and with nothing around them. A skipped entry
  // neither opens a key nor pumps.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    system_ = fake::FakeSystem();
    for (const char* root : roots) {
      system_.SetRegistryText(View::Default, std::string(root) + "\\Software\\A", "v", "x");
    }
    Value(row.entry);
    for (const char* root : roots) {
      // Only the root the row names may lose its value; the other three keep theirs.
      const bool deleted = row.deletedUnder != nullptr && std::string(row.deletedUnder) == root;
      EXPECT_EQ(Has(View::Default, std::string(root) + "\\Software\\A", "v"), !deleted) << root;
    }
    EXPECT_EQ(system_.pumps, row.deletedUnder != nullptr ? 1 : 0);
    if (row.deletedUnder == nullptr) {
      EXPECT_TRUE(system_.CallsStartingWith({"RegOpenKeyExA"}).empty());
    }
  }
}

TEST_F(RegistryEntryTest, KeyPathAndValueNameAreCutAtTheFirstSeparatorAfterTheBackslash) {
  const std::string a = "HKEY_CURRENT_USER\\Software\\A";
  const std::string root = "HKEY_CURRENT_USER";
  // The key path ends at the first "*?" after the root's backslash, and all the rest is the value
  // name. So "odd*?name" is deleted whole while the value "odd" stays.
  struct Row {
    const char* entry;
    std::string path;  // of the one value deleted; empty: none
    std::string name;
  } rows[] = {
      {"3HKEY_CURRENT_USER\\Software\\A*?v", a, "v"},
      {"3HKEY_CURRENT_USER\\Software\\A*?", a, ""},  // the key's unnamed value
      {"3HKEY_CURRENT_USER\\Software\\A*?odd*?name", a, "odd*?name"},
      {"3HKEY_CURRENT_USER\\Software\\A*?V", a, "v"},          // names match in any case
      {"3HKEY_CURRENT_USER\\\\Software\\A*?v", a, "v"},        // two backslashes count as one
      {"3HKEY_CURRENT_USER\\*?RootValue", root, "RootValue"},  // the root key's own value
      {"3HKEY_CURRENT_USER\\Software\\Missing*?v", "", ""},
      {"3HKEY_CURRENT_USER\\Software\\A*?absent", "", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    system_ = fake::FakeSystem();
    // Four values under one key, the unnamed one included, let each row show exactly which one
    // went.
    for (const char* name : {"", "v", "odd*?name", "odd"}) {
      system_.SetRegistryText(View::Default, a, name, "x");
    }
    system_.SetRegistryText(View::Default, root, "RootValue", "x");

    Value(row.entry);

    for (const char* name : {"", "v", "odd*?name", "odd"}) {
      EXPECT_EQ(Has(View::Default, a, name), !(row.path == a && row.name == name)) << name;
    }
    EXPECT_EQ(Has(View::Default, root, "RootValue"), row.path != root);
    // A missing key or value leads to no delete call, yet the entry still pumps once, unlike an
    // entry that fails to parse.
    EXPECT_EQ(system_.CallsStartingWith({"RegDeleteValueA"}).size(), row.path.empty() ? 0u : 1u);
    EXPECT_EQ(system_.pumps, 1);
  }
}

TEST_F(RegistryEntryTest, AKeyThatCannotBeOpenedWithEveryRightKeepsItsValues) {
  system_.SetRegistryText(View::Default, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked", "v", "x");
  // The denied key refuses an open that asks for every right, so neither the value entry nor the
  // key entry changes anything; each still pumps.
  system_.AddRegistryKey(View::Default, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked").denied = true;
  Value("3HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked*?v");
  Key("3HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked");
  EXPECT_TRUE(Has(View::Default, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked", "v"));
  EXPECT_TRUE(system_.CallsStartingWith({"RegDeleteKeyExA"}).empty());
  EXPECT_EQ(system_.pumps, 2);
}

// A port that fails by throwing, to show that the guard holds and the key is still closed.
class ThrowingSystem : public fake::FakeSystem {
 public:
  std::int32_t RegQueryValueExA(RegKey, const std::string&, std::uint32_t&, std::string*,
                                std::uint32_t&) override {
    // Throwing from the value query shows where the entry reads the value before deleting it.
    throw std::runtime_error("registry gone");
  }
};

TEST(RegistryEntryGuard, AnExceptionInsideIsSwallowedTheKeyClosedAndMessagesPumped) {
  ThrowingSystem system;
  UninstallerState state;
  system.SetRegistryText(View::Default, "HKEY_CURRENT_USER\\Software\\A", "v", "x");
  // The exception stays inside the entry, and the key is still closed and the closing pump still
  // runs.
  EXPECT_NO_THROW(DeleteRegistryValueEntry(system, state, "3HKEY_CURRENT_USER\\Software\\A*?v"));
  EXPECT_EQ(system.registryKeysHeld, 0);
  EXPECT_EQ(system.pumps, 1);
  // The value remains, so the throw came before any delete.
  EXPECT_TRUE(system.RegistryValueOf(View::Default, "HKEY_CURRENT_USER\\Software\\A", "v"));
}

class RegistryKeyTreeTest : public RegistryEntryTest {
 protected:
  // App holds A, with the chain A1 and A11 and a value, and B. Other is a sibling of App that must
  // survive.
  void SetUp() override {
    for (const char* path : {"Software\\Vendor\\App\\A\\A1\\A11", "Software\\Vendor\\App\\B",
                             "Software\\Vendor\\Other"}) {
      system_.AddRegistryKey(View::Default, std::string("HKEY_CURRENT_USER\\") + path);
    }
    system_.SetRegistryText(View::Default, "HKEY_CURRENT_USER\\Software\\Vendor\\App\\A", "v", "x");
  }
  std::vector<std::string> Keys() const { return system_.RegistryKeyPaths(View::Default); }
};

TEST_F(RegistryKeyTreeTest, EveryLevelGoesDeepestFirstAndHighestIndexFirst) {
  Key("3HKEY_CURRENT_USER\\Software\\Vendor\\App");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software",
                                              "HKEY_CURRENT_USER\\Software\\Vendor",
                                              "HKEY_CURRENT_USER\\Software\\Vendor\\Other"}));
  // Subkeys go before their parent, and at each level the last index goes first, so B goes before
  // A. Going from the highest index means a deletion does not shift the indices still to be
  // visited. Children are deleted by their own name under the opened parent, and only the named
  // key is deleted by its path from the root, with view flags 0x0 in the default view.
  EXPECT_EQ(system_.CallsStartingWith({"RegDeleteKeyExA"}),
            (std::vector<std::string>{"RegDeleteKeyExA B 0x0", "RegDeleteKeyExA A11 0x0",
                                      "RegDeleteKeyExA A1 0x0", "RegDeleteKeyExA A 0x0",
                                      "RegDeleteKeyExA Software\\Vendor\\App 0x0"}));
  EXPECT_EQ(system_.pumps, 1);
}

TEST_F(RegistryKeyTreeTest, AKeyThatCannotGoKeepsItsParentsUpToTheNamedKey) {
  // With A1 undeletable, A11 and B still go, but A1 and every key above it up to App remain,
  // because each of them keeps a child.
  system_.AddRegistryKey(View::Default, "HKEY_CURRENT_USER\\Software\\Vendor\\App\\A\\A1")
      .undeletable = true;
  Key("3HKEY_CURRENT_USER\\Software\\Vendor\\App");
  EXPECT_EQ(Keys(), (std::vector<std::string>{"HKEY_CURRENT_USER", "HKEY_CURRENT_USER\\Software",
                                              "HKEY_CURRENT_USER\\Software\\Vendor",
                                              "HKEY_CURRENT_USER\\Software\\Vendor\\App",
                                              "HKEY_CURRENT_USER\\Software\\Vendor\\App\\A",
                                              "HKEY_CURRENT_USER\\Software\\Vendor\\App\\A\\A1",
                                              "HKEY_CURRENT_USER\\Software\\Vendor\\Other"}));
}

TEST_F(RegistryKeyTreeTest, ARootKeyIsNeverDeletedNorEmptied) {
  const std::vector<std::string> before = Keys();
  // A path that is empty or only backslashes names the root itself; such entries make no registry
  // call and no pump.
  for (const char* entry :
       {"3HKEY_CURRENT_USER\\", "3HKEY_CURRENT_USER\\\\", "6HKEY_CURRENT_USER\\\\\\"}) {
    SCOPED_TRACE(entry);
    Key(entry);
  }
  EXPECT_EQ(Keys(), before);
  EXPECT_TRUE(system_.CallsStartingWith({"Reg"}).empty());
  EXPECT_EQ(system_.pumps, 0);

  // RegistryAccessor refuses the root too, returning false for an empty path and for a lone
  // backslash.
  RegistryAccessor registry(system_);
  registry.SetRootKey(kHkeyCurrentUser);
  EXPECT_FALSE(registry.DeleteKey(""));
  EXPECT_FALSE(registry.DeleteKey("\\"));
  EXPECT_EQ(Keys(), before);
}

TEST_F(RegistryKeyTreeTest, AKeyPathIsUsedWholeSeparatorAndCaseAsTheyStand) {
  // A key entry has no value part, so "*?v" stays in the key name and nothing matches. Case and a
  // doubled backslash make no difference, and Vendor stays in every row.
  struct Row {
    const char* entry;
    bool appGone;
  } rows[] = {
      {"3HKEY_CURRENT_USER\\Software\\Vendor\\App*?v", false},  // no key of that name
      {"3hkey_current_user\\SOFTWARE\\vendor\\app", true},
      {"3HKEY_CURRENT_USER\\\\Software\\Vendor\\App", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    system_ = fake::FakeSystem();
    SetUp();
    Key(row.entry);
    EXPECT_EQ(system_.HasRegistryKey(View::Default, "HKEY_CURRENT_USER\\Software\\Vendor\\App"),
              !row.appGone);
    EXPECT_TRUE(system_.HasRegistryKey(View::Default, "HKEY_CURRENT_USER\\Software\\Vendor"));
  }
}

TEST_F(RegistryEntryTest, AKeyIsDeletedOnlyInTheViewItsCodeNames) {
  const std::string both = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Both";
  const std::string only64 = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Only64";
  // Keys follow the same view codes as values, and each row deletes the tree in one view only. The
  // key found only in the 64-bit view survives a '3' entry even with IsX64 set.
  struct Row {
    std::string entry;
    bool x64;
    bool goneFromDefault;
    bool goneFromBit64;
  } rows[] = {
      {"6" + both, false, false, true}, {"D" + both, true, false, true},
      {"D" + both, false, true, false}, {"3" + both, true, true, false},
      {"d" + both, true, true, false},  {"3" + only64, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry + (row.x64 ? " with x64" : ""));
    system_ = fake::FakeSystem();
    system_.AddRegistryKey(View::Default, both + "\\Sub");
    system_.AddRegistryKey(View::Bit64, both + "\\Sub");
    system_.AddRegistryKey(View::Bit64, only64);
    state_.IsX64 = row.x64;
    Key(row.entry);
    EXPECT_EQ(system_.HasRegistryKey(View::Default, both), !row.goneFromDefault);
    EXPECT_EQ(system_.HasRegistryKey(View::Default, both + "\\Sub"), !row.goneFromDefault);
    EXPECT_EQ(system_.HasRegistryKey(View::Bit64, both), !row.goneFromBit64);
    EXPECT_EQ(system_.HasRegistryKey(View::Bit64, both + "\\Sub"), !row.goneFromBit64);
    EXPECT_TRUE(system_.HasRegistryKey(View::Bit64, only64));
  }
}

TEST_F(RegistryEntryTest, TheSameKeyEntryTwiceFindsNothingTheSecondTime) {
  system_.AddRegistryKey(View::Default, "HKEY_CURRENT_USER\\Software\\Gone\\Sub");
  Key("3HKEY_CURRENT_USER\\Software\\Gone");
  Key("3HKEY_CURRENT_USER\\Software\\Gone");
  EXPECT_FALSE(system_.HasRegistryKey(View::Default, "HKEY_CURRENT_USER\\Software\\Gone"));
  // The first entry deletes Sub and then Gone, two calls. The second finds no key and makes no
  // delete call, but it still pumps.
  EXPECT_EQ(system_.CallsStartingWith({"RegDeleteKeyExA"}).size(), 2u);  // only by the first
  EXPECT_EQ(system_.pumps, 2);
}

}  // namespace
}  // namespace uninstaller
