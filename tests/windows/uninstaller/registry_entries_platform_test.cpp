// The registry and environment entries on the platform's own registry: the port's registry
// operations, then the handlers on real keys in both views.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/win32/scoped_win.h"
#include "environment_entries.h"
#include "registry_entries.h"
#include "uninstaller_state.h"
#include "win32/win32_system.h"

namespace {

using common::win32::ScopedRegKey;
using uninstaller::RegKey;
using uninstaller::UninstallerState;
using uninstaller::win32::Win32System;

// A registry value as raw bytes plus its type; equality requires both to match.
struct Value {
  DWORD type;
  std::string data;  // as stored, a text's ending zero included
  bool operator==(const Value& other) const { return type == other.type && data == other.data; }
};

// Adds the ending zero that the registry stores with text, so Text("d") is {REG_SZ, "d\0"}, two
// bytes.
Value Text(const std::string& text, DWORD type = REG_SZ) { return {type, text + '\0'}; }

// Arranges and inspects keys with the platform's functions, apart from the port under test.
ScopedRegKey CreateKey(HKEY root, const std::string& path, REGSAM view = 0) {
  // Creates any missing keys along the path, in the given view; if creation fails, the key stays
  // null and the returned ScopedRegKey is not valid.
  HKEY key = nullptr;
  ::RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr, &key,
                    nullptr);
  return ScopedRegKey(key);
}

// Read access only; a missing key gives an invalid ScopedRegKey.
ScopedRegKey OpenKey(HKEY root, const std::string& path, REGSAM view = 0) {
  HKEY key = nullptr;
  ::RegOpenKeyExA(root, path.c_str(), 0, KEY_READ | view, &key);
  return ScopedRegKey(key);
}

bool KeyExists(HKEY root, const std::string& path, REGSAM view = 0) {
  // A key counts as existing exactly when it can be opened for reading in that view.
  return OpenKey(root, path, view).valid();
}

void SetValue(HKEY root, const std::string& path, const std::string& name, const Value& value,
              REGSAM view = 0) {
  // In gtest, a failed assertion inside a void helper returns from the helper alone; the calling
  // test keeps running, but it is marked as failed.
  const ScopedRegKey key = CreateKey(root, path, view);
  ASSERT_TRUE(key.valid()) << path;
  ASSERT_EQ(::RegSetValueExA(key.get(), name.c_str(), 0, value.type,
                             reinterpret_cast<const BYTE*>(value.data.data()),
                             static_cast<DWORD>(value.data.size())),
            ERROR_SUCCESS);
}

// Always reads in the default view. Returns nullopt when either the key or the value is missing.
std::optional<Value> GetValue(HKEY root, const std::string& path, const std::string& name) {
  const ScopedRegKey key = OpenKey(root, path);
  DWORD type = 0;
  DWORD size = 0;
  // The first query, with no buffer, reports only the type and the size needed.
  if (!key.valid() || ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
                          ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::string data(size, '\0');
  ::RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data[0]),
                     &size);
  // Trims the string to the size the second query actually reports.
  data.resize(size);
  return Value{type, data};
}

// An invalid key makes the first RegEnumValueA call fail, so the result is an empty set.
std::set<std::string> ValueNames(HKEY root, const std::string& path) {
  std::set<std::string> names;
  const ScopedRegKey key = OpenKey(root, path);
  char name[256];
  // RegEnumValueA replaces `length` with the length of the name it returned, so it is reset to the
  // full buffer before every call.
  DWORD length = sizeof name;
  for (DWORD i = 0; ::RegEnumValueA(key.get(), i, name, &length, nullptr, nullptr, nullptr,
                                    nullptr) == ERROR_SUCCESS;
       ++i, length = sizeof name) {
    names.insert(name);
  }
  return names;
}

void DeleteTree(HKEY root, const std::string& parent, const std::string& name, REGSAM view = 0) {
  HKEY key = nullptr;
  // A parent that cannot be opened means there is nothing to remove.
  if (::RegOpenKeyExA(root, parent.c_str(), 0, KEY_ALL_ACCESS | view, &key) != ERROR_SUCCESS) {
    return;
  }
  // Closes the parent key whenever the function returns.
  const ScopedRegKey owner(key);
  ::RegDeleteTreeA(key, name.c_str());
  ::RegDeleteKeyExA(key, name.c_str(), view, 0);
}

// A test key of this process's own under HKCU\Software, in both views, gone at the end.
class RegistryTest : public ::testing::Test {
 protected:
  // Clearing before the test as well as after means a key left by an aborted run with the same
  // name cannot affect the outcome.
  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }

  void Remove() {
    // Covers all four combinations of root and view; combinations that cannot be opened are
    // skipped silently inside DeleteTree.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
        DeleteTree(root, "Software", name_, view);
      }
    }
  }

  Win32System system_;
  UninstallerState state_;
  // The process id keeps runs in parallel processes from sharing a key.
  const std::string name_ = "DunvelloEntryTest-" + std::to_string(::GetCurrentProcessId());
  const std::string key_ = "Software\\" + name_;
};

// --- The port's registry operations.

TEST(RegistryPort, RootKeysAreTheSystemsOwn) {
  // The port's root constants have to be the platform's HKEY values, reinterpreted as RegKey.
  const std::pair<RegKey, HKEY> roots[] = {{uninstaller::kHkeyClassesRoot, HKEY_CLASSES_ROOT},
                                           {uninstaller::kHkeyCurrentUser, HKEY_CURRENT_USER},
                                           {uninstaller::kHkeyLocalMachine, HKEY_LOCAL_MACHINE},
                                           {uninstaller::kHkeyUsers, HKEY_USERS}};
  for (const auto& [ours, windows] : roots) EXPECT_EQ(ours, reinterpret_cast<RegKey>(windows));
}

TEST_F(RegistryTest, PortReadsWritesAndDeletesValuesAsStored) {
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, key_).valid());
  RegKey key = 0;
  ASSERT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyCurrentUser, key_, KEY_ALL_ACCESS, key), 0);
  ASSERT_NE(key, 0u);

  // Seven bytes: the six characters of C:\App followed by the ending zero, written exactly as
  // given.
  ASSERT_EQ(system_.RegSetValueExA(key, "Path", REG_EXPAND_SZ, std::string("C:\\App\0", 7)), 0);
  // Reading back as "path" works because value names are matched without regard to case.
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, key_, "path"), Text("C:\\App", REG_EXPAND_SZ));

  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // A null data pointer asks only for the type and size, which is how callers size their buffer.
  EXPECT_EQ(system_.RegQueryValueExA(key, "PATH", type, nullptr, size), 0) << "type and size only";
  EXPECT_EQ(type, static_cast<std::uint32_t>(REG_EXPAND_SZ));
  EXPECT_EQ(size, 7u);

  std::string data = "unchanged";
  std::uint32_t small = 3;
  // A buffer of 3 is too small for 7 bytes; the port reports ERROR_MORE_DATA, sets the needed size
  // and leaves the data untouched.
  EXPECT_EQ(system_.RegQueryValueExA(key, "Path", type, &data, small), ERROR_MORE_DATA);
  EXPECT_EQ(small, 7u) << "the size it needs";
  EXPECT_EQ(data, "unchanged");
  EXPECT_EQ(system_.RegQueryValueExA(key, "Path", type, &data, size), 0);
  EXPECT_EQ(data, std::string("C:\\App\0", 7));

  // An empty name is the key's unnamed value.
  ASSERT_EQ(system_.RegSetValueExA(key, "", REG_SZ, std::string("d\0", 2)), 0);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, key_, ""), Text("d"));

  EXPECT_EQ(system_.RegDeleteValueA(key, "Path"), 0);
  // Once the value is deleted, a query reports ERROR_FILE_NOT_FOUND, and so does a second delete.
  EXPECT_EQ(system_.RegQueryValueExA(key, "Path", type, nullptr, size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(system_.RegDeleteValueA(key, "Path"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(system_.RegCloseKey(key), 0);
}

TEST_F(RegistryTest, PortOpensOnlyKeysThatExist) {
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, key_).valid());
  // A nonzero starting value shows that a failed open resets the handle to zero.
  RegKey key = 0xBAD;
  EXPECT_EQ(
      system_.RegOpenKeyExA(uninstaller::kHkeyCurrentUser, key_ + "\\Missing", KEY_ALL_ACCESS, key),
      ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, 0u);
  // The open must not create the key it fails to find.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Missing")) << "nothing created";

  RegKey parent = 0;
  ASSERT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyCurrentUser, key_, KEY_ALL_ACCESS, parent), 0);
  RegKey again = 0;
  // An empty subkey opens the parent key itself again, as a new handle that writes land through.
  ASSERT_EQ(system_.RegOpenKeyExA(parent, "", KEY_ALL_ACCESS, again), 0) << "the key itself";
  ASSERT_EQ(system_.RegSetValueExA(again, "Seen", REG_SZ, std::string("1\0", 2)), 0);
  EXPECT_EQ(GetValue(HKEY_CURRENT_USER, key_, "Seen"), Text("1"));
  system_.RegCloseKey(again);
  system_.RegCloseKey(parent);

  RegKey root = 0;
  // An empty path also opens a root key.
  EXPECT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyCurrentUser, "", KEY_ALL_ACCESS, root), 0);
  system_.RegCloseKey(root);
}

TEST_F(RegistryTest, PortListsSubkeysAndDeletesOnlyLeaves) {
  // This gives three direct subkeys; "deep" sits under "ccc" and is not counted.
  for (const char* sub : {"b", "alpha", "ccc\\deep"}) {
    ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, key_ + "\\" + sub).valid());
  }
  RegKey key = 0;
  ASSERT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyCurrentUser, key_, KEY_ALL_ACCESS, key), 0);
  std::uint32_t count = 0;
  std::uint32_t longest = 0;
  ASSERT_EQ(system_.RegQueryInfoKeyA(key, count, longest), 0);
  EXPECT_EQ(count, 3u);
  // The longest name is "alpha", at 5 characters.
  EXPECT_EQ(longest, 5u) << "without the ending zero";

  std::set<std::string> names;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string name;
    // One extra character leaves room for the ending zero.
    ASSERT_EQ(system_.RegEnumKeyExA(key, i, longest + 1, name), 0);
    names.insert(name);
  }
  EXPECT_EQ(names, (std::set<std::string>{"alpha", "b", "ccc"}));
  std::string name = "unchanged";
  // An index equal to the count is past the end: the call reports ERROR_NO_MORE_ITEMS and leaves
  // the name as it was.
  EXPECT_EQ(system_.RegEnumKeyExA(key, count, longest + 1, name), ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(name, "unchanged");

  // RegDeleteKeyExA refuses a key that still has a subkey, so trees have to be removed leaf first.
  EXPECT_NE(system_.RegDeleteKeyExA(key, "ccc", 0), 0) << "a key with a subkey stays";
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\ccc"));
  // A path with a backslash removes the leaf below the opened key.
  EXPECT_EQ(system_.RegDeleteKeyExA(key, "ccc\\deep", 0), 0);
  EXPECT_EQ(system_.RegDeleteKeyExA(key, "ccc", 0), 0);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + "\\ccc"));
  system_.RegCloseKey(key);
}

TEST_F(RegistryTest, PortKeepsTheViewsApart) {
  ASSERT_TRUE(CreateKey(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY).valid());
  // This precondition holds on the platform; without it, the checks below would say nothing about
  // views.
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_64KEY))
      << "the platform keeps the machine's software keys apart by view";

  RegKey key = 0;
  EXPECT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyLocalMachine, key_,
                                  KEY_ALL_ACCESS | KEY_WOW64_64KEY, key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(system_.RegOpenKeyExA(uninstaller::kHkeyLocalMachine, key_,
                                  KEY_ALL_ACCESS | KEY_WOW64_32KEY, key),
            0);
  system_.RegCloseKey(key);

  // A delete in the wrong view fails, and the copy in the 32-bit view survives it.
  EXPECT_NE(system_.RegDeleteKeyExA(uninstaller::kHkeyLocalMachine, key_, KEY_WOW64_64KEY), 0);
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY));
  EXPECT_EQ(system_.RegDeleteKeyExA(uninstaller::kHkeyLocalMachine, key_, KEY_WOW64_32KEY), 0);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key_, KEY_WOW64_32KEY));
}

// --- The handlers.

TEST_F(RegistryTest, ValueEntriesDeleteTheNamedValueOnly) {
  const std::string app = key_ + "\\App";
  // Includes the unnamed value and a name that contains the "*?" separator.
  for (const char* name : {"InstallPath", "", "Odd*?Name", "Keep", "Other"}) {
    SetValue(HKEY_CURRENT_USER, app, name, Text("x"));
  }
  const std::string user = "HKEY_CURRENT_USER\\" + key_ + "\\App";
  // The rows build on each other: each `left` is what remains after that row and all rows before
  // it.
  struct Row {
    std::string entry;
    std::set<std::string> left;
  } rows[] = {
      {"3" + user + "*?InstallPath", {"", "Odd*?Name", "Keep", "Other"}},
      {"6hkey_current_user\\" + key_ + "\\App*?Odd*?Name", {"", "Keep", "Other"}},
      {"DHkey_Current_User\\\\" + key_ + "\\App*?", {"Keep", "Other"}},
      {"x" + user + "*?OTHER", {"Keep"}},
      {user + "*?Keep", {"Keep"}},  // no view code: "H" is taken for one, and no root matches
      {"3HKCU\\" + key_ + "\\App*?Keep", {"Keep"}},
      {"3" + user + "\\Missing*?Keep", {"Keep"}},
      {"3" + user + "*?Missing", {"Keep"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    uninstaller::DeleteRegistryValueEntry(system_, state_, row.entry);
    EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, app), row.left);
  }
}

TEST_F(RegistryTest, KeyEntryDeletesAWholeTreeAndNothingBeside) {
  for (const char* sub : {"App\\A\\B\\C", "App\\A\\B2", "App\\D", "App\\E\\F", "Keep\\G"}) {
    SetValue(HKEY_CURRENT_USER, key_ + "\\" + sub, "v", Text("1"));
  }
  // An unnamed value on the top key, so the tree goes even when its root key holds a value.
  SetValue(HKEY_CURRENT_USER, key_ + "\\App", "", Text("top"));
  const std::string entry = "3HKEY_CURRENT_USER\\" + key_ + "\\App";

  uninstaller::DeleteRegistryKeyEntry(system_, state_, entry);
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key_ + "\\App"));
  // A sibling of the removed tree, which has to survive.
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Keep\\G"));

  uninstaller::DeleteRegistryKeyEntry(system_, state_, entry);  // nothing left to find
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Keep\\G"));
}

TEST_F(RegistryTest, KeyEntriesThatNameARootAreRefused) {
  ASSERT_TRUE(CreateKey(HKEY_CURRENT_USER, key_ + "\\Canary").valid());
  // Each entry names only the root, with one to three backslashes and in both letter cases.
  // Accepting any of them would threaten every key under HKEY_CURRENT_USER, so Canary and
  // Environment stand witness.
  for (const char* entry : {"3HKEY_CURRENT_USER\\", "6HKEY_CURRENT_USER\\\\",
                            "DHKEY_CURRENT_USER\\\\\\", "3hkey_current_user\\"}) {
    SCOPED_TRACE(entry);
    uninstaller::DeleteRegistryKeyEntry(system_, state_, entry);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key_ + "\\Canary"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, "Environment"));
  }
}

TEST_F(RegistryTest, EntriesActInOneViewAndLeaveTheOtherAlone) {
  // This 64-bit program's own view is the 64-bit one, so "3" reaches the same key as "6" here; the
  // masks that tell them apart are pinned by the native tests. Each entry must remove the copy in
  // the 64-bit view and leave the one in the 32-bit view.
  const std::string app = key_ + "\\App";
  // True only when the key opens in that view and holds InstallPath.
  const auto hasValue = [&](REGSAM view) {
    const ScopedRegKey key = OpenKey(HKEY_LOCAL_MACHINE, app, view);
    return key.valid() && ::RegQueryValueExA(key.get(), "InstallPath", nullptr, nullptr, nullptr,
                                             nullptr) == ERROR_SUCCESS;
  };
  // Makes the handlers treat the machine as 64-bit.
  state_.IsX64 = true;
  // The copies are rebuilt in both views on every round, because the previous round removed the
  // 64-bit one.
  for (const char* code : {"6", "D", "3"}) {
    SCOPED_TRACE(code);
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
      SetValue(HKEY_LOCAL_MACHINE, app + "\\Sub", "v", Text("x"), view);
      SetValue(HKEY_LOCAL_MACHINE, app, "InstallPath", Text("x"), view);
    }
    const std::string entry = code + std::string("HKEY_LOCAL_MACHINE\\") + app;

    uninstaller::DeleteRegistryValueEntry(system_, state_, entry + "*?InstallPath");
    EXPECT_FALSE(hasValue(KEY_WOW64_64KEY));
    EXPECT_TRUE(hasValue(KEY_WOW64_32KEY));

    // Removes the App tree from the 64-bit view only; the 32-bit App, together with Sub and
    // InstallPath, is left in place.
    uninstaller::DeleteRegistryKeyEntry(system_, state_, entry);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, app, KEY_WOW64_64KEY));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, app + "\\Sub", KEY_WOW64_32KEY));
    EXPECT_TRUE(hasValue(KEY_WOW64_32KEY));
  }
}

// --- Environment entries: the user's key for a plain user, the machine's for an administrator.

class EnvironmentTest : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr const char* kUserKey = "Environment";
  static constexpr const char* kMachineKey =
      "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

  void SetUp() override { Remove(); }
  void TearDown() override { Remove(); }

  // Deletes only this suite's own value names and never the keys, since these are real environment
  // keys.
  void Remove() {
    for (auto [root, path] : {std::pair<HKEY, const char*>{HKEY_CURRENT_USER, kUserKey},
                              std::pair<HKEY, const char*>{HKEY_LOCAL_MACHINE, kMachineKey}}) {
      HKEY key = nullptr;
      // A key that cannot be opened with full access is skipped.
      if (::RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) continue;
      const ScopedRegKey owner(key);
      for (const char* name : {"DunvelloTestPath", "DunvelloTestNew", "DunvelloTestOld",
                               "DunvelloTestNumber", "DunvelloTestLower"}) {
        ::RegDeleteValueA(key, name);
      }
    }
  }

  Win32System system_;
  UninstallerState state_;
};

TEST_P(EnvironmentTest, EntriesChangeTheChosenKeyOnly) {
  // The parameter decides whether the handlers should work on the machine's key or the user's.
  state_.IsAdminUser = GetParam();
  const HKEY root = state_.IsAdminUser ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::string path = state_.IsAdminUser ? kMachineKey : kUserKey;
  // The other key holds copies of some names, to show that the handlers leave it alone.
  const HKEY otherRoot = state_.IsAdminUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const std::string otherPath = state_.IsAdminUser ? kUserKey : kMachineKey;

  SetValue(root, path, "DunvelloTestPath", Text("C:\\A;C:\\App;%SystemRoot%\\x", REG_EXPAND_SZ));
  SetValue(root, path, "DunvelloTestOld", Text("old"));
  SetValue(root, path, "DunvelloTestNumber", {REG_DWORD, std::string("\x05\0\0\0", 4)});
  SetValue(root, path, "DunvelloTestLower", Text("C:\\A;C:\\B"));
  for (const char* name : {"DunvelloTestPath", "DunvelloTestOld"}) {
    SetValue(otherRoot, otherPath, name, Text("C:\\App;other"));
  }

  // U removes one item from a semicolon list, W writes everything after the first "*?", and D
  // deletes. The lowercase "u" and "d" entries change nothing, as the unchanged DunvelloTestLower
  // below shows.
  for (const char* entry :
       {"UdunvelloTESTpath*?C:\\App", "WDunvelloTestNew*?C:\\New*?x", "DDunvelloTestOld",
        "UDunvelloTestNumber*?5", "uDunvelloTestLower*?C:\\B", "dDunvelloTestLower"}) {
    uninstaller::ApplyEnvironmentEntry(system_, state_, entry);
  }

  // The name matched without regard to case, only C:\App left the list, and the expandable type
  // was kept.
  EXPECT_EQ(GetValue(root, path, "DunvelloTestPath"), Text("C:\\A;%SystemRoot%\\x", REG_EXPAND_SZ));
  // The written text keeps its "*?" and is stored as REG_SZ.
  EXPECT_EQ(GetValue(root, path, "DunvelloTestNew"), Text("C:\\New*?x"));
  EXPECT_EQ(GetValue(root, path, "DunvelloTestOld"), std::nullopt);
  EXPECT_EQ(GetValue(root, path, "DunvelloTestNumber"),
            (Value{REG_DWORD, std::string("\x05\0\0\0", 4)}))
      << "a value that holds no text is left alone";
  EXPECT_EQ(GetValue(root, path, "DunvelloTestLower"), Text("C:\\A;C:\\B"));

  for (const char* name : {"DunvelloTestPath", "DunvelloTestOld"}) {
    EXPECT_EQ(GetValue(otherRoot, otherPath, name), Text("C:\\App;other")) << name;
  }
  // A W entry creates its value in the chosen key only.
  EXPECT_EQ(GetValue(otherRoot, otherPath, "DunvelloTestNew"), std::nullopt);
}

TEST_P(EnvironmentTest, TheSixtyFourBitViewFlagReachesTheSameKey) {
  state_.IsAdminUser = GetParam();
  state_.IsX64 = true;
  const HKEY root = state_.IsAdminUser ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  const std::string path = state_.IsAdminUser ? kMachineKey : kUserKey;
  // A W entry with an empty text writes an empty value, which is stored as a single zero byte.
  uninstaller::ApplyEnvironmentEntry(system_, state_, "WDunvelloTestNew*?");
  EXPECT_EQ(GetValue(root, path, "DunvelloTestNew"), Text(""));
}

// Runs each test twice, once as a plain user and once as an administrator, and names each run
// after its role.
INSTANTIATE_TEST_SUITE_P(UserAndAdministrator, EnvironmentTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Administrator" : "PlainUser";
                         });

}  // namespace
