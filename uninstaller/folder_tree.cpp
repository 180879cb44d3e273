#include "folder_tree.h"

#include "paths.h"

namespace uninstaller {

namespace {

template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
  }
}

void RemoveLink(System& system, const std::string& path) {
  Guarded([&] { system.RemoveDirectoryA(path); });
}

void DeleteFile(System& system, const std::string& path, std::uint32_t attributes) {
  system.ProcessMessages();
  // Resetting a file link's attributes could reach its target; the link is deleted as it is.
  if (attributes != kAttributeArchive && (attributes & kAttributeReparsePoint) == 0) {
    Guarded([&] { system.SetFileAttributesA(path, kAttributeArchive); });
  }
  Guarded([&] { system.DeleteFileA(path); });
}

void DeleteTree(System& system, const std::string& folder) {
  // Every entry is listed, hidden and system ones included (the search asks for all attributes).
  FindData entry;
  const FindHandle find = system.FindFirstFileA(folder + "\\*.*", entry);
  if (find != kInvalidHandleValue) {
    do {
      const std::string path = folder + "\\" + entry.cFileName;
      if ((entry.dwFileAttributes & kAttributeDirectory) == 0) {
        DeleteFile(system, path, entry.dwFileAttributes);
      } else if (entry.cFileName == "." || entry.cFileName == "..") {
        continue;
      } else if ((entry.dwFileAttributes & kAttributeReparsePoint) != 0) {
        RemoveLink(system, path);
      } else {
        DeleteTree(system, path);
      }
    } while (system.FindNextFileA(find, entry));
    system.FindClose(find);
  }
  Guarded([&] { system.RemoveDirectoryA(folder); });
}

}  // namespace

void DeleteFolderTree(System& system, const std::string& folder) {
  const std::uint32_t attributes = system.GetFileAttributesA(folder);
  if (attributes != kInvalidFileAttributes && (attributes & kAttributeReparsePoint) != 0) {
    RemoveLink(system, folder);
    return;
  }
  DeleteTree(system, folder);
}

}  // namespace uninstaller
