// The port's file, process and text operations on the platform itself: the contracts that the
// portable code relies on and that the fake reproduces.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fake_system.h"
#include "folder_tree.h"
#include "paths.h"
#include "platform_test_files.h"
#include "win32/win32_system.h"

namespace {

using uninstaller::kInvalidHandleValue;
using uninstaller::ProcessEntry;
using uninstaller::win32::Win32System;

// ASCII text as UTF-16.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the buffer can be reinterpreted
// for the wide API.
const wchar_t* WideChars(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

class PortOnThePlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string temp;
    ASSERT_GT(system_.GetTempPathA(MAX_PATH, temp), 0u);
    // The process ID in the folder name keeps runs in separate processes apart.
    folder_ = temp + "port-test-" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(folder_.c_str(), nullptr));
  }
  // Every test's files go with the folder, so tests clean up only what they make outside it.
  void TearDown() override { platform_test::DeleteTree(folder_); }

  // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Every entry of a folder, by name, as the port lists it through the folder's handle.
  std::map<std::u16string, uninstaller::FileIdBothDirInfo> ListThroughHandle(const std::string& folder) {
    std::map<std::u16string, uninstaller::FileIdBothDirInfo> listed;
    // Backup semantics are needed to open a folder through CreateFileW; listing access lets the
    // handle enumerate it.
    const auto handle = system_.CreateFileW(Wide(folder), FILE_LIST_DIRECTORY | SYNCHRONIZE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                                            FILE_FLAG_BACKUP_SEMANTICS);
    EXPECT_NE(handle, kInvalidHandleValue);
    if (handle == kInvalidHandleValue) return listed;
    std::vector<uninstaller::FileIdBothDirInfo> entries;
    // The first call restarts the scan and later calls continue it, until a call returns false at
    // the end of the listing or on an error.
    for (bool restart = true; system_.GetFileInformationByHandleEx(handle, restart, entries);
         restart = false) {
      for (const auto& entry : entries) listed[entry.FileName] = entry;
    }
    system_.CloseHandle(handle);
    return listed;
  }

  Win32System system_;
  std::string folder_;
};

TEST_F(PortOnThePlatform, TempPathReportsTheLengthItNeeds) {
  std::string path;
  const std::uint32_t length = system_.GetTempPathA(MAX_PATH, path);
  // The path must be longer than a bare drive root such as "C:\" (3 characters).
  ASSERT_GT(length, 3u);
  EXPECT_EQ(path.size(), length);
  EXPECT_EQ(path.back(), '\\');
  std::string tooShort = "unchanged";
  // A buffer of exactly the path's length leaves no room for the zero, so the call reports the
  // size it needs.
  EXPECT_EQ(system_.GetTempPathA(length, tooShort), length + 1) << "the length with its ending zero";
  // The output is cleared rather than left holding its earlier text.
  EXPECT_EQ(tooShort, "");
}

TEST_F(PortOnThePlatform, ReportsWhyAFileCannotBeCreated) {
  EXPECT_EQ(system_.CreateFileA(folder_ + "\\missing\\out.bat", GENERIC_WRITE, 0, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL),
            kInvalidHandleValue);
  const std::uint32_t error = system_.GetLastError();
  // The parent folder is missing, so the error is ERROR_PATH_NOT_FOUND, not ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(error, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
  const std::string reason = system_.FormatMessageA(error);
  EXPECT_FALSE(reason.empty());
  // System messages from FormatMessage normally end in a line break; the port trims it.
  EXPECT_NE(reason.back(), '\n');
  EXPECT_NE(reason.back(), '\r');
}

TEST_F(PortOnThePlatform, WriteFileAndReadFileMoveAlongTheFile) {
  const std::string file = folder_ + "\\fresh.bin";
  const uninstaller::KernelHandle writer =
      system_.CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
  ASSERT_NE(writer, kInvalidHandleValue);
  std::uint32_t written = 0;
  // The explicit length 4 keeps the embedded zero byte, so the write counts bytes, not characters
  // up to a zero.
  ASSERT_TRUE(system_.WriteFile(writer, std::string("ab\0c", 4), written));
  EXPECT_EQ(written, 4u);
  ASSERT_TRUE(system_.WriteFile(writer, "de", written));
  system_.CloseHandle(writer);
  // CREATE_NEW on an existing file must fail with ERROR_FILE_EXISTS, not overwrite it.
  EXPECT_EQ(system_.CreateFileA(file, GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_OPEN_REPARSE_POINT),
            kInvalidHandleValue);
  EXPECT_EQ(system_.GetLastError(), static_cast<std::uint32_t>(ERROR_FILE_EXISTS));

  const uninstaller::KernelHandle reader =
      system_.CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  ASSERT_NE(reader, kInvalidHandleValue);
  std::string data;
  // The file holds 6 bytes, "ab\0cde". Two reads of 5 give "ab\0cd" and then "e", and a third read
  // succeeds with nothing, which marks the end.
  ASSERT_TRUE(system_.ReadFile(reader, 5, data));
  EXPECT_EQ(data, std::string("ab\0cd", 5));
  ASSERT_TRUE(system_.ReadFile(reader, 5, data));
  EXPECT_EQ(data, "e");
  ASSERT_TRUE(system_.ReadFile(reader, 5, data));
  EXPECT_EQ(data, "") << "the end of the file";
  system_.CloseHandle(reader);
}

TEST_F(PortOnThePlatform, AListingReportsEveryEntryWithItsAttributes) {
  const std::map<std::string, std::uint32_t> made = {
      {"plain.txt", FILE_ATTRIBUTE_ARCHIVE},
      {"readonly.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE},
      {"hidden.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
      {"system.txt", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
  };
  for (const auto& [name, attributes] : made) {
    platform_test::WriteAll(folder_ + "\\" + name, name);
    // Each file gets exactly its listed attribute set, with nothing added by the system.
    ASSERT_TRUE(::SetFileAttributesA((folder_ + "\\" + name).c_str(), attributes));
  }
  ASSERT_TRUE(::CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr));

  std::map<std::string, std::uint32_t> found;
  for (const auto& [name, entry] : ListThroughHandle(folder_)) {
    found[std::string(name.begin(), name.end())] = entry.FileAttributes;
  }

  // The listing through a handle includes "." and "..".
  EXPECT_TRUE(found.count(".") && found.count("..")) << "the two dot entries are listed too";
  for (const auto& [name, attributes] : made) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(found.count(name));
    EXPECT_EQ(found[name], attributes);
    // The ANSI and wide attribute queries must agree with the listing for every file.
    EXPECT_EQ(system_.GetFileAttributesA(folder_ + "\\" + name), attributes);
    EXPECT_EQ(system_.GetFileAttributesW(Wide(folder_ + "\\" + name)), attributes);
  }
  EXPECT_TRUE(found["sub"] & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(system_.GetFileAttributesA(folder_ + "\\none"), uninstaller::kInvalidFileAttributes);
  // Deleting by name must not clear the read-only attribute on its own.
  EXPECT_FALSE(system_.DeleteFileA(folder_ + "\\readonly.txt")) << "a read-only file stays";
}

TEST_F(PortOnThePlatform, WideListingGivesRealNamesWhereAnAnsiListingGivesLookAlikes) {
  // "．．＼．．＼outside＼keep1.txt" and "名前.txt".
  const std::u16string planted = u"\uFF0E\uFF0E\uFF3C\uFF0E\uFF0E\uFF3Coutside\uFF3Ckeep1.txt";
  const std::u16string foreign = u"\u540D\u524D.txt";
  for (const std::u16string& name : {planted, foreign}) {
    const std::u16string path = Wide(folder_ + "\\") + name;
    // The files are made by their wide names, which ANSI names cannot reach.
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                      0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
  }

  std::set<std::u16string> wide;
  for (const auto& [name, entry] : ListThroughHandle(folder_)) wide.insert(name);
  // The wide listing returns the names exactly as they were made.
  EXPECT_EQ(wide, (std::set<std::u16string>{u".", u"..", planted, foreign}));

  // Why the tree is walked by wide names: the ANSI listing maps each name to the code page.
  std::set<std::string> ansi;
  WIN32_FIND_DATAA found;
  const HANDLE ansiFind = ::FindFirstFileA((folder_ + "\\*.*").c_str(), &found);
  ASSERT_NE(ansiFind, INVALID_HANDLE_VALUE);
  do {
    ansi.insert(found.cFileName);
  } while (::FindNextFileA(ansiFind, &found));
  ::FindClose(ansiFind);
  // The ANSI listing maps the fullwidth dots and backslashes to "." and "\", turning the first
  // name into a path that climbs out of the folder. Each CJK character, which has no mapping,
  // becomes "?".
  EXPECT_EQ(ansi, (std::set<std::string>{".", "..", "..\\..\\outside\\keep1.txt", "??.txt"}));

  for (const std::u16string& name : {planted, foreign}) {
    // Removed by wide name, because the ANSI names would not find these files.
    EXPECT_TRUE(::DeleteFileW(WideChars(Wide(folder_ + "\\") + name)));
  }
}

TEST_F(PortOnThePlatform, AFolderMarkedReadOnlyGoesWithItsTree) {
  const std::string tree = folder_ + "\\tree";
  const std::string custom = tree + "\\custom";
  ASSERT_TRUE(::CreateDirectoryA(tree.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(custom.c_str(), nullptr));
  platform_test::WriteAll(custom + "\\desktop.ini", "[.ShellClassInfo]\r\n");
  ASSERT_TRUE(platform_test::FileExists(custom + "\\desktop.ini"));
  // A desktop.ini inside the folder is what makes such a folder a customised one.
  ASSERT_TRUE(::SetFileAttributesA(custom.c_str(), FILE_ATTRIBUTE_READONLY));
  // Windows keeps the attribute and refuses to remove the folder until it is reset (the fake does
  // the same); Wine 8 keeps no read-only attribute on a folder, so it shows no refusal.
  EXPECT_EQ(system_.GetFileAttributesW(Wide(custom)), static_cast<std::uint32_t>(FILE_ATTRIBUTE_DIRECTORY))
      << "the platform now keeps a folder's read-only attribute: check that the fake's refusal agrees";

  // The tree must go either way, read-only mark or not.
  uninstaller::DeleteFolderTree(system_, tree);
  EXPECT_EQ(system_.GetFileAttributesA(tree), uninstaller::kInvalidFileAttributes);
}

TEST_F(PortOnThePlatform, NamesThatThePathRulesWouldChangeGoWithTheirTree) {
  // Made by their real names, as anyone who can write into the folder can make them: a folder "a."
  // (the usual rules read "tree\a.\x" as "tree\a\x"), one "b " and one "..." each holding a
  // file, and files "c." and "d ".
  const std::u16string tree = u"\\\\?\\" + Wide(folder_ + "\\tree");
  std::vector<std::u16string> made;  // removed at the end whatever the outcome: no other call can
  // Each path is recorded before it is made, so cleanup also covers a path whose creation failed.
  // An ASSERT inside the lambda leaves only the lambda, and the test goes on.
  const auto make = [&](const std::u16string& name, bool folder) {
    const std::u16string path = tree + u"\\" + name;
    made.push_back(path);
    if (folder) {
      ASSERT_TRUE(::CreateDirectoryW(reinterpret_cast<const wchar_t*>(path.c_str()), nullptr));
      return;
    }
    const HANDLE file = ::CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_WRITE,
                                      0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ::CloseHandle(file);
  };
  // An empty name makes the tree folder itself.
  make(u"", true);
  for (const char16_t* name : {u"a.", u"b ", u"..."}) {
    make(name, true);
    make(name + std::u16string(u"\\f.txt"), false);
  }
  make(u"c.", false);
  make(u"d ", false);

  // The removal gets an ordinary path; the names inside it are reached only through the walk.
  uninstaller::DeleteFolderTree(system_, folder_ + "\\tree");
  // Checked through the prefixed path, which is not normalised, so it looks at the real folder.
  EXPECT_EQ(system_.GetFileAttributesW(tree), uninstaller::kInvalidFileAttributes);
  // Reverse order removes the files before their folders. DeleteFileW fails on a folder, which
  // then goes through RemoveDirectoryW.
  for (auto path = made.rbegin(); path != made.rend(); ++path) {
    if (!::DeleteFileW(WideChars(*path))) ::RemoveDirectoryW(WideChars(*path));
  }
}

// What the walk relies on in a handle: it holds the object it was opened on (a rename keeps its ID,
// and a folder held without delete sharing cannot be renamed), the listing through it gives the
// IDs that the entries' own handles give, zero attributes change nothing, a read-only file cannot
// be marked for deletion, and a file with two names says so.
TEST_F(PortOnThePlatform, AHandleHoldsTheObjectItWasOpenedOn) {
  // The folder handle can list, read and write attributes, and delete; SYNCHRONIZE is included so
  // that its directory queries can wait.
  constexpr std::uint32_t kFolderAccess =
      FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE | SYNCHRONIZE;
  constexpr std::uint32_t kEntryAccess = FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | DELETE;
  // Reparse points are opened as themselves instead of followed, and backup semantics allow
  // folders to be opened.
  constexpr std::uint32_t kAsItself = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;
  const std::string tree = folder_ + "\\tree";
  ASSERT_TRUE(::CreateDirectoryA(tree.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA((tree + "\\sub").c_str(), nullptr));
  platform_test::WriteAll(tree + "\\a.txt", "a");
  // The hard link outside the tree gives a.txt a second name, which shows up as two links.
  ASSERT_TRUE(::CreateHardLinkA((folder_ + "\\other name.txt").c_str(), (tree + "\\a.txt").c_str(),
                                nullptr));
  // 0x21 is read-only plus archive.
  ASSERT_TRUE(::SetFileAttributesA((tree + "\\a.txt").c_str(), 0x21));

  const auto folder = system_.CreateFileW(Wide(tree), kFolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          OPEN_EXISTING, kAsItself);
  ASSERT_NE(folder, kInvalidHandleValue);
  uninstaller::FileInformation held;
  ASSERT_TRUE(system_.GetFileInformationByHandle(folder, held));
  // The handle holds the folder itself, not a reparse point.
  EXPECT_EQ(held.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  std::map<std::u16string, std::uint64_t> listed;
  std::vector<uninstaller::FileIdBothDirInfo> entries;
  for (bool restart = true; system_.GetFileInformationByHandleEx(folder, restart, entries);
       restart = false) {
    for (const auto& entry : entries) listed[entry.FileName] = entry.FileId;
  }
  // A listing that ran to its end leaves ERROR_NO_MORE_FILES, which separates it from a failure
  // partway through.
  EXPECT_EQ(system_.GetLastError(), static_cast<std::uint32_t>(ERROR_NO_MORE_FILES));
  ASSERT_EQ(listed.size(), 4u);  // ".", "..", "a.txt", "sub"

  const auto sub = system_.CreateFileW(Wide(tree + "\\sub"), kFolderAccess,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, kAsItself);
  ASSERT_NE(sub, kInvalidHandleValue);
  EXPECT_FALSE(::MoveFileA((tree + "\\sub").c_str(), (tree + "\\moved").c_str()))
      << "held without delete sharing";
  system_.CloseHandle(sub);
  // Once the handle is closed the rename succeeds; the moved folder keeps the ID the listing gave
  // for "sub".
  ASSERT_TRUE(::MoveFileA((tree + "\\sub").c_str(), (tree + "\\moved").c_str()));
  const auto moved = system_.CreateFileW(Wide(tree + "\\moved"), kFolderAccess,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, kAsItself);
  ASSERT_TRUE(system_.GetFileInformationByHandle(moved, held));
  EXPECT_EQ(held.fileIndex, listed[u"sub"]);
  system_.CloseHandle(moved);

  const auto file = system_.CreateFileW(Wide(tree + "\\a.txt"), kEntryAccess,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        OPEN_EXISTING, kAsItself);
  ASSERT_TRUE(system_.GetFileInformationByHandle(file, held));
  EXPECT_EQ(held.fileIndex, listed[u"a.txt"]);
  // Two links: a.txt and the outside name.
  EXPECT_EQ(held.nNumberOfLinks, 2u);
  // The cheaper queries give the same.
  uninstaller::FileInternalInformation internal;
  ASSERT_TRUE(system_.NtQueryInformationFile(file, internal));
  EXPECT_EQ(internal.IndexNumber, listed[u"a.txt"]);
  uninstaller::FileBasicInfo basic;
  ASSERT_TRUE(system_.GetFileInformationByHandleEx(file, basic));
  EXPECT_EQ(basic.FileAttributes, 0x21u);
  uninstaller::FileStandardInfo standard;
  ASSERT_TRUE(system_.GetFileInformationByHandleEx(file, standard));
  EXPECT_EQ(standard.NumberOfLinks, 2u);
  // Setting attributes to 0 means "no change", so the file keeps 0x21.
  EXPECT_TRUE(system_.SetFileInformationByHandle(file, uninstaller::FileBasicInfo{0}));
  EXPECT_EQ(::GetFileAttributesA((tree + "\\a.txt").c_str()), 0x21u);
  // Marking for deletion is refused while the file is read-only.
  EXPECT_FALSE(system_.SetFileInformationByHandle(file, uninstaller::FileDispositionInfo{true}));
  // 0x20 keeps the archive bit and drops read-only, after which the deletion is allowed.
  EXPECT_TRUE(system_.SetFileInformationByHandle(file, uninstaller::FileBasicInfo{0x20}));
  EXPECT_TRUE(system_.SetFileInformationByHandle(file, uninstaller::FileDispositionInfo{true}));
  system_.CloseHandle(file);
  // The deletion takes effect when the last handle to this name closes.
  EXPECT_EQ(::GetFileAttributesA((tree + "\\a.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesA((folder_ + "\\other name.txt").c_str()), 0x20u)
      << "attributes belong to the file, not to one of its names";
  system_.CloseHandle(folder);
}

// A file with nothing to reset goes in one open that asks for the deletion as it closes; where a
// deletion through a handle would be refused, that open is refused, and the walk takes the careful
// way: a read-only file, a folder (never opened so without backup semantics).
TEST_F(PortOnThePlatform, AnOpenThatDeletesOnCloseIsRefusedWhereADeletionWouldBe) {
  // No backup semantics here, so a folder cannot be opened this way at all. Delete-on-close is
  // refused wherever a deletion through a handle would be.
  const auto openToDelete = [&](const std::string& path) {
    return system_.CreateFileW(Wide(path), DELETE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE);
  };
  const std::string plain = folder_ + "\\plain.txt";
  const std::string readOnly = folder_ + "\\read-only.txt";
  const std::string sub = folder_ + "\\sub";
  platform_test::WriteAll(plain, "plain");
  platform_test::WriteAll(readOnly, "kept");
  ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), 0x21));
  ASSERT_TRUE(::CreateDirectoryA(sub.c_str(), nullptr));

  EXPECT_EQ(openToDelete(readOnly), kInvalidHandleValue);
  // The refused open leaves the read-only file and its attributes as they were.
  EXPECT_EQ(::GetFileAttributesA(readOnly.c_str()), 0x21u);
  EXPECT_EQ(openToDelete(sub), kInvalidHandleValue);
  EXPECT_EQ(::GetFileAttributesA(sub.c_str()), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
  const auto handle = openToDelete(plain);
  ASSERT_NE(handle, kInvalidHandleValue);
  system_.CloseHandle(handle);
  // The plain file is gone once its only handle closes.
  EXPECT_EQ(::GetFileAttributesA(plain.c_str()), INVALID_FILE_ATTRIBUTES);

  ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
  ::DeleteFileA(readOnly.c_str());
  ::RemoveDirectoryA(sub.c_str());
}

// Attributes belong to the file: a file in the tree that has another name outside keeps them for
// that name, read-only or not.
TEST_F(PortOnThePlatform, AFileWithAnotherNameOutsideTheTreeKeepsItsAttributesThere) {
  // 0x27 is read-only, hidden, system and archive; 0x22 is hidden and archive; 0x20 is archive
  // alone. Each pass builds the tree anew, since the last pass removed it.
  for (const DWORD attributes : {0x27u, 0x22u, 0x20u}) {
    SCOPED_TRACE(attributes);
    const std::string tree = folder_ + "\\tree";
    const std::string outside = folder_ + "\\outside.txt";
    ASSERT_TRUE(::CreateDirectoryA(tree.c_str(), nullptr));
    platform_test::WriteAll(outside, "kept");
    // alias.txt is a second name inside the tree for the file outside it.
    ASSERT_TRUE(::CreateHardLinkA((tree + "\\alias.txt").c_str(), outside.c_str(), nullptr));
    platform_test::WriteAll(tree + "\\own.txt", "own");
    ASSERT_TRUE(platform_test::FileExists(tree + "\\own.txt"));
    ASSERT_TRUE(::SetFileAttributesA(outside.c_str(), attributes));

    uninstaller::DeleteFolderTree(system_, tree);

    EXPECT_EQ(::GetFileAttributesA(tree.c_str()), INVALID_FILE_ATTRIBUTES);
    // Whatever the walk does to alias.txt, the outside name keeps the exact attribute set it had,
    // and its contents.
    EXPECT_EQ(::GetFileAttributesA(outside.c_str()), attributes);
    EXPECT_EQ(ReadAll(outside), "kept");
    ::SetFileAttributesA(outside.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(outside.c_str());
  }
}

TEST_F(PortOnThePlatform, ShortNamesAreMadeLongOnlyForPathsThatExist) {
  const std::string longFolder = folder_ + "\\a long folder name";
  ASSERT_TRUE(::CreateDirectoryA(longFolder.c_str(), nullptr));
  char shortPath[MAX_PATH + 1] = {};
  ASSERT_GT(::GetShortPathNameA(longFolder.c_str(), shortPath, sizeof shortPath), 0u);
  ASSERT_NE(std::string(shortPath), longFolder) << "the platform gives no short names";
  // The short form of an existing folder expands to its long name.
  EXPECT_EQ(system_.GetLongPathNameA(shortPath), longFolder);
  // A trailing backslash is kept as given.
  EXPECT_EQ(system_.GetLongPathNameA(std::string(shortPath) + "\\"), longFolder + "\\");
  // A path that does not exist gives an empty string, not the input back.
  EXPECT_EQ(system_.GetLongPathNameA(folder_ + "\\missing"), "");
}

// The folders that force removal never deletes: each names an existing folder of its own.
TEST_F(PortOnThePlatform, NamesTheSystemsOwnFolders) {
  const std::string windows = system_.GetWindowsDirectoryA();
  const std::string system32 = system_.GetSystemDirectoryA();
  const std::string wow64 = system_.GetSystemWow64DirectoryA();
  for (const std::string& folder : {windows, system32, wow64}) {
    SCOPED_TRACE(folder);
    ASSERT_FALSE(folder.empty()) << "a 64-bit Windows has all three";
    // Names come back without a trailing backslash.
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(uninstaller::DirectoryExists(system_, folder));
  }
  // Upper-casing compares them case-insensitively; the 32-bit system folder must differ from the
  // native one.
  EXPECT_NE(system_.CharUpperBuffA(wow64), system_.CharUpperBuffA(system32));
}

// Force removal tells a folder by what it is, not by how it is written: Wine names every Windows
// path in the Unix tree too (drive Z:), and a volume's root by any name has "\" for its path
// without the volume.
TEST_F(PortOnThePlatform, ForceRemovalKnowsAFolderAndAVolumesRootByAnyOfTheirNames) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  // Wine's kernel32 exports wine_get_unix_file_name; on Windows the lookup gives null and the test
  // is skipped.
  const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (unixFileName == nullptr) GTEST_SKIP() << "no second name of drive C: to try";
  // Builds a folder's name as seen through drive Z:. The Unix path comes from the process heap and
  // is freed there, and its slashes become backslashes.
  auto zName = [&](const std::string& path) {
    // Widening byte by byte holds only for ASCII paths.
    const std::wstring wide(path.begin(), path.end());
    char* unix = unixFileName(wide.c_str());
    std::string name = "Z:" + std::string(unix != nullptr ? unix : "?");
    ::HeapFree(::GetProcessHeap(), 0, unix);
    for (char& c : name) c = c == '/' ? '\\' : c;
    return name;
  };
  const std::string windows = system_.GetWindowsDirectoryA();
  // The first three characters of the Windows folder, such as "C:\", name its drive's root.
  const std::string drive = windows.substr(0, 3);
  const std::string own = folder_ + "\\own";
  const std::string inst = folder_ + "\\inst";
  ASSERT_TRUE(::CreateDirectoryA(own.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryA(inst.c_str(), nullptr));

  // A volume's root, by either name, reads "\" without its volume. The Windows folder through Z:
  // reads like its C: path minus the two-character drive prefix.
  const std::pair<std::string, std::string> finalPaths[] = {
      {drive, "\\"}, {zName(drive), "\\"}, {zName(windows), windows.substr(2)}};
  for (const auto& [path, withoutVolume] : finalPaths) {
    SCOPED_TRACE(path);
    const uninstaller::KernelHandle folder =
        system_.CreateFileA(path, FILE_READ_ATTRIBUTES, 7, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    ASSERT_NE(folder, kInvalidHandleValue);
    // Compared without regard to case.
    EXPECT_TRUE(::lstrcmpiA(system_.GetFinalPathNameByHandleA(folder, VOLUME_NAME_NONE).c_str(),
                            withoutVolume.c_str()) == 0);
    system_.CloseHandle(folder);
  }

  // An empty expected result means the folder is refused. own, the Windows folder and the drive
  // root are refused even by their Z: names, while inst comes back as given.
  const std::pair<std::string, std::string> folders[] = {
      {zName(own), ""}, {zName(windows), ""}, {zName(drive), ""}, {zName(inst), zName(inst)}};
  for (const auto& [folder, deleted] : folders) {
    SCOPED_TRACE(folder);
    EXPECT_EQ(uninstaller::FolderToDeleteWhole(system_, folder, own + "\\"), deleted);
  }
}

// The fake resolves paths as the platform does, for every form that the removal guard meets.
TEST(PathFake, ResolvesFullPathsAsThePlatformDoes) {
  Win32System platform;
  fake::FakeSystem modelled;
  char current[MAX_PATH + 1] = {};
  ASSERT_GT(::GetCurrentDirectoryA(sizeof current, current), 0u);
  // The fake starts from the process's real current folder, so relative and drive-relative paths
  // resolve the same way on both sides.
  modelled.currentDirectory = current;
  const char* const paths[] = {
      "C:\\.", "C:\\..", "C:\\.\\", "C:\\inst\\..", "C:/.", "C:/inst/..", "\\.", ".",
      "..\\..\\..\\..\\..", "C:", "C:inst", "\\inst\\..\\x", "inst\\..\\..",
      "C:\\inst", "C:\\inst\\", "C:\\\\inst", "C:\\inst\\.\\x\\..\\y", "C:\\inst/sub\\",
      "C:\\..\\..\\inst", "C:\\a\\b\\c\\..\\..\\d", "C:\\inst\\sub\\..\\", "C:\\inst\\.",
      "C:\\inst.", "C:\\inst  ", "C:\\inst. .", "C:\\inst\\ .", "C:\\...", "C:\\inst\\...",
      "C:\\a.\\b", "C:\\a \\b", "C:\\a. \\b", "C:\\inst\\a..\\b", "C:\\inst\\...\\b",
      "C:\\Windows..\\", "C:\\inst\\...\\",
      "\\\\server\\share", "\\\\server\\share\\", "\\\\server\\share\\..", "\\\\server\\..",
      "\\\\server\\share\\inst\\..\\..", "//server/share/a/../b", "\\\\server\\share\\a\\.",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(modelled.GetFullPathNameA(path), platform.GetFullPathNameA(path));
  }
  // An empty path is a failure on the platform, reported as an empty result.
  EXPECT_EQ(platform.GetFullPathNameA(""), "") << "a failure";
}

TEST_F(PortOnThePlatform, ProcessListGivesBareNamesAndUpperCaseFoldsAccents) {
  std::string self = system_.GetModuleFileNameA();
  // Either separator can end the folder part, so both are searched for.
  self = self.substr(self.find_last_of("\\/") + 1);
  // 15 is TH32CS_SNAPALL, which includes the process list.
  const auto snapshot = system_.CreateToolhelp32Snapshot(15, 0);
  ASSERT_NE(snapshot, kInvalidHandleValue);
  bool seen = false;
  ProcessEntry entry;
  for (bool more = system_.Process32First(snapshot, entry); more;
       more = system_.Process32Next(snapshot, entry)) {
    if (entry.th32ProcessID == ::GetCurrentProcessId()) {
      seen = true;
      // Compared upper-cased, since the case of the listed name may differ from the module path.
      EXPECT_EQ(system_.CharUpperBuffA(entry.szExeFile), system_.CharUpperBuffA(self));
    }
  }
  system_.CloseHandle(snapshot);
  EXPECT_TRUE(seen);
  // Code page 1252: e acute becomes E acute; letters a to z fold as usual.
  EXPECT_EQ(system_.CharUpperBuffA("d\xE9j\xE0-vu.exe"), "D\xC9J\xC0-VU.EXE");
}

// A top-level window on a thread of its own that notes the broadcasts it receives. A hung one
// does not look at its messages until it is released (or a long while has passed).
class BroadcastListener {
 public:
  // Both events are manual-reset, so a signal stays set. The constructor waits until the window
  // and its message queue exist, so no broadcast can arrive before the listener is ready.
  explicit BroadcastListener(bool hung) : hung_(hung) {
    ready_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    release_ = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = ::CreateThread(nullptr, 0, &BroadcastListener::Main, this, 0, &threadId_);
    ::WaitForSingleObject(ready_, INFINITE);
  }
  // Stop may already have run. A second Stop finds the thread ended, so its wait returns at once.
  ~BroadcastListener() {
    Stop();
    for (HANDLE h : {thread_, ready_, release_}) ::CloseHandle(h);
  }
  // Releases a hung listener, then ends the thread once it has handled what was sent to it.
  void Stop() {
    ::SetEvent(release_);
    ::PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
    ::WaitForSingleObject(thread_, INFINITE);
  }
  // After Stop: whether a hung listener was released by the test rather than by its own long wait,
  // and the broadcasts it received, as "wParam text".
  bool releasedInTime() const { return releasedInTime_; }
  const std::vector<std::pair<UINT, std::string>>& received() const { return received_; }

 private:
  // The window's user data is null until Main stores the listener, and messages before that are
  // passed on without being noted. WM_FONTCHANGE carries no text, hence "(null)".
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<BroadcastListener*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && (message == WM_FONTCHANGE || message == WM_SETTINGCHANGE)) {
      const std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "(null)";
      self->received_.push_back({message, std::to_string(wParam) + " " + text});
    }
    // Every message, noted or not, still gets default handling.
    return ::DefWindowProcA(window, message, wParam, lParam);
  }

  static DWORD WINAPI Main(LPVOID context) {
    auto* self = static_cast<BroadcastListener*>(context);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "DunvelloBroadcastListener";
    ::RegisterClassA(&windowClass);  // fails harmlessly for the second listener
    const HWND window = ::CreateWindowExA(0, windowClass.lpszClassName, "listener", WS_POPUP, 0, 0,
                                          10, 10, nullptr, nullptr, windowClass.hInstance, nullptr);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    MSG message;
    ::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists from here
    ::SetEvent(self->ready_);
    // A hung listener does not pump messages for up to 60000 ms. releasedInTime_ is true only when
    // Stop's release came first.
    if (self->hung_) {
      self->releasedInTime_ = ::WaitForSingleObject(self->release_, 60000) == WAIT_OBJECT_0;
    }
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) ::DispatchMessageA(&message);
    ::DestroyWindow(window);
    return 0;
  }

  // Fixed at construction and read only by the listener's thread.
  const bool hung_;
  HANDLE ready_ = nullptr;
  HANDLE release_ = nullptr;
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
  bool releasedInTime_ = false;
  // Filled only on the listener's thread and read after Stop has waited for that thread to end.
  std::vector<std::pair<UINT, std::string>> received_;
};

TEST(BroadcastOnThePlatform, ReachesEveryWindowAndGivesUpOnOneThatDoesNotAnswer) {
  Win32System system;
  BroadcastListener hung(true);
  BroadcastListener answering(false);
  // With SMTO_ABORTIFHUNG and 100 ms, each broadcast gives up on the hung window instead of
  // waiting for it.
  system.SendMessageTimeoutA(WM_FONTCHANGE, 0, nullptr, SMTO_ABORTIFHUNG, 100);
  system.SendMessageTimeoutA(WM_SETTINGCHANGE, 0, "Environment", SMTO_ABORTIFHUNG, 100);
  // The hung listener is released only now, so its releasedInTime shows the broadcasts did not
  // wait out its 60 s.
  hung.Stop();
  answering.Stop();
  EXPECT_TRUE(hung.releasedInTime()) << "a broadcast waited for the window that did not answer";
  const std::vector<std::pair<UINT, std::string>> expected = {{WM_FONTCHANGE, "0 (null)"},
                                                              {WM_SETTINGCHANGE, "0 Environment"}};
  // The answering window received both broadcasts, in the order they were sent, each with its
  // wParam and text.
  EXPECT_EQ(answering.received(), expected);
}

}  // namespace
