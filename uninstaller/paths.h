// Path texts and the two existence tests the uninstaller makes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system.h"

namespace uninstaller {

constexpr std::uint32_t kAttributeReadOnly = 0x1;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;
constexpr std::uint32_t kAttributeNormal = 0x80;
constexpr std::uint32_t kAttributeReparsePoint = 0x400;

// Letters a to z become A to Z; every other byte stays.
std::string UpperCaseAscii(std::string_view text);

// The text after the last backslash or colon (the whole text when it holds neither).
std::string ExtractFileName(std::string_view path);
// The text up to and including the last backslash or colon (empty when it holds neither).
std::string ExtractFilePath(std::string_view path);

// The folder without its trailing backslash; a drive's root ("C:\") keeps it.
std::string WithoutTrailingBackslash(std::string_view folder);

// A drive's, a server's or a share's root ("C:", "C:\", "\", "\\server\share"), or an empty path:
// never a folder to delete whole.
bool IsRootPath(std::string_view path);

// A path whose meaning depends on no current folder or drive: "X:\..." or a share
// "\\server\share...". Device paths ("\\?\", "\\.\") do not count.
bool IsFullyQualifiedPath(std::string_view path);

// The folder that `folder` names, when force removal may delete it whole: its full path, short
// names made long, without a trailing backslash. Empty when it must not be deleted: a path that is
// not fully qualified (it would be taken from the current folder), a root, or the system folder,
// the Windows folder or `tempDir` (the temporary folder), or a folder that holds one of them,
// compared both by path and by identity (volume serial and file ID, links followed), so that no
// other name of the same folder passes; a volume's root by any name; a folder that cannot be
// opened. `identity`, when given, receives the identity of the folder that was checked, for the
// removal to delete that folder and no other that the path may lead to by then.
std::string FolderToDeleteWhole(System& system, const std::string& folder,
                                const std::string& tempDir, FileIdentity* identity = nullptr);

// The path names an existing file; a folder does not count.
bool FileExists(System& system, const std::string& path);
// The path names an existing folder (a folder link included).
bool DirectoryExists(System& system, const std::string& path);

}  // namespace uninstaller
