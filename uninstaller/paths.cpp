#include "paths.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "file_access.h"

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

constexpr std::uint32_t kShareAll = kShareRead | kShareWrite | kShareDelete;
constexpr std::uint32_t kVolumeNameDos = 0x0;
constexpr std::uint32_t kVolumeNameNone = 0x4;

// A folder as the file system knows it, whatever name led to it.
struct FolderIdentity {
  FileIdentity id;
  bool volumeRoot = false;
  std::string path;  // its own path, links resolved ("C:\...", "\\server\share\..."); may be empty
};

// The folder that `path` leads to, every link on the way followed (one in a parent, or the path
// itself); none when it cannot be opened or is not a folder.
std::optional<FolderIdentity> IdentityOf(System& system, const std::string& path) {
  const KernelHandle folder =
      system.CreateFileA(path, kReadAttributes, kShareAll, kOpenExisting, kFlagBackupSemantics);
  if (folder == kInvalidHandleValue) return std::nullopt;
  FileInformation information;
  std::optional<FolderIdentity> identity;
  if (system.GetFileInformationByHandle(folder, information) &&
      (information.dwFileAttributes & kAttributeDirectory) != 0) {
    // Without its volume a root's path is "\", however it was reached: by a link, another drive
    // letter, a share or a mount folder (on Windows and on Wine 8 alike). A folder whose path
    // cannot be had is taken for a root.
    const std::string finalPath = system.GetFinalPathNameByHandleA(folder, kVolumeNameNone);
    std::string ownPath = system.GetFinalPathNameByHandleA(folder, kVolumeNameDos);
    if (ownPath.rfind("\\\\?\\UNC\\", 0) == 0) {
      ownPath = "\\\\" + ownPath.substr(8);
    } else if (ownPath.rfind("\\\\?\\", 0) == 0) {
      ownPath = ownPath.substr(4);
    }
    identity = FolderIdentity{{information.dwVolumeSerialNumber, information.fileIndex},
                              finalPath.empty() || finalPath == "\\", ownPath};
  }
  system.CloseHandle(folder);
  return identity;
}

// `folder` is `path` or a folder above it, by identity, every folder on the way opened.
bool IsSameOrAboveByIdentity(System& system, const FolderIdentity& folder, std::string path) {
  for (;;) {
    const std::optional<FolderIdentity> below = IdentityOf(system, path);
    if (below && below->id == folder.id) return true;
    const std::string parent = WithoutTrailingBackslash(ExtractFilePath(path));
    if (IsRootPath(path) || parent.empty() || parent.size() >= path.size()) return false;
    path = parent;
  }
}

// `folder` is one of `own` or holds one, by identity: the folders above each are taken both from
// the path the system gives and from the folder's own path, which differ when a link or another
// drive (a substituted one) leads to it.
bool HoldsOwnFolderByIdentity(System& system, const FolderIdentity& folder,
                              const std::vector<std::string>& own) {
  for (const std::string& path : own) {
    if (IsSameOrAboveByIdentity(system, folder, path)) return true;
    const std::optional<FolderIdentity> ownFolder = IdentityOf(system, path);
    if (ownFolder && !ownFolder->path.empty() &&
        IsSameOrAboveByIdentity(system, folder, ownFolder->path)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string FolderToDeleteWhole(System& system, const std::string& folder,
                                const std::string& tempDir, FileIdentity* identity) {
  if (!IsFullyQualifiedPath(folder)) return {};
  const std::string resolved = ResolvedPath(system, folder);
  if (resolved.empty() || IsRootPath(resolved)) return {};
  // The Windows folder holds the system folders, but any may be set up elsewhere; the temporary
  // folder holds the running uninstaller, and what holds it the user's own files.
  std::vector<std::string> own;
  for (const std::string& path : {system.GetSystemDirectoryA(), system.GetSystemWow64DirectoryA(),
                                  system.GetWindowsDirectoryA(), tempDir}) {
    if (path.empty()) continue;
    const std::string ownResolved = ResolvedPath(system, path);
    own.push_back(ownResolved.empty() ? WithoutTrailingBackslash(path) : ownResolved);
    if (IsSameOrAbove(system, resolved, own.back())) return {};
  }
  // Another name of the same folder (another drive letter, a share, a link in a parent) passes
  // the comparison of paths: the folders themselves are compared too. What cannot be opened
  // cannot be compared, and stays.
  const std::optional<FolderIdentity> checked = IdentityOf(system, resolved);
  if (!checked || checked->volumeRoot || HoldsOwnFolderByIdentity(system, *checked, own)) {
    return {};
  }
  if (identity != nullptr) *identity = checked->id;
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
