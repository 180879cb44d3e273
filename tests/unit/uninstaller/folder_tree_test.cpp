#include "folder_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_system.h"

namespace uninstaller {
namespace {

TEST(DeleteFolderTree, ResetsEveryFileThatIsNotArchiveOnlyAndRemovesTheWholeTree) {
  fake::FakeSystem system;
  system.AddFile("C:\\Other\\keep.txt");  // beside the folder named: never reached through ".."
  system.AddFile("C:\\App\\plain.txt", "", 0x20);
  system.AddFile("C:\\App\\readonly.txt", "", 0x21);
  system.AddFile("C:\\App\\hidden.txt", "", 0x02);
  system.AddFile("C:\\App\\system.dll", "", 0x04);
  system.AddFile("C:\\App\\normal.dat", "", 0x80);
  system.AddFolder("C:\\App\\Hidden", 0x12);
  system.AddFile("C:\\App\\Hidden\\deep\\inner.txt", "", 0x27);
  system.AddFolder("C:\\App\\ReadOnly", 0x11);

  DeleteFolderTree(system, "C:\\App");

  EXPECT_FALSE(system.HasFolder("C:\\App"));
  EXPECT_TRUE(system.HasFile("C:\\Other\\keep.txt"));
  EXPECT_EQ(system.files.size(), 1u);
  EXPECT_EQ(system.pumps, 6);  // one per file, none per folder
  EXPECT_EQ(system.CallsStartingWith({"SetFileAttributesW"}),
            (std::vector<std::string>{
                "SetFileAttributesW \\\\?\\C:\\App\\Hidden\\deep\\inner.txt 32",
                "SetFileAttributesW \\\\?\\C:\\App\\ReadOnly 128",  // refused while read-only
                "SetFileAttributesW \\\\?\\C:\\App\\hidden.txt 32",
                "SetFileAttributesW \\\\?\\C:\\App\\normal.dat 32",
                "SetFileAttributesW \\\\?\\C:\\App\\readonly.txt 32",
                "SetFileAttributesW \\\\?\\C:\\App\\system.dll 32",
            }));
  EXPECT_EQ(system.folders.at("C:\\Other"), 0x10u);  // folders keep their attributes
  EXPECT_EQ(system.findsHeld, 0);
}

TEST(DeleteFolderTree, PumpsBeforeTouchingEachFileAndRemovesSubfoldersDepthFirst) {
  fake::FakeSystem system;
  system.AddFile("C:\\App\\Sub\\a.txt", "", 0x21);
  DeleteFolderTree(system, "C:\\App");
  std::vector<std::string> order;
  for (const std::string& call : system.calls) {
    if (call == "ProcessMessages" || call.rfind("SetFileAttributesW", 0) == 0 ||
        call.rfind("DeleteFileW", 0) == 0 || call.rfind("RemoveDirectoryW", 0) == 0) {
      order.push_back(call);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{
                       "ProcessMessages",
                       "SetFileAttributesW \\\\?\\C:\\App\\Sub\\a.txt 32",
                       "DeleteFileW \\\\?\\C:\\App\\Sub\\a.txt",
                       "RemoveDirectoryW \\\\?\\C:\\App\\Sub",
                       "RemoveDirectoryW \\\\?\\C:\\App",
                   }));
}

TEST(DeleteFolderTree, AFolderOfEmptyFoldersGoesWithoutPumping) {
  fake::FakeSystem system;
  system.AddFolder("C:\\App\\A\\B\\C");
  system.AddFolder("C:\\App\\D");
  DeleteFolderTree(system, "C:\\App");
  EXPECT_TRUE(system.folders.empty());
  EXPECT_EQ(system.pumps, 0);
}

TEST(DeleteFolderTree, AFileInUseKeepsItsFoldersUpToTheOneNamedAndNothingElse) {
  fake::FakeSystem system;
  system.AddFile("C:\\App\\Busy\\Deeper\\open.log");
  system.AddFile("C:\\App\\Busy\\Deeper\\closed.log");
  system.AddFile("C:\\App\\Busy\\other.txt");
  system.AddFile("C:\\App\\Free\\x.txt");
  system.AddFile("C:\\App\\top.txt");
  system.filesInUse.insert("C:\\App\\Busy\\Deeper\\open.log");

  DeleteFolderTree(system, "C:\\App");

  EXPECT_EQ(system.files.size(), 1u);
  EXPECT_TRUE(system.HasFile("C:\\App\\Busy\\Deeper\\open.log"));
  for (const char* folder : {"C:\\App", "C:\\App\\Busy", "C:\\App\\Busy\\Deeper"}) {
    EXPECT_TRUE(system.HasFolder(folder)) << folder;
  }
  EXPECT_FALSE(system.HasFolder("C:\\App\\Free"));
}

TEST(DeleteFolderTree, RemovesFolderLinksWithoutEnteringThem) {
  fake::FakeSystem system;
  system.AddFile("C:\\Shared\\precious.txt", "", 0x21);
  system.AddFolder("C:\\Shared\\Inner");
  system.AddFile("C:\\App\\own.txt");
  system.links["C:\\App\\Link"] = "C:\\Shared";
  system.links["C:\\Group"] = "C:\\Shared";

  DeleteFolderTree(system, "C:\\App");
  DeleteFolderTree(system, "C:\\Group");  // the folder named is itself a link

  EXPECT_FALSE(system.HasFolder("C:\\App"));
  EXPECT_TRUE(system.links.empty());
  EXPECT_TRUE(system.HasFile("C:\\Shared\\precious.txt"));
  EXPECT_EQ(system.fileAttributes.at("C:\\Shared\\precious.txt"), 0x21u);
  EXPECT_TRUE(system.HasFolder("C:\\Shared\\Inner"));
  EXPECT_TRUE(system.CallsStartingWith({"FindFirstFileW \\\\?\\C:\\App\\Link"}).empty());
  EXPECT_TRUE(system.CallsStartingWith({"FindFirstFileW \\\\?\\C:\\Group"}).empty());
}

TEST(DeleteFolderTree, AReadOnlyFolderLosesThatAttributeOnlyToBeRemoved) {
  struct Case {
    const char* label;
    bool fileInUse;
  } cases[] = {{"everything can go", false}, {"a file in use keeps its folders", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFolder("C:\\App", 0x11);          // the folder named, read-only itself
    system.AddFolder("C:\\App\\Custom", 0x15);  // a customised folder: read-only and system
    system.AddFile("C:\\App\\Custom\\desktop.ini", "", 0x26);
    system.AddFolder("C:\\App\\Busy", 0x13);
    system.AddFile("C:\\App\\Busy\\open.log");
    if (c.fileInUse) system.filesInUse.insert("C:\\App\\Busy\\open.log");

    DeleteFolderTree(system, "C:\\App");

    EXPECT_FALSE(system.HasFolder("C:\\App\\Custom"));
    if (c.fileInUse) {
      // What stays keeps its attributes.
      EXPECT_EQ(system.folders.at("C:\\App\\Busy"), 0x13u);
      EXPECT_EQ(system.folders.at("C:\\App"), 0x11u);
    } else {
      EXPECT_TRUE(system.folders.empty());
    }
  }
}

TEST(DeleteFolderTree, EveryEntryIsHandledByItsRealNameNeverByItsAnsiLookAlike) {
  fake::FakeSystem system;
  system.AddFile("C:\\outside\\keep1.txt");
  system.AddFile("C:\\outside\\more\\keep2.txt");
  // Full-width dots and backslashes: listed in ANSI, "．．＼．．＼outside" reads "..\..\outside".
  const std::string planted = u8"C:\\Inst\\Data\\\uFF0E\uFF0E\uFF3C\uFF0E\uFF0E\uFF3Coutside";
  system.AddFile(planted + u8"\uFF3Ckeep1.txt");
  system.AddFile(planted + "\\inner.txt");
  // A name that the ANSI code page cannot hold at all ("??.txt" in an ANSI listing).
  system.AddFile(u8"C:\\Inst\\Names\\\u540D\u524D.txt");

  DeleteFolderTree(system, "C:\\Inst");

  EXPECT_TRUE(system.HasFile("C:\\outside\\keep1.txt"));
  EXPECT_TRUE(system.HasFile("C:\\outside\\more\\keep2.txt"));
  EXPECT_FALSE(system.HasFolder("C:\\Inst"));
  EXPECT_EQ(system.files.size(), 2u);
  for (const std::string& call :
       system.CallsStartingWith({"FindFirstFile", "SetFileAttributes", "DeleteFile", "RemoveDirectory"})) {
    EXPECT_EQ(call.find(".."), std::string::npos) << call;
  }
  EXPECT_EQ(system.findsHeld, 0);
}

TEST(DeleteFolderTree, NamesThatThePathRulesWouldChangeAreTakenAsTheyStand) {
  fake::FakeSystem system;
  system.AddFile("C:\\Outside\\keep.txt");
  system.AddFile("C:\\Outside\\Sub\\keep2.txt");
  // A folder link "x" that leads out of the folder, and beside it a real folder "x.": the usual
  // rules read a path through "x." as one through "x", and so through the link.
  system.links["C:\\Inst\\x"] = "C:\\Outside";
  system.AddFile("\\\\?\\C:\\Inst\\x.\\mine.txt");
  // Names that those rules trim or take for "..": trailing periods and spaces, three periods.
  system.AddFile("\\\\?\\C:\\Inst\\a \\f.txt");
  system.AddFile("\\\\?\\C:\\Inst\\...\\f.txt");
  system.AddFile("\\\\?\\C:\\Inst\\b.");
  system.AddFile("\\\\?\\C:\\Inst\\c ");

  DeleteFolderTree(system, "C:\\Inst");

  EXPECT_TRUE(system.HasFile("C:\\Outside\\keep.txt"));
  EXPECT_TRUE(system.HasFile("C:\\Outside\\Sub\\keep2.txt"));
  EXPECT_FALSE(system.HasFolder("C:\\Inst"));
  EXPECT_TRUE(system.links.empty());
  EXPECT_EQ(system.files.size(), 2u);
  EXPECT_EQ(system.findsHeld, 0);
}

TEST(DeleteFolderTree, AMissingOrEmptyFolder) {
  fake::FakeSystem system;
  system.AddFolder("C:\\Empty");
  system.AddFolder("\\\\Server\\Share\\Empty");
  DeleteFolderTree(system, "C:\\Empty");
  DeleteFolderTree(system, "C:\\Missing");
  DeleteFolderTree(system, "\\\\Server\\Share\\Empty");
  EXPECT_FALSE(system.HasFolder("C:\\Empty"));
  EXPECT_FALSE(system.HasFolder("\\\\Server\\Share\\Empty"));
  EXPECT_EQ(system.CallsStartingWith({"RemoveDirectoryW"}),
            (std::vector<std::string>{"RemoveDirectoryW \\\\?\\C:\\Empty",
                                      "RemoveDirectoryW \\\\?\\C:\\Missing",
                                      "RemoveDirectoryW \\\\?\\UNC\\Server\\Share\\Empty"}));
  EXPECT_EQ(system.findsHeld, 0);
}

}  // namespace
}  // namespace uninstaller
