// The fake's files behave as Windows's do where the folder walk and the guards rely on it: objects
// with IDs, links as objects of their own, hard links, renames, sharing and delete-on-close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

constexpr std::uint32_t kRead = 0x80000000;
constexpr std::uint32_t kDelete = 0x10000;
constexpr std::uint32_t kWriteAttributes = 0x100;
constexpr std::uint32_t kShareAll = 7;
// The same sharing as kShareAll less the delete sharing (7 minus 4), which is what blocks the
// rename below.
constexpr std::uint32_t kShareReadWrite = 3;
constexpr std::uint32_t kOpenExisting = 3;
constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kNoFollow = 0x02000000 | 0x00200000;  // backup semantics, the link itself
constexpr std::uint32_t kFollow = 0x02000000;

// Marks the test failed if the query fails; the information is then left default-constructed.
FileInformation InformationOf(fake::FakeSystem& system, KernelHandle file) {
  FileInformation information;
  EXPECT_TRUE(system.GetFileInformationByHandle(file, information));
  return information;
}

// A folder link opened without following shows the link's own object, with its attributes and an
// ID that is not the target's. Opened following, it shows the target. For a file link, the name
// reports the link's attributes, while a change made through a followed handle reaches only the
// target.
TEST(FakeFiles, ALinkOpensAsItselfOnlyWithTheReparseFlagAndWithoutItReachesTheTarget) {
  fake::FakeSystem system;
  system.AddFolder("C:\\Victim", 0x11);
  system.AddFile("C:\\Victim\\v.txt", "", 0x21);
  system.links["C:\\App\\dir"] = "C:\\Victim";
  system.fileLinks["C:\\App\\file"] = "C:\\Victim\\v.txt";
  system.linkAttributes["C:\\App\\file"] = 0x423;
  system.AddFolder("C:\\App");

  const KernelHandle link =
      system.CreateFileW(u"C:\\App\\dir", kRead, kShareAll, kOpenExisting, kNoFollow);
  const KernelHandle target =
      system.CreateFileW(u"C:\\App\\dir", kRead, kShareAll, kOpenExisting, kFollow);
  // A folder link given no attributes of its own reports 0x410 here.
  EXPECT_EQ(InformationOf(system, link).dwFileAttributes, 0x410u);
  EXPECT_EQ(InformationOf(system, target).dwFileAttributes, 0x11u);
  EXPECT_EQ(InformationOf(system, target).fileIndex, system.FileIdOf("C:\\Victim"));
  EXPECT_NE(InformationOf(system, link).fileIndex, system.FileIdOf("C:\\Victim"));
  system.CloseHandle(link);
  system.CloseHandle(target);

  EXPECT_EQ(system.GetFileAttributesW(u"C:\\App\\file"), 0x423u);
  const KernelHandle reached =
      system.CreateFileW(u"C:\\App\\file", kWriteAttributes, kShareAll, kOpenExisting, kFollow);
  EXPECT_TRUE(system.SetFileInformationByHandle(reached, FileBasicInfo{0x20}));
  system.CloseHandle(reached);
  EXPECT_EQ(system.fileAttributes.at("C:\\Victim\\v.txt"), 0x20u);
  EXPECT_EQ(system.GetFileAttributesW(u"C:\\App\\file"), 0x423u);
  // The count of open file handles in the fake; every one was closed.
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

// Both names share one ID, one link count and one set of attributes. A read-only file refuses the
// disposition until its attributes are reset through either name. The disposition then removes
// only the opened name, and only once its handle closes.
TEST(FakeFiles, HardLinksShareAttributesAndTheDispositionDeletesOneNameAtTheLastClose) {
  fake::FakeSystem system;
  system.AddFile("C:\\Out\\kept.txt", "data", 0x27);
  system.AddHardLink("C:\\Out\\kept.txt", "C:\\App\\alias.txt");
  const KernelHandle file = system.CreateFileW(u"C:\\App\\alias.txt", kDelete | kWriteAttributes,
                                               kShareAll, kOpenExisting, kNoFollow);
  EXPECT_EQ(InformationOf(system, file).nNumberOfLinks, 2u);
  EXPECT_EQ(InformationOf(system, file).fileIndex, system.FileIdOf("C:\\Out\\kept.txt"));
  EXPECT_FALSE(system.SetFileInformationByHandle(file, FileDispositionInfo{true}));  // read-only
  EXPECT_TRUE(system.SetFileInformationByHandle(file, FileBasicInfo{0x20}));
  EXPECT_EQ(system.fileAttributes.at("C:\\Out\\kept.txt"), 0x20u);
  EXPECT_TRUE(system.SetFileInformationByHandle(file, FileDispositionInfo{true}));
  EXPECT_TRUE(system.HasFile("C:\\App\\alias.txt"));  // until the handle is closed
  system.CloseHandle(file);
  EXPECT_FALSE(system.HasFile("C:\\App\\alias.txt"));
  EXPECT_TRUE(system.HasFile("C:\\Out\\kept.txt"));
}

// While a handle without delete sharing is held, neither a rename nor an open for delete succeeds.
// After a rename the ID and the contents move with the folder. Creating over an existing name
// fails with last error 80 in the fake.
TEST(FakeFiles, ARenameKeepsTheIdAndAFolderHeldWithoutDeleteSharingCannotBeRenamed) {
  fake::FakeSystem system;
  system.AddFile("C:\\App\\zzz\\a.txt");
  const std::uint64_t id = system.FileIdOf("C:\\App\\zzz");
  const KernelHandle held =
      system.CreateFileW(u"C:\\App\\zzz", kRead, kShareReadWrite, kOpenExisting, kNoFollow);
  EXPECT_FALSE(system.Rename("C:\\App\\zzz", "C:\\App\\moved"));
  EXPECT_EQ(system.CreateFileW(u"C:\\App\\zzz", kDelete, kShareAll, kOpenExisting, kNoFollow),
            kInvalidHandleValue);
  system.CloseHandle(held);
  EXPECT_TRUE(system.Rename("C:\\App\\zzz", "C:\\App\\moved"));
  EXPECT_EQ(system.FileIdOf("C:\\App\\moved"), id);
  EXPECT_TRUE(system.HasFile("C:\\App\\moved\\a.txt"));
  EXPECT_EQ(system.CreateFileW(u"C:\\App\\moved", kRead, kShareAll, kCreateNew, kNoFollow),
            kInvalidHandleValue);
  EXPECT_EQ(system.GetLastError(), 80u);
}

// With two entries per call, the listing continues through the handle. The first call restarts it
// and the loop ends when a call returns false, leaving last error 18. "." and ".." come first,
// then the entries in the order shown rather than the order they were added; the link shows 1040,
// that is 0x410.
TEST(FakeFiles, AFolderIsListedThroughItsHandleInIndexOrderAcrossCalls) {
  fake::FakeSystem system;
  system.entriesPerListing = 2;
  system.AddFile("C:\\App\\b.txt");
  system.AddFolder("C:\\App\\A");
  system.links["C:\\App\\c"] = "C:\\Elsewhere";
  const KernelHandle folder =
      system.CreateFileW(u"C:\\App", kRead, kShareReadWrite, kOpenExisting, kNoFollow);
  std::vector<std::string> names;
  std::vector<FileIdBothDirInfo> entries;
  for (bool restart = true; system.GetFileInformationByHandleEx(folder, restart, entries);
       restart = false) {
    for (const FileIdBothDirInfo& entry : entries) {
      names.push_back(std::string(entry.FileName.begin(), entry.FileName.end()) + " " +
                      std::to_string(entry.FileAttributes));
      if (entry.FileName == u"b.txt") {
        EXPECT_EQ(entry.FileId, system.FileIdOf("C:\\App\\b.txt"));
      }
    }
  }
  EXPECT_EQ(system.GetLastError(), 18u);
  EXPECT_EQ(names, (std::vector<std::string>{". 16", ".. 16", "A 16", "b.txt 32", "c 1040"}));
  system.CloseHandle(folder);
}

}  // namespace
}  // namespace uninstaller
