/*
 * Tests the per-entry handlers for fonts, ActiveX servers, type libraries and INI values against
 * fake::FakeSystem. The fake records each system call as text in its call log, can be told to
 * fault on a named call, and counts message pumps and held resources. Each handler takes the
 * system, an UninstallerState and one entry's text, and the tests read the results back through
 * CallsStartingWith and the fake's fields. Table-driven tests rebuild the fake for each row so
 * that counts start at zero. The fault tests then run a second entry to show that the handler
 * returned normally and the next entry is still handled.
 */
#include "system_entries.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

// Each row names one entry and whether RemoveFontResourceA must be called for it. Only the exact
// path of a file that exists qualifies, and the handler pumps messages once whatever the outcome.
TEST(RemoveFontEntry, OnlyAnExistingFileIsRemovedAndMessagesArePumpedAlways) {
  struct Row {
    const char* entry;
    bool removed;
  } rows[] = {
      {"C:\\Windows\\Fonts\\app.ttf", true},
      {"C:\\Windows\\Fonts\\gone.ttf", false},
      {"C:\\Windows\\Fonts\\Folder.ttf", false},  // a folder does not count
      {"C:\\Windows\\Fonts\\app.ttf*?x", false},  // the whole text is the path
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    // A fresh fake per row keeps the call log, loadedFonts and the pump count of one row out of
    // the next.
    fake::FakeSystem system;
    system.AddFile("C:\\Windows\\Fonts\\app.ttf");
    system.AddFolder("C:\\Windows\\Fonts\\Folder.ttf");
    // A successful removal empties loadedFonts, which the check below ties to the row's removed
    // flag.
    system.loadedFonts = {"C:\\Windows\\Fonts\\app.ttf"};
    UninstallerState state;
    RemoveFontEntry(system, state, row.entry);
    // CallsStartingWith takes a list of prefixes and returns the matching log lines in order, so
    // its size counts the removal calls.
    EXPECT_EQ(system.CallsStartingWith({"RemoveFontResourceA"}).size(), row.removed ? 1u : 0u);
    EXPECT_EQ(system.loadedFonts.empty(), row.removed);
    EXPECT_TRUE(system.HasFile("C:\\Windows\\Fonts\\app.ttf"));  // the file itself stays
    EXPECT_EQ(system.pumps, 1);
  }
}

// Fixture for UnregisterActiveXEntry: the server DLL and a text file that is no library both
// exist, and libraries[kServer] gives the fake a loadable library whose fields a row can alter
// before the run.
class ActiveXTest : public ::testing::Test {
 protected:
  static constexpr char kServer[] = "C:\\App\\server.dll";
  void SetUp() override {
    system_.AddFile(kServer);
    system_.AddFile("C:\\App\\readme.txt");
    system_.libraries[kServer] = {};
  }
  void Run(const std::string& entry) { UnregisterActiveXEntry(system_, state_, entry); }
  // Server() goes through operator[], so it returns the same Library record that SetUp registered
  // and that the handler's loads act on.
  fake::FakeSystem::Library& Server() { return system_.libraries[kServer]; }

  fake::FakeSystem system_;
  UninstallerState state_;
};

// Row columns: what to alter in the server, how often its unregister export must be called, the
// load count left afterward (1 means the library was not freed) and the expected pumps.
TEST_F(ActiveXTest, TheExportIsCalledOnceAndTheLibraryFreedUnlessItsCodeFaulted) {
  struct Row {
    const char* what;
    std::string entry;
    void (*setUp)(fake::FakeSystem::Library&);
    int calls;
    int stillLoaded;
    int pumps;
  } rows[] = {
      {"unregisters", kServer, [](auto&) {}, 1, 0, 1},
      {"reports failure", kServer, [](auto& l) { l.unregisterResult = int32_t(0x80004005); }, 1, 0,
       1},
      {"faults in its export", kServer, [](auto& l) { l.unregisterFaults = true; }, 1, 1, 1},
      {"faults while loading", kServer, [](auto& l) { l.loadFaults = true; }, 0, 0, 1},
      {"faults while freed", kServer, [](auto& l) { l.freeFaults = true; }, 1, 1, 1},
      {"lacks the export", kServer, [](auto& l) { l.hasUnregister = false; }, 0, 1, 0},
      {"is no library", "C:\\App\\readme.txt", [](auto&) {}, 0, 0, 0},
      {"is missing", "C:\\App\\gone.dll", [](auto&) {}, 0, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // SetUp runs only once per TEST_F, so each row replaces the fake and calls SetUp again to get
    // an unaltered server; state_ is not reset between rows.
    system_ = fake::FakeSystem();
    SetUp();
    row.setUp(Server());
    // A fault injected into the library's load, export or free must never leave the handler as an
    // exception.
    EXPECT_NO_THROW(Run(row.entry));
    EXPECT_EQ(Server().unregisterCalls, row.calls);
    EXPECT_EQ(Server().loadCount, row.stillLoaded);
    EXPECT_EQ(system_.pumps, row.pumps);
    // Unregistering never deletes the server file itself.
    EXPECT_TRUE(system_.HasFile(kServer));
  }
}

// The first server faults inside its export and stays loaded. The second must still be loaded with
// LoadLibraryExA, unregistered once and freed.
TEST_F(ActiveXTest, AFaultingServerDoesNotStopTheNextEntry) {
  const std::string other = "C:\\App\\other.dll";
  system_.AddFile(other);
  system_.libraries[other] = {};
  Server().unregisterFaults = true;
  Run(kServer);
  Run(other);
  EXPECT_EQ(system_.libraries[other].unregisterCalls, 1);
  EXPECT_EQ(system_.libraries[other].loadCount, 0);
  EXPECT_EQ(system_.CallsStartingWith({"LoadLibrary"}),
            (std::vector<std::string>{"LoadLibraryExA C:\\App\\server.dll 8",
                                      "LoadLibraryExA C:\\App\\other.dll 8"}));
}

// The uninstaller runs from the temporary folder: a server's own DLLs must be looked for beside it.
// That search applies to a full path only; any other name is loaded as it stands.
TEST_F(ActiveXTest, AServerNamedByItsFullPathIsLoadedWithItsFolderSearchedFirst) {
  // Each row pairs an entry with the one load call logged for it.
  struct Row {
    std::string entry;
    std::string load;
  } rows[] = {
      {"C:\\App\\server.dll", "LoadLibraryExA C:\\App\\server.dll 8"},
      // The loader takes the server's folder for the search only from a backslash.
      {"d:/App/server.dll", "LoadLibraryExA d:\\App\\server.dll 8"},
      {"C:\\App/Sub/server.dll", "LoadLibraryExA C:\\App\\Sub\\server.dll 8"},
      {"//host/share/server.dll", "LoadLibraryExA \\\\host\\share\\server.dll 8"},
      {"\\\\host\\share\\server.dll", "LoadLibraryExA \\\\host\\share\\server.dll 8"},
      {"\\\\?\\C:\\App\\server.dll", "LoadLibraryExA \\\\?\\C:\\App\\server.dll 8"},
      {"server.dll", "LoadLibraryA server.dll"},
      {"App\\server.dll", "LoadLibraryA App\\server.dll"},
      {"..\\App\\server.dll", "LoadLibraryA ..\\App\\server.dll"},
      {"\\App\\server.dll", "LoadLibraryA \\App\\server.dll"},  // on the current drive
      {"C:server.dll", "LoadLibraryA C:server.dll"},          // in drive C's current folder
      {"1:\\server.dll", "LoadLibraryA 1:\\server.dll"},      // no drive letter
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    system_ = fake::FakeSystem();
    // Registering the file and library under the entry's own text lets every spelling resolve, so
    // the rows differ only in the load call chosen and the path passed.
    system_.AddFile(row.entry);
    system_.libraries[row.entry] = {};
    Run(row.entry);
    EXPECT_EQ(system_.CallsStartingWith({"LoadLibrary"}), std::vector<std::string>{row.load});
    EXPECT_EQ(system_.libraries[row.entry].unregisterCalls, 1);
  }
}

// The system's font code faults: the entry is skipped, messages are still pumped and the next
// entry is handled.
TEST(RemoveFontEntry, AFaultInTheSystemsFontCodeSkipsTheEntry) {
  fake::FakeSystem system;
  system.AddFile("C:\\Windows\\Fonts\\bad.ttf");
  system.AddFile("C:\\Windows\\Fonts\\app.ttf");
  system.loadedFonts = {"C:\\Windows\\Fonts\\bad.ttf", "C:\\Windows\\Fonts\\app.ttf"};
  // faultingCalls lists log lines on which the fake faults; only bad.ttf's removal matches, so
  // app.ttf's removal goes through.
  system.faultingCalls = {"RemoveFontResourceA C:\\Windows\\Fonts\\bad.ttf"};
  UninstallerState state;
  EXPECT_NO_THROW(RemoveFontEntry(system, state, "C:\\Windows\\Fonts\\bad.ttf"));
  RemoveFontEntry(system, state, "C:\\Windows\\Fonts\\app.ttf");
  // bad.ttf stays loaded because its removal faulted. Two pumps show one pump per entry, even when
  // the entry faulted.
  EXPECT_EQ(system.loadedFonts, std::set<std::string>{"C:\\Windows\\Fonts\\bad.ttf"});
  EXPECT_EQ(system.pumps, 2);
}

// Fixture for UnregisterTypeLibraryEntry: kFile is a registered type library with set attributes,
// and plain.txt exists but is no type library.
class TypeLibraryTest : public ::testing::Test {
 protected:
  static constexpr char kFile[] = "C:\\App\\types.tlb";
  void SetUp() override {
    system_.AddFile(kFile);
    system_.AddFile("C:\\App\\plain.txt");
    auto& library = system_.typeLibraries[kFile];
    // Distinct values in every field let the next test check that GUID, versions, locale and
    // syskind reach UnRegisterTypeLib as read from the library's own attributes.
    library.attributes.guid = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    library.attributes.wMajorVerNum = 2;
    library.attributes.wMinorVerNum = 7;
    library.attributes.lcid = 0x409;
    library.attributes.syskind = 1;
  }
  // Every test must end with no interface or attribute record held and no pump, whether or not the
  // handler faulted. Tests that inject a fault into a release zero these counters themselves.
  void TearDown() override {
    EXPECT_EQ(system_.typeLibsHeld, 0);
    EXPECT_EQ(system_.libAttrsHeld, 0);
    EXPECT_EQ(system_.pumps, 0);  // never pumps
  }
  void Run(const std::string& entry) { UnregisterTypeLibraryEntry(system_, state_, entry); }

  fake::FakeSystem system_;
  UninstallerState state_;
};

TEST_F(TypeLibraryTest, TheLibraryIsUnregisteredByItsOwnAttributes) {
  Run(kFile);
  ASSERT_EQ(system_.unregisteredTypeLibs.size(), 1u);
  const auto& done = system_.unregisteredTypeLibs[0];
  EXPECT_EQ(done.libId.data1, 0x12345678u);
  EXPECT_EQ(done.libId.data2, 0x9ABC);
  EXPECT_EQ(done.libId.data3, 0xDEF0);
  EXPECT_EQ(done.libId.data4[7], 8);
  EXPECT_EQ(done.majorVersion, 2);
  EXPECT_EQ(done.minorVersion, 7);
  EXPECT_EQ(done.lcid, 0x409u);
  EXPECT_EQ(done.syskind, 1);
  EXPECT_EQ(system_.CallsStartingWith({"MultiByteToWideChar"}),
            (std::vector<std::string>{"MultiByteToWideChar 3"}));  // the thread's code page
  // The attribute record is released before the interface it came from.
  EXPECT_EQ(system_.CallsStartingWith({"Release"}),
            (std::vector<std::string>{"ReleaseTLibAttr", "ReleaseTypeLib"}));
  EXPECT_TRUE(system_.HasFile(kFile));
}

// With GetLibAttr failing for kFile, no entry reaches UnRegisterTypeLib. The missing file is not
// even loaded and plain.txt fails at LoadTypeLib. kFile fails at its attributes yet must still
// release its loaded library, which TearDown checks.
TEST_F(TypeLibraryTest, NothingIsUnregisteredWithoutALibraryOrItsAttributes) {
  system_.typeLibraries[kFile].attributesFail = true;
  for (const char* entry : {"C:\\App\\gone.tlb", "C:\\App\\plain.txt", kFile}) {
    SCOPED_TRACE(entry);
    Run(entry);
  }
  EXPECT_TRUE(system_.unregisteredTypeLibs.empty());
  EXPECT_EQ(system_.CallsStartingWith({"LoadTypeLib"}),
            (std::vector<std::string>{"LoadTypeLib C:\\App\\plain.txt",
                                      "LoadTypeLib C:\\App\\types.tlb"}));
}

// A fault in the system's type-library code abandons the entry (what follows the faulting call is
// not done), the interface once obtained is still given up, and the next entry is handled.
TEST_F(TypeLibraryTest, AFaultInTheSystemsTypeLibraryCodeAbandonsTheEntry) {
  const std::string other = "C:\\App\\other.tlb";
  // Each row gives the call that faults and the calls then logged for the faulting entry. A fault
  // on GetLibAttr still leads to ReleaseTypeLib, while a fault on UnRegisterTypeLib leads to
  // ReleaseTypeLib alone and leaves one record held.
  struct Row {
    const char* faulting;
    std::vector<std::string> calls;  // of the faulting entry, after the conversion of its path
    int attributesHeld;              // after it
  } rows[] = {
      {"LoadTypeLib C:\\App\\types.tlb", {"LoadTypeLib C:\\App\\types.tlb"}, 0},
      {"GetLibAttr", {"LoadTypeLib C:\\App\\types.tlb", "GetLibAttr", "ReleaseTypeLib"}, 0},
      {"UnRegisterTypeLib",
       {"LoadTypeLib C:\\App\\types.tlb", "GetLibAttr", "UnRegisterTypeLib", "ReleaseTypeLib"},
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.faulting);
    system_ = fake::FakeSystem();
    SetUp();
    system_.AddFile(other);
    system_.typeLibraries[other] = {};
    system_.faultingCalls = {row.faulting};
    EXPECT_NO_THROW(Run(kFile));
    std::vector<std::string> calls = system_.calls;
    // Every row shares the first two logged calls, so dropping them leaves only what differs.
    calls.erase(calls.begin(), calls.begin() + 2);  // the file test and the path's conversion
    EXPECT_EQ(calls, row.calls);
    EXPECT_EQ(system_.libAttrsHeld, row.attributesHeld);
    // Zeroed so TearDown's balance check does not fail on the record left held by the
    // UnRegisterTypeLib row.
    system_.libAttrsHeld = 0;

    system_.faultingCalls.clear();
    // other.tlb has default attributes and no fault, so exactly one unregistration shows that the
    // handler still works after the abandoned entry.
    Run(other);
    ASSERT_EQ(system_.unregisteredTypeLibs.size(), 1u);
  }
}

TEST_F(TypeLibraryTest, AFaultWhileGivingBackTheRecordOrTheInterfaceEndsTheEntryQuietly) {
  // A fault inside either release comes after the unregistration. The library is still
  // unregistered once, and both release calls are still made in order.
  for (const char* faulting : {"ReleaseTLibAttr", "ReleaseTypeLib"}) {
    SCOPED_TRACE(faulting);
    system_ = fake::FakeSystem();
    SetUp();
    system_.faultingCalls = {faulting};
    EXPECT_NO_THROW(Run(kFile));
    EXPECT_EQ(system_.unregisteredTypeLibs.size(), 1u);
    EXPECT_EQ(system_.CallsStartingWith({"Release"}),
              (std::vector<std::string>{"ReleaseTLibAttr", "ReleaseTypeLib"}));
    system_.libAttrsHeld = 0;  // what faulted was not given back
    system_.typeLibsHeld = 0;
  }
}

// Fixture for DeleteIniValueEntry: the INI holds Path in two sections, so a deletion from the
// wrong section would show in the file text.
class IniValueTest : public ::testing::Test {
 protected:
  static constexpr char kIni[] = "C:\\App\\app.ini";
  static constexpr char kContent[] =
      "[Settings]\r\nPath=C:\\App\r\nOther=1\r\n[More]\r\nPath=x\r\n";
  void SetUp() override { system_.AddFile(kIni, kContent); }
  void Run(const std::string& entry) { DeleteIniValueEntry(system_, state_, entry); }

  fake::FakeSystem system_;
  UninstallerState state_;
};

// Entries are "file*?section*?key", and each row pairs one with the file text expected afterward
// and the pump count.
TEST_F(IniValueTest, TheKeyLeavesItsSectionWhenItIsThere) {
  // Only the Path line of [Settings] goes; the one in [More] stays.
  const std::string withoutPath = "[Settings]\r\nOther=1\r\n[More]\r\nPath=x\r\n";
  // Section and key match regardless of case, as the second row shows. An absent section or key,
  // or an empty section field, leaves the file as it was but still pumps once.
  struct Row {
    std::string entry;
    std::string content;
    int pumps;
  } rows[] = {
      {"C:\\App\\app.ini*?Settings*?Path", withoutPath, 1},
      {"C:\\App\\app.ini*?settings*?PATH", withoutPath, 1},
      {"C:\\App\\app.ini*?Settings*?Absent", kContent, 1},
      {"C:\\App\\app.ini*?Absent*?Path", kContent, 1},
      {"C:\\App\\app.ini*?*?Path", kContent, 1},
      {"C:\\App\\app.ini*?Settings*? Path", kContent, 1},  // fields are not trimmed
      // Other than three fields: ignored without a pump.
      {"C:\\App\\app.ini*?Settings*?", kContent, 0},
      {"C:\\App\\app.ini*?Settings", kContent, 0},
      {"C:\\App\\app.ini*?Settings*?Path*?x", kContent, 0},
      {"", kContent, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.entry);
    system_ = fake::FakeSystem();
    SetUp();
    Run(row.entry);
    EXPECT_EQ(system_.files[kIni], row.content);
    EXPECT_EQ(system_.pumps, row.pumps);
    // A change in the file text is how the test tells that a deletion happened. Writes whose
    // arguments begin with (null) are flushes, so subtracting them leaves the count of deletions.
    const bool deleted = row.content != kContent;
    // Beside the flush, only a key that is there is deleted.
    EXPECT_EQ(system_.CallsStartingWith({"WritePrivateProfileStringA"}).size() -
                  system_.CallsStartingWith({"WritePrivateProfileStringA (null)"}).size(),
              deleted ? 1u : 0u);
  }
}

// A missing INI file gets no profile call at all, so nothing reads or creates it, yet the entry
// still pumps once.
TEST_F(IniValueTest, AMissingFileIsNeitherReadNorCreated) {
  Run("C:\\App\\missing.ini*?Settings*?Path");
  EXPECT_FALSE(system_.HasFile("C:\\App\\missing.ini"));
  EXPECT_TRUE(system_.CallsStartingWith({"WritePrivateProfileStringA"}).empty());
  EXPECT_TRUE(system_.CallsStartingWith({"GetPrivateProfileStringA"}).empty());
  EXPECT_EQ(system_.pumps, 1);
}

// After the run, EntryFields still holds the three split fields. The deletion is followed by a
// write that names the file with null section, key and value, which flushes it.
TEST_F(IniValueTest, TheFieldsStayInEntryFieldsAndTheFileIsFlushedAfterTheDeletion) {
  Run("C:\\App\\app.ini*?Settings*?Path");
  EXPECT_EQ(state_.EntryFields, (std::vector<std::string>{"C:\\App\\app.ini", "Settings", "Path"}));
  EXPECT_EQ(system_.CallsStartingWith({"WritePrivateProfileStringA"}),
            (std::vector<std::string>{
                "WritePrivateProfileStringA Settings Path (null) C:\\App\\app.ini",
                "WritePrivateProfileStringA (null) (null) (null) C:\\App\\app.ini"}));
}

// A fault in the system's profile code, while listing the file's keys or while deleting the key,
// abandons the entry: the file is not flushed, messages are still pumped, and the next entry is
// handled.
TEST_F(IniValueTest, AFaultInTheSystemsProfileCodeAbandonsTheEntry) {
  // Each row gives the profile call that faults and the writes logged before the entry was
  // abandoned. A fault on the deletion leaves that write logged but no flush after it.
  struct Row {
    const char* faulting;
    std::vector<std::string> writes;
  } rows[] = {
      {"GetPrivateProfileStringA Settings", {}},
      {"WritePrivateProfileStringA Settings Path",
       {"WritePrivateProfileStringA Settings Path (null) C:\\App\\app.ini"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.faulting);
    system_ = fake::FakeSystem();
    SetUp();
    system_.faultingCalls = {row.faulting};
    EXPECT_NO_THROW(Run("C:\\App\\app.ini*?Settings*?Path"));
    EXPECT_EQ(system_.CallsStartingWith({"WritePrivateProfileStringA"}), row.writes);
    // The fake applies no change for a faulting call, so the file text stays whole.
    EXPECT_EQ(system_.files[kIni], kContent);
    EXPECT_EQ(system_.pumps, 1);
    system_.faultingCalls.clear();
    // Deleting Other with no fault shows that the next entry is handled.
    Run("C:\\App\\app.ini*?Settings*?Other");
    EXPECT_EQ(system_.files[kIni], "[Settings]\r\nPath=C:\\App\r\n[More]\r\nPath=x\r\n");
    EXPECT_EQ(system_.pumps, 2);
  }
}

}  // namespace
}  // namespace uninstaller
