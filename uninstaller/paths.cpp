#include "paths.h"

#include <algorithm>

namespace uninstaller {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::size_t FileNameStart(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:");
  return last == std::string_view::npos ? 0 : last + 1;
}

}  // namespace

std::string UpperCaseAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string ExtractFileName(std::string_view path) {
  return std::string(path.substr(FileNameStart(path)));
}

std::string ExtractFilePath(std::string_view path) {
  return std::string(path.substr(0, FileNameStart(path)));
}

std::string WithoutTrailingBackslash(std::string_view folder) {
  if (folder.size() > 1 && folder.back() == '\\' && folder[folder.size() - 2] != ':') {
    folder.remove_suffix(1);
  }
  return std::string(folder);
}

bool IsRootPath(std::string_view path) {
  while (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  if (path.empty()) return true;
  if (path.size() == 2 && path[1] == ':') return true;
  if (path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // A server, or a share right below it.
    const std::string_view rest = path.substr(2);
    return std::count_if(rest.begin(), rest.end(), IsSeparator) <= 1;
  }
  return false;
}

bool IsFullyQualifiedPath(std::string_view path) {
  if (path.size() < 3) return false;
  if (IsAsciiLetter(path[0]) && path[1] == ':') return IsSeparator(path[2]);
  const bool device =
      (path[2] == '?' || path[2] == '.') && (path.size() == 3 || IsSeparator(path[3]));
  return IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]) && !device;
}

namespace {

// The full path, short names made long, without a trailing backslash. Empty when the platform
// cannot resolve it to a path that resolving again leaves as it is: Wine reads "a\...\" as
// "a\..\", which the file functions would then take one folder up.
std::string ResolvedPath(System& system, const std::string& path) {
  const std::string full = system.GetFullPathNameA(path);
  if (full.empty()) return {};
  const std::string longPath = system.GetLongPathNameA(full);
  const std::string resolved = longPath.empty() ? full : longPath;
  if (system.GetFullPathNameA(resolved) != resolved) return {};
  return WithoutTrailingBackslash(resolved);
}

// `folder` is `other` or holds it; both resolved, compared without case as the file system does.
bool IsSameOrAbove(System& system, const std::string& folder, const std::string& other) {
  const std::string above = system.CharUpperBuffA(folder) + "\\";
  const std::string below = system.CharUpperBuffA(other) + "\\";
  return below.compare(0, above.size(), above) == 0;
}

}  // namespace

std::string FolderToDeleteWhole(System& system, const std::string& folder,
                                const std::string& tempDir) {
  if (!IsFullyQualifiedPath(folder)) return {};
  const std::string resolved = ResolvedPath(system, folder);
  if (resolved.empty() || IsRootPath(resolved)) return {};
  // The Windows folder holds the system folders, but any may be set up elsewhere; the temporary
  // folder holds the running uninstaller, and what holds it the user's own files.
  for (const std::string& own : {system.GetSystemDirectoryA(), system.GetSystemWow64DirectoryA(),
                                 system.GetWindowsDirectoryA(), tempDir}) {
    if (own.empty()) continue;
    const std::string ownResolved = ResolvedPath(system, own);
    if (IsSameOrAbove(system, resolved,
                      ownResolved.empty() ? WithoutTrailingBackslash(own) : ownResolved)) {
      return {};
    }
  }
  return resolved;
}

bool FileExists(System& system, const std::string& path) {
  const std::uint32_t attributes = system.GetFileAttributesA(path);
  return attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) == 0;
}

bool DirectoryExists(System& system, const std::string& path) {
  const std::uint32_t attributes = system.GetFileAttributesA(path);
  return attributes != kInvalidFileAttributes && (attributes & kAttributeDirectory) != 0;
}

}  // namespace uninstaller
