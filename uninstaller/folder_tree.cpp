#include "folder_tree.h"

#include "paths.h"

namespace uninstaller {

namespace {

constexpr std::uint32_t kAnsiCodePage = 0;  // CP_ACP: the code page of the ANSI file functions
constexpr std::uint32_t kAttributeNormal = 0x80;
// What SetFileAttributes can set: read-only, hidden, system, archive, temporary, offline, not indexed.
constexpr std::uint32_t kSettableAttributes = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x1000 | 0x2000;

template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
  }
}

bool RemoveDirectory(System& system, const std::string& path) {
  return system.RemoveDirectoryA(path);
}
bool SetAttributes(System& system, const std::string& path, std::uint32_t attributes) {
  return system.SetFileAttributesA(path, attributes);
}
bool RemoveDirectory(System& system, const std::u16string& path) {
  return system.RemoveDirectoryW(path);
}
bool SetAttributes(System& system, const std::u16string& path, std::uint32_t attributes) {
  return system.SetFileAttributesW(path, attributes);
}

template <typename Path>
void RemoveFolder(System& system, const Path& folder, std::uint32_t attributes) {
  if (RemoveDirectory(system, folder)) return;
  // A link's attributes are never touched: they could be its target's.
  if (attributes == kInvalidFileAttributes || (attributes & kAttributeReadOnly) == 0 ||
      (attributes & kAttributeReparsePoint) != 0) {
    return;
  }
  const std::uint32_t kept = attributes & kSettableAttributes;
  const std::uint32_t writable = kept & ~kAttributeReadOnly;
  if (!SetAttributes(system, folder, writable != 0 ? writable : kAttributeNormal)) return;
  if (!RemoveDirectory(system, folder)) SetAttributes(system, folder, kept);
}

void RemoveLink(System& system, const std::u16string& path) {
  Guarded([&] { system.RemoveDirectoryW(path); });
}

void DeleteFile(System& system, const std::u16string& path, std::uint32_t attributes) {
  system.ProcessMessages();
  // Resetting a file link's attributes could reach its target; the link is deleted as it is.
  if (attributes != kAttributeArchive && (attributes & kAttributeReparsePoint) == 0) {
    Guarded([&] { system.SetFileAttributesW(path, kAttributeArchive); });
  }
  Guarded([&] { system.DeleteFileW(path); });
}

void DeleteTree(System& system, const std::u16string& folder, std::uint32_t attributes) {
  // Every entry is listed, hidden and system ones included (the search asks for all attributes).
  FindDataW entry;
  const FindHandle find = system.FindFirstFileW(folder + u"\\*.*", entry);
  if (find != kInvalidHandleValue) {
    do {
      const std::u16string path = folder + u'\\' + entry.cFileName;
      if ((entry.dwFileAttributes & kAttributeDirectory) == 0) {
        DeleteFile(system, path, entry.dwFileAttributes);
      } else if (entry.cFileName == u"." || entry.cFileName == u"..") {
        continue;
      } else if ((entry.dwFileAttributes & kAttributeReparsePoint) != 0) {
        RemoveLink(system, path);
      } else {
        DeleteTree(system, path, entry.dwFileAttributes);
      }
    } while (system.FindNextFileW(find, entry));
    system.FindClose(find);
  }
  Guarded([&] { RemoveFolder(system, folder, attributes); });
}

// A full path written so that the system takes it as it stands ("\\?\C:\...",
// "\\?\UNC\server\share\..."): a name below it keeps its trailing periods and spaces, so that
// "x." is never read as "x" (which may be a link out of the folder), and no length limit applies.
std::string AsItStands(const std::string& folder) {
  if (!IsFullyQualifiedPath(folder)) return folder;
  std::string path = folder;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path[0] == '\\' ? "\\\\?\\UNC\\" + path.substr(2) : "\\\\?\\" + path;
}

}  // namespace

void DeleteFolderTree(System& system, const std::string& folder) {
  // Converted once: below it every path is made of real names only, each taken as it stands.
  const std::u16string wide = system.MultiByteToWideChar(kAnsiCodePage, AsItStands(folder));
  const std::uint32_t attributes = system.GetFileAttributesW(wide);
  if (attributes != kInvalidFileAttributes && (attributes & kAttributeReparsePoint) != 0) {
    RemoveLink(system, wide);
    return;
  }
  DeleteTree(system, wide, attributes);
}

void RemoveEmptyFolder(System& system, const std::string& folder, std::uint32_t attributes) {
  RemoveFolder(system, folder, attributes);
}

}  // namespace uninstaller
