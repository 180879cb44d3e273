#include "paths.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace uninstaller
