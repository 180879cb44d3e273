#include "folder_tree.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fake_system.h"
#include "file_access.h"

namespace uninstaller {
namespace {

// The calls that hold `text`, in order.
std::vector<std::string> CallsWith(const fake::FakeSystem& system, const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& call : system.calls) {
    if (call.find(text) != std::string::npos) out.push_back(call);
  }
  return out;
}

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
  EXPECT_EQ(CallsWith(system, " FileBasicInfo "),
            (std::vector<std::string>{
                "SetFileInformationByHandle C:\\App\\Hidden\\deep\\inner.txt FileBasicInfo 32",
                "SetFileInformationByHandle C:\\App\\hidden.txt FileBasicInfo 32",
                "SetFileInformationByHandle C:\\App\\normal.dat FileBasicInfo 32",
                // refused while read-only
                "SetFileInformationByHandle C:\\App\\ReadOnly FileBasicInfo 128",
                "SetFileInformationByHandle C:\\App\\readonly.txt FileBasicInfo 32",
                "SetFileInformationByHandle C:\\App\\system.dll FileBasicInfo 32",
            }));
  EXPECT_EQ(system.folders.at("C:\\Other"), 0x10u);  // folders keep their attributes
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

TEST(DeleteFolderTree, PumpsBeforeTouchingEachFileAndRemovesSubfoldersDepthFirst) {
  fake::FakeSystem system;
  system.AddFile("C:\\App\\Sub\\a.txt", "", 0x21);
  system.AddFile("C:\\App\\Sub\\b.txt", "", 0x20);
  DeleteFolderTree(system, "C:\\App");
  // Each entry deleted through its own handle, the deletion done as the handle closes; a file with
  // nothing to reset goes in the open that asks for that.
  EXPECT_EQ(system.CallsStartingWith(
                {"ProcessMessages", "CreateFileW", "SetFileInformationByHandle", "CloseHandle"}),
            (std::vector<std::string>{
                "CreateFileW \\\\?\\C:\\App",
                "CreateFileW \\\\?\\C:\\App\\Sub",
                "ProcessMessages",
                "CreateFileW \\\\?\\C:\\App\\Sub\\a.txt",
                "SetFileInformationByHandle C:\\App\\Sub\\a.txt FileBasicInfo 32",
                "SetFileInformationByHandle C:\\App\\Sub\\a.txt FileDispositionInfo 1",
                "CloseHandle C:\\App\\Sub\\a.txt",
                "ProcessMessages",
                "CreateFileW \\\\?\\C:\\App\\Sub\\b.txt",
                "CloseHandle C:\\App\\Sub\\b.txt",
                "SetFileInformationByHandle C:\\App\\Sub FileDispositionInfo 1",
                "CloseHandle C:\\App\\Sub",
                "SetFileInformationByHandle C:\\App FileDispositionInfo 1",
                "CloseHandle C:\\App",
            }));
}

// The window handles its messages before the first file and then whenever kPumpIntervalMs have
// passed, the clock's wrap included.
TEST(DeleteFolderTree, PumpsAtTheFirstFileAndThenAsTheClockMovesOn) {
  struct Case {
    std::uint32_t start;
    std::uint32_t step;  // per reading of the clock, one reading per file
    int pumps;           // of 6 files
  } cases[] = {
      {0, 16, 6},           // every reading due
      {0, 0, 1},            // a clock that stands: the first file alone
      {0, 4, 2},            // at 0 and 12
      {0xFFFFFFF8, 4, 2},   // at -8 and 4, across the wrap
      {0xFFFFFFF8, 10, 6},  // exactly the interval
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", step " + std::to_string(c.step));
    fake::FakeSystem system;
    system.tickCount = c.start;
    system.tickStep = c.step;
    for (const char* file : {"a", "b", "c"}) {
      system.AddFile(std::string("C:\\App\\") + file, "", 0x20);
      system.AddFile(std::string("C:\\App\\Sub\\") + file, "", 0x21);
    }
    DeleteFolderTree(system, "C:\\App");
    EXPECT_TRUE(system.files.empty());
    EXPECT_EQ(system.pumps, c.pumps);
  }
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
  EXPECT_TRUE(CallsWith(system, "C:\\Shared").empty());  // no handle ever held the target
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
  for (const std::string& call : system.CallsStartingWith(
           {"CreateFileW", "GetFileInformationByHandleEx", "SetFileInformationByHandle"})) {
    EXPECT_EQ(call.find(".."), std::string::npos) << call;
  }
  EXPECT_EQ(system.fileHandlesHeld, 0);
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
  EXPECT_EQ(system.fileHandlesHeld, 0);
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
  EXPECT_EQ(system.CallsStartingWith({"CreateFileW", "SetFileInformationByHandle"}),
            (std::vector<std::string>{
                "CreateFileW \\\\?\\C:\\Empty",
                "SetFileInformationByHandle C:\\Empty FileDispositionInfo 1",
                "CreateFileW \\\\?\\C:\\Missing",
                "CreateFileW \\\\?\\UNC\\Server\\Share\\Empty",
                "SetFileInformationByHandle \\\\Server\\Share\\Empty FileDispositionInfo 1",
            }));
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

// Another program swaps a name in the folder while the walk is in the folder before it: what then
// stands under the name is not what was listed, and it is left alone, whatever it leads to.
TEST(DeleteFolderTree, ANameSwappedDuringTheWalkIsLeftAlone) {
  struct Case {
    const char* label;
    const char* name;  // what is renamed away and replaced
    std::function<void(fake::FakeSystem&)> plant;
  } cases[] = {
      {"a folder becomes a link to another folder", "C:\\App\\zzz",
       [](fake::FakeSystem& s) { s.links["C:\\App\\zzz"] = "C:\\Victim"; }},
      {"a read-only file becomes a link to another file", "C:\\App\\b.txt",
       [](fake::FakeSystem& s) { s.fileLinks["C:\\App\\b.txt"] = "C:\\Victim\\v.txt"; }},
      {"a read-only file becomes another name of a file elsewhere", "C:\\App\\b.txt",
       [](fake::FakeSystem& s) { s.AddHardLink("C:\\Victim\\v.txt", "C:\\App\\b.txt"); }},
      // Nothing to reset: what stands under the name goes as itself, or stays when it cannot.
      {"an archive-only file becomes a link to another file", "C:\\App\\c.txt",
       [](fake::FakeSystem& s) { s.fileLinks["C:\\App\\c.txt"] = "C:\\Victim\\v.txt"; }},
      {"an archive-only file becomes another name of a file elsewhere", "C:\\App\\c.txt",
       [](fake::FakeSystem& s) { s.AddHardLink("C:\\Victim\\v.txt", "C:\\App\\c.txt"); }},
  };
  for (const bool wine : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (wine ? ", links opened as Wine 8 opens them" : ""));
      fake::FakeSystem system;
      // Under Wine 8 a link cannot be opened as itself: only its target's file ID tells it apart.
      system.linksOpenAsTargets = wine;
      system.entriesPerListing = 100;  // the whole folder listed before the swap
      system.AddFile("C:\\Victim\\v.txt", "", 0x27);
      system.AddFile("C:\\Victim\\Inner\\w.txt");
      system.AddFile("C:\\App\\a\\1.txt");
      system.AddFile("C:\\App\\b.txt", "", 0x21);
      system.AddFile("C:\\App\\c.txt");
      system.AddFile("C:\\App\\zzz\\z.txt");
      system.whilePumping = [&](int pump) {
        if (pump != 1) return;  // while the walk is in "a"
        ASSERT_TRUE(system.Rename(c.name, std::string(c.name) + ".old"));
        c.plant(system);
      };

      DeleteFolderTree(system, "C:\\App");

      EXPECT_EQ(system.GetFileAttributesA("C:\\Victim\\v.txt"), 0x27u);
      EXPECT_TRUE(system.HasFile("C:\\Victim\\Inner\\w.txt"));
      EXPECT_FALSE(system.HasFolder("C:\\App\\a"));
      EXPECT_EQ(system.fileHandlesHeld, 0);
    }
}

// A file with nothing to reset goes in one open as itself: a link swapped in for it goes as the
// link, however plain the file it leads to. (Under Wine 8, which opens the target, the target
// would go, as it does for a link that was there before the walk.)
TEST(DeleteFolderTree, AnArchiveOnlyFileSwappedForALinkTakesOnlyTheLink) {
  fake::FakeSystem system;
  system.AddFile("C:\\Victim\\plain.txt", "data", 0x20);
  system.AddFile("C:\\App\\c.txt", "", 0x20);
  system.beforeCreateFile = [&](const std::string& path) {
    if (path != "\\\\?\\C:\\App\\c.txt" || system.fileLinks.count("C:\\App\\c.txt")) return;
    ASSERT_TRUE(system.Rename("C:\\App\\c.txt", "C:\\App\\c.old"));
    system.fileLinks["C:\\App\\c.txt"] = "C:\\Victim\\plain.txt";
  };

  DeleteFolderTree(system, "C:\\App");

  EXPECT_TRUE(system.fileLinks.empty());
  EXPECT_EQ(system.files.at("C:\\Victim\\plain.txt"), "data");
  EXPECT_EQ(system.fileAttributes.at("C:\\Victim\\plain.txt"), 0x20u);
}

TEST(DeleteFolderTree, AFileWithOtherNamesKeepsItsAttributesForThem) {
  struct Case {
    const char* label;
    std::uint32_t attributes;
    bool inUse;
  } cases[] = {
      {"read-only, hidden and system", 0x27, false},
      {"hidden only", 0x22, false},
      {"read-only and in use", 0x21, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fake::FakeSystem system;
    system.AddFile("C:\\Out\\kept.txt", "data", c.attributes);
    system.AddHardLink("C:\\Out\\kept.txt", "C:\\App\\alias.txt");
    system.AddFile("C:\\App\\own.txt", "", 0x21);
    if (c.inUse) system.filesInUse.insert("C:\\App\\alias.txt");

    DeleteFolderTree(system, "C:\\App");

    EXPECT_EQ(system.HasFile("C:\\App\\alias.txt"), c.inUse);
    EXPECT_FALSE(system.HasFile("C:\\App\\own.txt"));
    EXPECT_TRUE(system.HasFile("C:\\Out\\kept.txt"));
    EXPECT_EQ(system.fileAttributes.at("C:\\Out\\kept.txt"), c.attributes);
    EXPECT_EQ(system.fileHandlesHeld, 0);
  }
}

// A link, a file link or a folder link, is deleted as a link: its own attributes may be anything,
// and setting them through its name would set its target's.
TEST(DeleteFolderTree, LinksGoAndTheirTargetsKeepTheirAttributes) {
  fake::FakeSystem system;
  system.AddFolder("C:\\Shared", 0x11);
  system.AddFile("C:\\Shared\\target.txt", "", 0x27);
  system.AddFile("C:\\Shared\\Sub\\deep.txt", "", 0x21);
  system.AddFolder("C:\\App\\Sub");
  system.fileLinks["C:\\App\\file.lnk"] = "C:\\Shared\\target.txt";
  system.linkAttributes["C:\\App\\file.lnk"] = 0x421;  // read-only, archive
  system.fileLinks["C:\\App\\Sub\\hidden.lnk"] = "C:\\Shared\\target.txt";
  system.linkAttributes["C:\\App\\Sub\\hidden.lnk"] = 0x406;
  system.links["C:\\App\\Sub\\dir"] = "C:\\Shared";
  system.linkAttributes["C:\\App\\Sub\\dir"] = 0x413;
  system.links["C:\\Group"] = "C:\\Shared";  // the folder named is itself a link
  system.linkAttributes["C:\\Group"] = 0x411;
  system.AddFile("C:\\App\\own.txt");

  DeleteFolderTree(system, "C:\\App");
  DeleteFolderTree(system, "C:\\Group");

  EXPECT_FALSE(system.HasFolder("C:\\App"));
  EXPECT_TRUE(system.links.empty());
  EXPECT_TRUE(system.fileLinks.empty());
  EXPECT_EQ(system.folders.at("C:\\Shared"), 0x11u);
  EXPECT_EQ(system.fileAttributes.at("C:\\Shared\\target.txt"), 0x27u);
  EXPECT_EQ(system.fileAttributes.at("C:\\Shared\\Sub\\deep.txt"), 0x21u);
}

// Where a link cannot be opened as itself (Wine 8 gives its target), it is never entered and never
// deleted: the handle shows a folder where a link was listed. The folder named is such a link too.
TEST(DeleteFolderTree, ALinkThatOpensAsItsTargetStaysAndSoDoesItsTarget) {
  fake::FakeSystem system;
  system.linksOpenAsTargets = true;
  system.AddFile("C:\\Shared\\target.txt", "", 0x21);
  system.AddFolder("C:\\Empty");
  system.links["C:\\App\\dir"] = "C:\\Shared";
  system.links["C:\\App\\empty"] = "C:\\Empty";  // deleted through its handle, the target would go
  system.links["C:\\Group"] = "C:\\Shared";
  system.AddFile("C:\\App\\own.txt");

  DeleteFolderTree(system, "C:\\App");
  DeleteFolderTree(system, "C:\\Group");

  EXPECT_FALSE(system.HasFile("C:\\App\\own.txt"));
  EXPECT_EQ(system.links.size(), 3u);
  EXPECT_TRUE(system.HasFolder("C:\\Empty"));
  EXPECT_EQ(system.GetFileAttributesA("C:\\Shared\\target.txt"), 0x21u);
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

TEST(RemoveEmptyFolder, AReadOnlyFolderLinkStaysAndItsTargetKeepsItsAttributes) {
  fake::FakeSystem system;
  system.AddFolder("C:\\Shared", 0x17);  // read-only, hidden, system: not the link's own
  system.links["C:\\Group"] = "C:\\Shared";
  system.linkAttributes["C:\\Group"] = 0x411;
  RemoveEmptyFolder(system, "C:\\Group");
  EXPECT_EQ(system.folders.at("C:\\Shared"), 0x17u);
  EXPECT_EQ(system.GetFileAttributesA("C:\\Group"), 0x411u);
}

// Another program renames the read-only empty folder named and puts a folder link to a read-only
// empty folder elsewhere in its place, at some moment between the step's look at the name and its
// last change: nothing of the link's target changes, whatever the moment.
TEST(RemoveEmptyFolder, AFolderSwappedForALinkLeavesTheLinksTargetAsItWas) {
  constexpr int kBeforeTheOpen = 0;
  for (const int change : {kBeforeTheOpen, 1, 2, 3}) {
    SCOPED_TRACE(change == kBeforeTheOpen ? std::string("swapped before the folder is opened")
                                          : "swapped before change " + std::to_string(change));
    fake::FakeSystem system;
    system.AddFolder("C:\\Victim", 0x11);
    system.AddFolder("C:\\App\\Empty", 0x11);
    bool swapped = false;
    const auto swap = [&] {
      if (swapped) return;
      swapped = true;
      ASSERT_TRUE(system.Rename("C:\\App\\Empty", "C:\\App\\Empty.old"));
      system.links["C:\\App\\Empty"] = "C:\\Victim";
    };
    if (change == kBeforeTheOpen) {
      system.beforeCreateFile = [&](const std::string&) { swap(); };
    } else {
      system.beforeFileChange = [&, changes = 0](const std::string&) mutable {
        if (++changes == change) swap();
      };
    }

    RemoveEmptyFolder(system, "C:\\App\\Empty");

    EXPECT_EQ(system.GetFileAttributesA("C:\\Victim"), 0x11u);
    EXPECT_EQ(system.fileHandlesHeld, 0);
  }
}

// A folder link named goes as a link where it can be opened as itself; where it cannot (Wine 8
// gives its target) it stays. Its target stays either way, empty or not, read-only or not.
TEST(RemoveEmptyFolder, AFolderLinkGoesAsALinkOrStaysAndItsTargetStays) {
  for (const bool wine : {false, true})
    for (const std::uint32_t target : {0x10u, 0x11u}) {
      SCOPED_TRACE(std::to_string(target) + (wine ? ", links opened as Wine 8 opens them" : ""));
      fake::FakeSystem system;
      system.linksOpenAsTargets = wine;
      system.AddFolder("C:\\Shared", target);
      system.links["C:\\App\\Group"] = "C:\\Shared";

      RemoveEmptyFolder(system, "C:\\App\\Group");

      EXPECT_EQ(system.GetFileAttributesA("C:\\Shared"), target);
      EXPECT_EQ(system.links.count("C:\\App\\Group"), wine ? 1u : 0u);
      EXPECT_EQ(system.fileHandlesHeld, 0);
    }
}

// A chain of folders C:\Deep\d\d\...\d, each holding a file "f" and the next folder. Names, IDs
// and handles are worked out from the path's length, so that a tree 20,000 levels deep costs the
// test no more than the walk needs.
class DeepTree : public fake::FakeSystem {
 public:
  explicit DeepTree(int depth) : depth_(depth), folderGone_(depth + 1), fileGone_(depth + 1) {}

  bool AllGone() const {
    for (int level = 0; level <= depth_; ++level) {
      if (!folderGone_[level] || !fileGone_[level]) return false;
    }
    return true;
  }
  int handlesHeld() const { return static_cast<int>(handles_.size()); }

  std::uint32_t GetFileAttributesW(const std::u16string& path) override {
    const Place place = PlaceOf(path);
    return Exists(place) ? (place.file ? 0x20u : 0x10u) : kInvalidFileAttributes;
  }

  KernelHandle CreateFileW(const std::u16string& path, std::uint32_t, std::uint32_t, std::uint32_t,
                           std::uint32_t flags) override {
    Place place = PlaceOf(path);
    if (!Exists(place)) return kInvalidHandleValue;
    place.deleteOnClose = (flags & kFlagDeleteOnClose) != 0;
    handles_[next_] = place;
    return next_++;
  }
  bool GetFileInformationByHandle(KernelHandle file, FileInformation& information) override {
    const Place place = handles_.at(file);
    information = {place.file ? 0x20u : 0x10u, 7, IdOf(place), 1};
    return true;
  }
  bool NtQueryInformationFile(KernelHandle file, FileInternalInformation& information) override {
    information.IndexNumber = IdOf(handles_.at(file));
    return true;
  }
  bool GetFileInformationByHandleEx(KernelHandle file, FileBasicInfo& info) override {
    info.FileAttributes = handles_.at(file).file ? 0x20u : 0x10u;
    return true;
  }
  bool GetFileInformationByHandleEx(KernelHandle, FileStandardInfo& info) override {
    info.NumberOfLinks = 1;
    return true;
  }
  bool GetFileInformationByHandleEx(KernelHandle folder, bool restart,
                                    std::vector<FileIdBothDirInfo>& entries) override {
    entries.clear();
    if (restart) entries = Entries(handles_.at(folder).level);
    return restart;
  }
  bool SetFileInformationByHandle(KernelHandle file, const FileDispositionInfo&) override {
    return Remove(handles_.at(file));
  }
  bool SetFileInformationByHandle(KernelHandle, const FileBasicInfo&) override { return true; }
  void CloseHandle(KernelHandle handle) override {
    if (handles_.at(handle).deleteOnClose) Remove(handles_.at(handle));
    handles_.erase(handle);
  }

 private:
  struct Place {
    int level = -1;  // -1: no place in the chain
    bool file = false;
    bool deleteOnClose = false;
  };
  Place PlaceOf(const std::u16string& path) const {
    const std::u16string root = u"\\\\?\\C:\\Deep";
    if (path.compare(0, root.size(), root) != 0 || (path.size() - root.size()) % 2 != 0) return {};
    const int parts = static_cast<int>(path.size() - root.size()) / 2;
    if (parts == 0) return {0, false};
    const char16_t last = path.back();
    if (path[path.size() - 2] != u'\\' || (last != u'd' && last != u'f')) return {};
    return last == u'f' ? Place{parts - 1, true} : Place{parts, false};
  }
  bool Exists(const Place& place) const {
    return place.level >= 0 && place.level <= depth_ &&
           !(place.file ? fileGone_ : folderGone_)[place.level];
  }
  static std::uint64_t IdOf(const Place& place) { return 2 * place.level + (place.file ? 2 : 1); }
  std::vector<FileIdBothDirInfo> Entries(int level) const {
    std::vector<FileIdBothDirInfo> entries{{0x10, 0, u"."}, {0x10, 0, u".."}};
    if (level < depth_ && !folderGone_[level + 1]) {
      entries.push_back({0x10, IdOf({level + 1, false}), u"d"});
    }
    if (!fileGone_[level]) entries.push_back({0x20, IdOf({level, true}), u"f"});
    return entries;
  }
  bool Remove(const Place& place) {
    if (!Exists(place)) return false;
    if (!place.file &&
        (!fileGone_[place.level] || (place.level < depth_ && !folderGone_[place.level + 1]))) {
      return false;  // not empty
    }
    (place.file ? fileGone_ : folderGone_)[place.level] = true;
    return true;
  }

  int depth_;
  std::vector<bool> folderGone_;
  std::vector<bool> fileGone_;
  std::map<KernelHandle, Place> handles_;
  std::uintptr_t next_ = 0x100;
};

// Runs `work` on a thread of its own whose stack has `bytes`.
void RunOnAStackOf(std::size_t bytes, std::function<void()> work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  auto run = [](void* w) -> void* {
    (*static_cast<std::function<void()>*>(w))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

TEST(DeleteFolderTree, ATreeDeeperThanTheStackCouldRecurseIsRemoved) {
  DeepTree system(20000);
  // The stack Windows gives a program's main thread, where the removal runs.
  RunOnAStackOf(1 << 20, [&] { DeleteFolderTree(system, "C:\\Deep"); });
  EXPECT_TRUE(system.AllGone());
  EXPECT_EQ(system.pumps, 20001);  // one per file
  EXPECT_EQ(system.handlesHeld(), 0);
}

}  // namespace
}  // namespace uninstaller
