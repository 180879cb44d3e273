#include "paths.h"

#include <gtest/gtest.h>

#include "fake_system.h"

namespace uninstaller {
namespace {

TEST(IsRootPath, OnlyRootsAndEmptyPaths) {
  struct Case {
    const char* path;
    bool root;
  } cases[] = {
      {"", true},
      {"\\", true},
      {"C:", true},
      {"C:\\", true},
      {"c:/", true},
      {"\\\\server", true},
      {"\\\\server\\share", true},
      {"\\\\server\\share\\", true},
      {"C:\\App", false},
      {"C:\\App\\", false},
      {"\\\\server\\share\\App", false},
      {"App", false},
      {"C:App", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsRootPath(c.path), c.root);
  }
}

TEST(Paths, FileNameFolderAndTrailingBackslash) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  } cases[] = {
      {"C:\\App\\Uninstall.exe", "Uninstall.exe", "C:\\App\\"},
      {"C:Uninstall.exe", "Uninstall.exe", "C:"},
      {"Uninstall.exe", "Uninstall.exe", ""},
      {"C:\\App\\", "", "C:\\App\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractFileName(c.path), c.name);
    EXPECT_EQ(ExtractFilePath(c.path), c.folder);
  }
  EXPECT_EQ(WithoutTrailingBackslash("C:\\Temp\\"), "C:\\Temp");
  EXPECT_EQ(WithoutTrailingBackslash("C:\\"), "C:\\");
  EXPECT_EQ(WithoutTrailingBackslash(""), "");
  EXPECT_EQ(UpperCaseAscii("qxUninstall.exe /s \xe9"), "QXUNINSTALL.EXE /S \xe9");
}

TEST(FolderToDeleteWhole, OnlyAFolderThatIsNeitherARootNorHoldsTheSystemsOwn) {
  // System folder C:\Windows\system32, 32-bit one C:\Windows\SysWOW64, Windows folder C:\Windows.
  fake::FakeSystem system;
  system.longNames["C:\\Users\\LONGUS~1"] = "C:\\Users\\Long User Name";
  system.longNames["C:\\PROGRA~1"] = "C:\\Program Files";
  system.AddFolder("C:\\Users\\Long User Name\\AppData\\Local\\Temp");
  system.AddFolder("C:\\Program Files\\Dunvello");
  for (const char* folder : {"C:\\Inst", "C:\\Windows\\Dunvello", "C:\\Windows\\system32\\Dunvello",
                             "C:\\Users\\Long User Name\\AppData\\Local\\Temp\\Setup",
                             "\\\\Server\\Share\\App"}) {
    system.AddFolder(folder);
  }
  const std::string tempDir = "C:\\Users\\LONGUS~1\\AppData\\Local\\Temp\\";
  struct Case {
    const char* folder;
    const char* deleted;  // the resolved folder, or "" when refused
  } cases[] = {
      // Roots, however written.
      {"C:\\", ""}, {"C:\\.", ""}, {"C:\\..", ""}, {"C:\\.\\", ""}, {"C:\\Inst\\..", ""},
      {"C:/.", ""}, {"C:/Inst/..", ""}, {"C:\\...", ""}, {"C:\\Inst\\..\\..\\..", ""},
      {"\\\\Server\\Share", ""}, {"\\\\Server\\Share\\..", ""}, {"//Server/Share/App/../", ""},
      // Relative paths and device paths.
      {"", ""}, {".", ""}, {"..\\..\\..\\..\\..", ""}, {"\\.", ""}, {"\\Inst", ""}, {"Inst", ""},
      {"C:Inst", ""}, {"C:", ""}, {"\\\\?\\C:\\Inst", ""}, {"\\\\.\\C:\\Inst", ""},
      // Paths that a second resolution would change: Wine resolves "a\...\" to "a\..\".
      {"C:\\Inst\\...\\", ""}, {"C:\\Windows..\\", ""},
      // The system folder, the Windows folder, the temporary folder and what holds them.
      {"C:\\Windows\\System32", ""}, {"c:\\windows\\SYSTEM32\\", ""}, {"C:\\Windows", ""},
      {"C:\\Windows.", ""}, {"C:\\Windows\\system32\\drivers\\..", ""},
      // The 32-bit system folder of 64-bit Windows, which the shipped 32-bit program may reach.
      {"C:\\Windows\\SysWOW64", ""}, {"c:/windows/syswow64/", ""},
      {"C:\\Users\\Long User Name\\AppData\\Local\\Temp", ""},
      {"C:\\Users\\LONGUS~1\\AppData\\Local\\Temp\\.", ""}, {"C:\\Users\\long user name", ""},
      {"C:\\Users\\LONGUS~1\\Documents\\..", ""}, {"C:\\Users", ""},
      // Folders that may go, by the path they resolve to.
      {"C:\\Inst", "C:\\Inst"}, {"C:\\Inst\\Sub\\..\\", "C:\\Inst"}, {"c:/inst/", "c:\\inst"},
      {"C:\\Inst.", "C:\\Inst"}, {"C:\\Windows\\Dunvello", "C:\\Windows\\Dunvello"},
      {"C:\\Windows\\system32\\Dunvello", "C:\\Windows\\system32\\Dunvello"},
      {"C:\\Users\\Long User Name\\AppData\\Local\\Temp\\Setup",
       "C:\\Users\\Long User Name\\AppData\\Local\\Temp\\Setup"},
      {"C:\\PROGRA~1\\Dunvello", "C:\\Program Files\\Dunvello"},
      {"\\\\Server\\Share\\App", "\\\\Server\\Share\\App"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FolderToDeleteWhole(system, c.folder, tempDir), c.deleted);
  }
}

TEST(FolderToDeleteWhole, NeverAProtectedFolderOrAVolumesRootByAnotherNameOfTheSameFolder) {
  fake::FakeSystem system;
  const std::string tempDir = "C:\\Users\\me\\AppData\\Local\\Temp\\";
  system.AddFolder(tempDir);
  system.AddFolder("C:\\Windows\\system32");
  system.AddFolder("C:\\Windows\\SysWOW64");
  system.AddFolder("C:\\Users\\me\\Documents\\App");
  system.AddFolder("C:\\Inst");
  // The Unix tree's name of drive C: (as Wine has it), the administrative share, a substituted
  // drive, folder links in a parent, a link to another volume's root, and one that leads nowhere.
  system.otherNames["Z:\\prefix\\drive_c"] = "C:\\";
  system.otherNames["\\\\localhost\\c$"] = "C:\\";
  system.otherNames["X:\\"] = "C:\\Users\\me\\AppData";
  system.links["C:\\lnk"] = "C:\\Users\\me";
  system.links["C:\\Inst\\system"] = "C:\\Windows";
  system.links["C:\\Inst\\volume"] = "D:\\";
  system.links["C:\\Dangling"] = "C:\\Gone";
  struct Case {
    const char* folder;
    const char* deleted;  // the resolved folder, or "" when refused
  } cases[] = {
      // The temporary folder and what holds it.
      {"Z:\\prefix\\drive_c\\Users\\me\\AppData\\Local\\Temp", ""},
      {"Z:\\prefix\\drive_c\\Users", ""},
      {"C:\\lnk\\AppData\\Local\\Temp", ""},
      {"C:\\lnk", ""},
      {"\\\\localhost\\c$\\Users\\me\\AppData\\Local\\Temp", ""},
      {"X:\\Local\\Temp", ""},
      {"X:\\Local", ""},
      // The system folders and the Windows folder.
      {"\\\\localhost\\c$\\windows\\system32", ""},
      {"\\\\localhost\\C$\\Windows\\SysWOW64\\", ""},
      {"Z:\\prefix\\drive_c\\Windows", ""},
      {"C:\\Inst\\system\\system32", ""},
      {"C:\\Inst\\system", ""},
      // A volume's root reached through another name.
      {"Z:\\prefix\\drive_c", ""},
      {"C:\\Inst\\volume", ""},
      // A folder that cannot be opened.
      {"C:\\Dangling", ""},
      {"C:\\Missing", ""},
      // Other folders by other names still go, by the path the script gives.
      {"Z:\\prefix\\drive_c\\Inst", "Z:\\prefix\\drive_c\\Inst"},
      {"\\\\localhost\\c$\\Inst", "\\\\localhost\\c$\\Inst"},
      {"C:\\lnk\\Documents\\App", "C:\\lnk\\Documents\\App"},
      {"C:\\Inst", "C:\\Inst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(FolderToDeleteWhole(system, c.folder, tempDir), c.deleted);
  }
  // A temporary folder named through a substituted drive: the folders above the folder itself.
  EXPECT_EQ(FolderToDeleteWhole(system, "C:\\Users\\me", "X:\\Local\\Temp\\"), "");
  EXPECT_EQ(FolderToDeleteWhole(system, "C:\\Users", "X:\\Local\\Temp\\"), "");
  EXPECT_EQ(system.fileHandlesHeld, 0);
}

TEST(IsFullyQualifiedPath, ADriveWithItsRootOrAShare) {
  struct Case {
    const char* path;
    bool qualified;
  } cases[] = {
      {"C:\\", true},          {"c:/Inst", true},       {"\\\\server\\share", true},
      {"//server/share", true}, {"C:", false},          {"C:Inst", false},
      {"\\Inst", false},       {"Inst", false},         {".", false},
      {"", false},             {"\\\\?\\C:\\", false},  {"\\\\.\\C:\\", false},
      {"\\\\\\server", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(IsFullyQualifiedPath(c.path), c.qualified);
  }
}

}  // namespace
}  // namespace uninstaller
