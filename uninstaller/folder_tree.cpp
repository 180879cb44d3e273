#include "folder_tree.h"

#include <utility>
#include <vector>

#include "file_access.h"
#include "message_pace.h"
#include "paths.h"

namespace uninstaller {

namespace {

constexpr std::uint32_t kAnsiCodePage = 0;  // CP_ACP: the code page of the ANSI file functions
// What SetFileAttributes can set: read-only, hidden, system, archive, temporary, offline and
// not indexed.
constexpr std::uint32_t kSettableAttributes = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x1000 | 0x2000;

template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (...) {
  }
}

// The entry itself, never what a link points to; a folder as well as a file.
constexpr std::uint32_t kOpenAsItself = kFlagOpenReparsePoint | kFlagBackupSemantics;

// A CreateFileW handle, closed on every way out.
class OpenEntry {
 public:
  OpenEntry(System& system, KernelHandle handle) : system_(&system), handle_(handle) {}
  OpenEntry(OpenEntry&& other) noexcept
      : system_(other.system_), handle_(std::exchange(other.handle_, kInvalidHandleValue)) {}
  OpenEntry& operator=(OpenEntry&& other) noexcept {
    std::swap(system_, other.system_);
    std::swap(handle_, other.handle_);
    return *this;
  }
  OpenEntry(const OpenEntry&) = delete;
  OpenEntry& operator=(const OpenEntry&) = delete;
  ~OpenEntry() {
    if (handle_ != kInvalidHandleValue) Guarded([&] { system_->CloseHandle(handle_); });
  }
  KernelHandle get() const { return handle_; }
  bool valid() const { return handle_ != kInvalidHandleValue; }

 private:
  System* system_;
  KernelHandle handle_;
};

OpenEntry OpenAsItself(System& system, const std::u16string& path, bool folder) {
  KernelHandle handle = kInvalidHandleValue;
  Guarded([&] {
    // A folder is held without delete sharing while the walk is inside it, so that no one can
    // rename it and put a link in its place.
    handle = folder ? system.CreateFileW(path,
                                         kListDirectory | kReadAttributes | kWriteAttributes |
                                             kDelete | kSynchronize,
                                         kShareRead | kShareWrite, kOpenExisting, kOpenAsItself)
                    : system.CreateFileW(path, kReadAttributes | kWriteAttributes | kDelete,
                                         kShareRead | kShareWrite | kShareDelete, kOpenExisting,
                                         kOpenAsItself);
  });
  return OpenEntry(system, handle);
}

bool AttributesOf(System& system, const OpenEntry& entry, std::uint32_t& attributes) {
  FileBasicInfo basic;
  bool known = false;
  Guarded([&] { known = system.GetFileInformationByHandleEx(entry.get(), basic); });
  attributes = basic.FileAttributes;
  return known;
}

bool SetAttributes(System& system, const OpenEntry& entry, std::uint32_t attributes) {
  bool set = false;
  // Zero would leave the attributes as they are: "none" is written as normal.
  const FileBasicInfo basic{attributes != 0 ? attributes : kAttributeNormal};
  Guarded([&] { set = system.SetFileInformationByHandle(entry.get(), basic); });
  return set;
}

bool MarkForDeletion(System& system, const OpenEntry& entry) {
  bool marked = false;
  const FileDispositionInfo deletion{true};
  Guarded([&] { marked = system.SetFileInformationByHandle(entry.get(), deletion); });
  return marked;
}

// Deletes a folder or a link through its handle. Windows refuses either while it is read-only:
// it then loses that attribute for the deletion and gets it back when it stays. A link's handle
// holds the link itself, so its target's attributes are never touched.
void DeleteKeepingReadOnly(System& system, const OpenEntry& entry, std::uint32_t attributes) {
  if (MarkForDeletion(system, entry) || (attributes & kAttributeReadOnly) == 0) return;
  const std::uint32_t kept = attributes & kSettableAttributes;
  if (!SetAttributes(system, entry, kept & ~kAttributeReadOnly)) return;
  if (!MarkForDeletion(system, entry)) SetAttributes(system, entry, kept);
}

// Deletes a file through its handle. Its attributes are reset to archive alone first, unless they
// are that already; a file with other names keeps its attributes for them: it is deleted as it is,
// and when read-only it cannot be, so that attribute is taken off for the deletion and every
// attribute given back at once through the handle (the other names keep them, deleted or not).
void DeleteFile(System& system, const OpenEntry& entry, const FileInformation& information) {
  const std::uint32_t attributes = information.dwFileAttributes;
  if (information.nNumberOfLinks <= 1) {
    if (attributes != kAttributeArchive) SetAttributes(system, entry, kAttributeArchive);
    MarkForDeletion(system, entry);
    return;
  }
  if ((attributes & kAttributeReadOnly) == 0) {
    MarkForDeletion(system, entry);
    return;
  }
  const std::uint32_t kept = attributes & kSettableAttributes;
  if (!SetAttributes(system, entry, kept & ~kAttributeReadOnly)) return;
  MarkForDeletion(system, entry);
  SetAttributes(system, entry, kept);
}

// A file listed with archive alone has no attribute to reset: it is opened as itself, never as a
// folder, and goes as that handle closes, all in one open (two calls, as a deletion by name makes).
// Whatever stands under its name by now, that name alone goes: a link as the link, a file with
// other names keeps them and their attributes. What cannot go so (read-only, a folder, in use) is
// refused at the open and left to the careful way.
bool DeletedAsItIs(System& system, const std::u16string& path) {
  KernelHandle handle = kInvalidHandleValue;
  Guarded([&] {
    handle = system.CreateFileW(path, kDelete, kShareRead | kShareWrite | kShareDelete,
                                kOpenExisting, kFlagOpenReparsePoint | kFlagDeleteOnClose);
  });
  const OpenEntry entry(system, handle);
  return entry.valid();
}

// What the handle holds is the entry that was listed: the same object (the file ID), of the same
// kind (folder or not, link or not). The folder above is held open and the entry opened as itself,
// so that nothing of another volume can stand under its name but a link, which shows as one.
// Each query costs (under Wine a round trip each), so a file listed with archive alone is asked
// for its ID only: the file of that ID is the file listed, and its attributes matter only where
// they are to be reset. `information` gets the attributes and the number of names.
bool IsTheEntryListed(System& system, const OpenEntry& entry, const FileIdBothDirInfo& listed,
                      FileInformation& information) {
  constexpr std::uint32_t kKind = kAttributeDirectory | kAttributeReparsePoint;
  FileInternalInformation id;
  bool known = false;
  Guarded([&] { known = system.NtQueryInformationFile(entry.get(), id); });
  if (!known || id.IndexNumber != listed.FileId) return false;
  information.fileIndex = id.IndexNumber;
  information.dwFileAttributes = listed.FileAttributes;
  information.nNumberOfLinks = 1;
  if (listed.FileAttributes == kAttributeArchive) return true;
  std::uint32_t attributes = 0;
  if (!AttributesOf(system, entry, attributes) ||
      (attributes & kKind) != (listed.FileAttributes & kKind)) {
    return false;
  }
  information.dwFileAttributes = attributes;
  if ((attributes & kKind) == 0 && attributes != kAttributeArchive) {
    FileStandardInfo standard;
    Guarded([&] { known = system.GetFileInformationByHandleEx(entry.get(), standard); });
    information.nNumberOfLinks = known ? standard.NumberOfLinks : 2;  // unknown: keep them
  }
  return true;
}

// A folder the walk is inside: held open, listed through its handle a buffer at a time.
struct Level {
  OpenEntry folder;
  std::uint32_t attributes;
  std::size_t pathLength;  // of the walk's path, up to and including this folder's name
  std::vector<FileIdBothDirInfo> entries;
  std::size_t next = 0;
  bool started = false;
};

// Depth first, without recursion: the walk keeps one level per folder it is inside and one path.
void DeleteTree(System& system, std::u16string path, OpenEntry top, std::uint32_t attributes) {
  std::vector<Level> levels;
  MessagePace pace;
  levels.push_back(Level{std::move(top), attributes, path.size(), {}, 0, false});
  while (!levels.empty()) {
    Level& level = levels.back();
    path.resize(level.pathLength);
    if (level.next == level.entries.size()) {
      const bool restart = !level.started;
      level.started = true;
      level.next = 0;
      bool more = false;
      Guarded([&] {
        more = system.GetFileInformationByHandleEx(level.folder.get(), restart, level.entries);
      });
      if (!more || level.entries.empty()) {
        DeleteKeepingReadOnly(system, level.folder, level.attributes);
        levels.pop_back();
        continue;
      }
    }
    const FileIdBothDirInfo& listed = level.entries[level.next++];
    if (listed.FileName == u"." || listed.FileName == u"..") continue;
    const bool folder = (listed.FileAttributes & kAttributeDirectory) != 0;
    const bool link = (listed.FileAttributes & kAttributeReparsePoint) != 0;
    if (!folder) PumpWhenDue(system, pace);
    path += u'\\';
    path += listed.FileName;
    if (!folder && !link && listed.FileAttributes == kAttributeArchive &&
        DeletedAsItIs(system, path)) {
      continue;
    }
    OpenEntry entry = OpenAsItself(system, path, folder && !link);
    FileInformation held;
    if (!entry.valid() || !IsTheEntryListed(system, entry, listed, held)) {
      continue;  // something else stands under that name now: left alone
    }
    if (link) {
      DeleteKeepingReadOnly(system, entry, held.dwFileAttributes);
    } else if (folder) {
      levels.push_back(Level{std::move(entry), held.dwFileAttributes, path.size(), {}, 0, false});
    } else {
      DeleteFile(system, entry, held);
    }
  }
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

void DeleteFolderTree(System& system, const std::string& folder, const FileIdentity* checked) {
  // Converted once: below it every path is made of real names only, each taken as it stands.
  const std::u16string wide = system.MultiByteToWideChar(kAnsiCodePage, AsItStands(folder));
  OpenEntry top = OpenAsItself(system, wide, true);
  std::uint32_t attributes = 0;
  if (!top.valid() || !AttributesOf(system, top, attributes)) return;
  if ((attributes & kAttributeReparsePoint) != 0) {
    DeleteKeepingReadOnly(system, top, attributes);  // the link alone
    return;
  }
  // A name that reports a link while its handle holds a plain folder names a link that could not
  // be opened as itself (Wine opens the target): nothing is deleted through it.
  std::uint32_t named = kInvalidFileAttributes;
  Guarded([&] { named = system.GetFileAttributesW(wide); });
  if ((attributes & kAttributeDirectory) == 0 ||
      (named != kInvalidFileAttributes && (named & kAttributeReparsePoint) != 0)) {
    return;
  }
  if (checked != nullptr) {
    FileInformation information;
    bool known = false;
    Guarded([&] { known = system.GetFileInformationByHandle(top.get(), information); });
    if (!known ||
        !(FileIdentity{information.dwVolumeSerialNumber, information.fileIndex} == *checked)) {
      return;
    }
  }
  DeleteTree(system, wide, std::move(top), attributes);
}

void RemoveEmptyFolder(System& system, const std::string& folder) {
  // The name as the ANSI functions read it; not walked, so others may still rename the folder: the
  // handle holds it all the same.
  const std::u16string wide = system.MultiByteToWideChar(kAnsiCodePage, folder);
  const OpenEntry entry = OpenAsItself(system, wide, false);
  std::uint32_t attributes = 0;
  if (!entry.valid() || !AttributesOf(system, entry, attributes) ||
      (attributes & kAttributeDirectory) == 0) {
    return;
  }
  if ((attributes & kAttributeReparsePoint) != 0) {
    MarkForDeletion(system, entry);  // the link alone, and never a read-only one
    return;
  }
  // A name that reports a link while its handle holds a plain folder names a link that could not
  // be opened as itself (Wine opens the target): nothing is removed through it.
  std::uint32_t named = kInvalidFileAttributes;
  Guarded([&] { named = system.GetFileAttributesW(wide); });
  if (named != kInvalidFileAttributes && (named & kAttributeReparsePoint) != 0) return;
  // Only an empty folder can be marked: a full one stays, and gets back its read-only attribute.
  DeleteKeepingReadOnly(system, entry, attributes);
}

}  // namespace uninstaller
