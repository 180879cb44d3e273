/*
 * Stands in for the Windows calls the uninstaller makes, for the native tests. Each call appends a
 * text line to `calls`, and its effect lands on in-memory tables: files, folders, links,
 * fileLinks, registry trees, open handles, snapshots and started programs. Before any table
 * lookup, a path is normalized by Key and then rewritten through longNames, links and otherNames
 * by Resolve. ANSI and wide entry points convert to UTF-8 and share one implementation. Counters
 * such as tokensHeld, fileHandlesHeld, registryKeysHeld, sidsHeld and typeLibsHeld go up on each
 * hand-out and down on each release, so a test can check that nothing stays held. Hooks
 * (beforeFileChange, beforeCreateFile, whileWaiting, whilePumping) let a test change state in the
 * middle of a call.
 */
#include "fake_system.h"

#include <algorithm>

#include "fake_profile.h"
#include "paths.h"

namespace fake {

// Orders paths by their ASCII upper-cased form, so "C:\a" and "c:\A" are equivalent under it and a
// container ordered by it keeps only one of them. Letters outside a to z keep their case.
bool PathLess::operator()(const std::string& a, const std::string& b) const {
  return uninstaller::UpperCaseAscii(a) < uninstaller::UpperCaseAscii(b);
}

// The same case rule as the ordering, for places that compare two paths directly instead of
// through a container.
bool PathLess::Equal(const std::string& a, const std::string& b) {
  return uninstaller::UpperCaseAscii(a) == uninstaller::UpperCaseAscii(b);
}

// Returns the logged calls, in their order, whose text begins with any of the prefixes. rfind with
// position 0 tests only for a match at the start.
std::vector<std::string> FakeSystem::CallsStartingWith(
    const std::vector<std::string>& prefixes) const {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    for (const std::string& prefix : prefixes) {
      // The break adds a call that matches two prefixes only once.
      if (call.rfind(prefix, 0) == 0) {
        out.push_back(call);
        break;
      }
    }
  }
  return out;
}

std::string FakeSystem::GetPrivateProfileStringA(const std::string& section, const char* key,
                                                 const std::string& defaultValue,
                                                 std::uint32_t size, const std::string& fileName) {
  // With a null key (a key listing) the line carries only the section and the buffer size, so a
  // test can tell listings from value reads.
  calls.push_back("GetPrivateProfileStringA " + section + (key ? " " + std::string(key) : "") +
                  " " + std::to_string(size));
  // As Windows does, a bare file name is looked for in the Windows folder.
  const bool bare = fileName.find_first_of("\\/") == std::string::npos;
  // A bare name such as "setup.ini", with windowsDirectory "C:\Windows", is looked up as
  // "C:\Windows\setup.ini". The lookup uses that text directly, without Key or Resolve.
  const auto it = files.find(bare ? windowsDirectory + "\\" + fileName : fileName);
  // A file that is not in the table reads as empty content, so ProfileString returns the default
  // or an empty key list.
  return ProfileString(it == files.end() ? std::string_view() : std::string_view(it->second),
                       section, key, defaultValue, size);
}

// A SID handle is kSidBase plus the RID, so CheckTokenMembership and GetTokenGroups get the RID
// back by subtraction. A failed allocation returns 0 and is not counted in sidsHeld.
uninstaller::SidHandle FakeSystem::AllocateAndInitializeSid(std::uint32_t rid) {
  calls.push_back("AllocateAndInitializeSid " + std::to_string(rid));
  if (allocateSidFails) return 0;
  ++sidsHeld;
  return kSidBase + rid;
}

// Decrements sidsHeld for any handle passed in, so each FreeSid shows in the count, an extra one
// included.
void FakeSystem::FreeSid(uninstaller::SidHandle) {
  calls.push_back("FreeSid");
  --sidsHeld;
}

namespace {
std::string Hex(std::uint32_t value);  // "0x28"; defined with the registry below

// Fixed handles for the two system modules and the two redirection functions.
// Wow64DisableWow64FsRedirection and Wow64RevertWow64FsRedirection accept only the function
// handles given out here.
constexpr uninstaller::ModuleHandle kAdvapi = 0x1000;
constexpr uninstaller::ModuleHandle kKernel32 = 0x1001;
constexpr uninstaller::ProcHandle kDisableRedirection = 0x3001;
constexpr uninstaller::ProcHandle kRevertRedirection = 0x3002;
}  // namespace

// Only these two exact lower-case names are known. kernel32 is always present; advapi32 only while
// advapiLoaded is set. Any other name gives 0.
uninstaller::ModuleHandle FakeSystem::GetModuleHandleA(const char* moduleName) {
  const std::string name = moduleName;
  calls.push_back("GetModuleHandleA " + name);
  if (name == "advapi32.dll") return advapiLoaded ? kAdvapi : 0;
  if (name == "kernel32.dll") return kKernel32;
  return 0;
}

uninstaller::ProcHandle FakeSystem::GetProcAddress(uninstaller::ModuleHandle module,
                                                   const char* procName) {
  const std::string name = procName;
  calls.push_back("GetProcAddress " + name);
  // Modules loaded through LoadLibraryA are looked up first. Their only export is
  // DllUnregisterServer, and only when the library has hasUnregister.
  const auto loaded = modules_.find(module);
  if (loaded != modules_.end()) {
    // A library's DllUnregisterServer lies at its module handle + 1.
    const bool exported = name == "DllUnregisterServer" && libraries[loaded->second].hasUnregister;
    // DllUnregisterServer subtracts 1 from this handle to find the module again.
    return exported ? module + 1 : 0;
  }
  // The non-zero pointer only marks the function as present. CheckTokenMembership ignores the
  // value it gets back.
  if (module == kAdvapi && name == "CheckTokenMembership")
    return hasCheckTokenMembership ? 0x2000 : 0;
  // Both redirection functions exist only while hasWow64Redirection is set, as on a system that
  // has them.
  if (module == kKernel32 && hasWow64Redirection) {
    if (name == "Wow64DisableWow64FsRedirection") return kDisableRedirection;
    if (name == "Wow64RevertWow64FsRedirection") return kRevertRedirection;
  }
  return 0;
}

// Membership holds when the RID recovered from the SID is listed in memberRids. When
// membershipCallFails is set the call fails and isMember keeps whatever the caller put in it.
bool FakeSystem::CheckTokenMembership(uninstaller::ProcHandle, uninstaller::SidHandle sid,
                                      bool& isMember) {
  calls.push_back("CheckTokenMembership");
  if (membershipCallFails) return false;
  const auto rid = static_cast<std::uint32_t>(sid - kSidBase);
  isMember = std::find(memberRids.begin(), memberRids.end(), rid) != memberRids.end();
  return true;
}

// The log line holds the access mask in hex and openAsSelf as 1 or 0. On failure the last error is
// whatever the test put in threadTokenError. On success the shared kToken is handed out and
// counted in tokensHeld until CloseHandle.
bool FakeSystem::OpenThreadToken(std::uint32_t access, bool openAsSelf,
                                 uninstaller::KernelHandle& token) {
  calls.push_back("OpenThreadToken " + Hex(access) + (openAsSelf ? " 1" : " 0"));
  if (!threadTokenOpens) {
    lastError_ = threadTokenError;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

// A refused process token always leaves error 5 (access denied).
bool FakeSystem::OpenProcessToken(std::uint32_t access, uninstaller::KernelHandle& token) {
  calls.push_back("OpenProcessToken " + Hex(access));
  if (!processTokenOpens) {
    lastError_ = 5;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

// Never succeeds, like a size probe made without a buffer: it reports a needed size of 8 plus 16
// per group and sets sizeProbeError as the last error. With three groups the needed size is 56.
bool FakeSystem::GetTokenGroupsSize(uninstaller::KernelHandle, std::uint32_t& needed) {
  calls.push_back("GetTokenGroupsSize");
  needed = static_cast<std::uint32_t>(8 + 16 * tokenGroups.size());
  lastError_ = sizeProbeError;
  return false;
}

// Each group reports whether its SID (kSidBase plus its RID) is the one asked about, together with
// its attributes. The buffer size argument is not read.
bool FakeSystem::GetTokenGroups(uninstaller::KernelHandle, std::uint32_t,
                                uninstaller::SidHandle sid,
                                std::vector<uninstaller::TokenGroupMatch>& groups) {
  calls.push_back("GetTokenGroups");
  if (groupsCallFails) return false;
  groups.clear();
  for (const Group& g : tokenGroups) groups.push_back({kSidBase + g.rid == sid, g.attributes});
  return true;
}

void FakeSystem::CloseHandle(uninstaller::KernelHandle handle) {
  // File handles come first. A handle opened with delete-on-close marks its path delete-pending
  // when it closes.
  const auto file = openFiles_.find(handle);
  if (file != openFiles_.end()) {
    calls.push_back("CloseHandle " + file->second.path);
    const std::string path = file->second.path;
    if (file->second.deleteOnClose) deletePending_.insert(path);
    openFiles_.erase(file);
    --fileHandlesHeld;
    // A delete-pending object goes with the last handle on it.
    if (deletePending_.count(path) != 0 &&
        std::none_of(openFiles_.begin(), openFiles_.end(),
                     [&](const auto& open) { return PathLess::Equal(open.second.path, path); })) {
      deletePending_.erase(path);
      RemoveName(path);
    }
    return;
  }
  // Any other handle (token, snapshot, process or thread) logs a bare line, drops its snapshot if
  // it had one and decrements tokensHeld. These kinds share that one counter.
  calls.push_back("CloseHandle");
  snapshots_.erase(handle);
  --tokensHeld;
}

namespace {

// A case-sensitive prefix test. compare clips at the text's end, so a text shorter than the prefix
// gives false without reading past it.
bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// A path that starts with `prefix`, letters a to z matched without regard to case.
bool StartsWithPath(const std::string& path, const std::string& prefix) {
  return path.size() >= prefix.size() &&
         uninstaller::UpperCaseAscii(path.substr(0, prefix.size())) ==
             uninstaller::UpperCaseAscii(prefix);
}

// The text before the last backslash: "C:\a\b" gives "C:\a" and "C:\a" gives "C:". A path with no
// backslash gives an empty string.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// File attribute bits as the platform defines them. kDriveRoot is the combination reported for a
// bare drive root.
constexpr std::uint32_t kReadOnly = 0x1;
constexpr std::uint32_t kHidden = 0x2;
constexpr std::uint32_t kDirectory = 0x10;
constexpr std::uint32_t kArchive = 0x20;
constexpr std::uint32_t kNormal = 0x80;
constexpr std::uint32_t kReparsePoint = 0x400;
constexpr std::uint32_t kDriveRoot = 0x16;  // what Windows reports for "C:\"
// Win32 error codes stored in lastError_.
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorSharingViolation = 32;
constexpr std::uint32_t kErrorFileExists = 80;
constexpr std::uint32_t kErrorDirNotEmpty = 145;
constexpr std::uint32_t kErrorPathNotFound = 3;
constexpr std::uint32_t kErrorNoMoreFiles = 18;
constexpr std::uint32_t kErrorBadParameter = 87;
constexpr std::uint32_t kErrorAlreadyExists = 183;
// The attribute bits a caller may set on a file. Directory, reparse-point and any other bits are
// masked off when a file is created or its attributes are set.
constexpr std::uint32_t kSettable = 0x1 | 0x2 | 0x4 | 0x20 | 0x100 | 0x1000 | 0x2000;
// Access rights, share modes, creation dispositions and flags of CreateFile.
constexpr std::uint32_t kGenericRead = 0x80000000;
constexpr std::uint32_t kGenericWrite = 0x40000000;
constexpr std::uint32_t kGenericAll = 0x10000000;
constexpr std::uint32_t kReadData = 0x1;  // FILE_LIST_DIRECTORY on a folder
constexpr std::uint32_t kWriteData = 0x2 | 0x4;
constexpr std::uint32_t kWriteAttributes = 0x100;
constexpr std::uint32_t kDeleteAccess = 0x10000;
constexpr std::uint32_t kShareRead = 1;
constexpr std::uint32_t kShareWrite = 2;
constexpr std::uint32_t kShareDelete = 4;
// CreateFile's creation dispositions, numbered as the platform numbers them.
constexpr std::uint32_t kCreateNew = 1;
constexpr std::uint32_t kCreateAlways = 2;
constexpr std::uint32_t kOpenExisting = 3;
constexpr std::uint32_t kOpenAlways = 4;
constexpr std::uint32_t kTruncateExisting = 5;
// CreateFile flags: backup semantics is needed to open a folder, open-reparse-point opens a link
// itself, and delete-on-close marks the object for deletion when its handle closes.
constexpr std::uint32_t kFlagBackupSemantics = 0x02000000;
constexpr std::uint32_t kFlagOpenReparsePoint = 0x00200000;
constexpr std::uint32_t kFlagDeleteOnClose = 0x04000000;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// True only for the exact three-character form such as "C:\". "C:" and "C:\x" are not roots.
bool IsDriveRoot(const std::string& path) {
  return path.size() == 3 && IsLetter(path[0]) && path[1] == ':' && path[2] == '\\';
}

// A full path, written so that it is taken as it stands ("\\?\C:\...", "\\?\UNC\server\...").
std::string AsItStands(const std::string& full) {
  // "C:\a" becomes "\\?\C:\a" and "\\srv\share\a" becomes "\\?\UNC\srv\share\a". Key then takes
  // such a path verbatim.
  return StartsWith(full, "\\\\") ? "\\\\?\\UNC\\" + full.substr(2) : "\\\\?\\" + full;
}

// The code points of UTF-8 text (the fake keeps every name as UTF-8).
std::u32string CodePoints(const std::string& utf8) {
  // The lead byte sets how many continuation bytes follow: none below 0x80, one below 0xE0, two
  // below 0xF0, otherwise three. The lead keeps 0x3F shifted right by that count (0x1F, 0x0F,
  // 0x07). For example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    // A sequence cut short at the end of the text uses the bytes that remain, and the index still
    // moves past the full length.
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += c;
    i += 1 + extra;
  }
  return out;
}

// Encodes one code point in one to four bytes, by range. For example 0xE9 gives C3 A9, and 0x20AC
// gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ANSI text read in the fake's code page, where each byte is the character of that number (as the
// fake's MultiByteToWideChar reads it), as UTF-8.
std::string Utf8FromAnsi(const std::string& ansi) {
  std::string out;
  // Each byte becomes the code point with the same number, so byte 0xE9 becomes U+00E9, written C3
  // A9.
  for (const char c : ansi) AppendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string Utf8FromWide(const std::u16string& wide) {
  std::string out;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    char32_t c = wide[i];
    // A high surrogate joins with the next unit into one code point: D83D followed by DE00 gives
    // 0x1F600. A high surrogate as the last unit is written on its own.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Code points above 0xFFFF are split into a surrogate pair: 0x1F600 gives D83D followed by DE00.
// Together with Utf8FromWide this round-trips the wide names the code under test passes in.
std::u16string WideFromUtf8(const std::string& utf8) {
  std::u16string out;
  for (const char32_t c : CodePoints(utf8)) {
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out;
}

// What Wine 8's GetFullPathNameA gives: "/" becomes "\", empty, "." and ".." parts go (".." never
// above the root), a part before a backslash loses one trailing period, the last part all its
// trailing periods and spaces; a path without a drive or server is taken from the current folder.
std::string FullPathOf(std::string path, const std::string& currentDirectory) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  if (path.empty()) return path;
  // Device paths and paths taken as they stand are returned as they are, apart from the slash
  // conversion above.
  if (StartsWith(path, "\\\\?\\") || StartsWith(path, "\\\\.\\")) return path;
  std::string root;
  std::string rest;
  // For a server path the root is "\\server\share\". A path that names only a server, with no
  // share part, is returned unchanged.
  if (StartsWith(path, "\\\\")) {
    const std::size_t server = path.find('\\', 2);
    const std::size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
    if (share == std::string::npos) return path;
    root = path.substr(0, share + 1);
    rest = path.substr(share + 1);
  } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    // A drive-relative path such as "c:x" joins the current folder when that folder is on the same
    // drive (letters compared without case). With the current folder "C:\work" it gives
    // "C:\work\x"; on another drive it gives "D:\x".
    if (path.size() == 2 || path[2] != '\\') {
      const bool sameDrive = !currentDirectory.empty() &&
                             (currentDirectory[0] | 0x20) == (path[0] | 0x20);
      const std::string base = sameDrive ? currentDirectory : path.substr(0, 2);
      return FullPathOf(base + "\\" + path.substr(2), currentDirectory);
    }
    root = path.substr(0, 3);
    rest = path.substr(3);
  } else if (path[0] == '\\') {
    root = currentDirectory.substr(0, 2) + "\\";
    rest = path.substr(1);
  } else {
    // A plain relative path is joined to the current folder and then normalized.
    return FullPathOf(currentDirectory + "\\" + path, currentDirectory);
  }

  // A trailing backslash in the input is remembered and put back after the parts are rebuilt.
  bool trailing = !rest.empty() && rest.back() == '\\';
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Using <= here visits the empty part after a trailing backslash, which is then skipped like any
  // other empty part.
  while (start <= rest.size()) {
    const std::size_t end = std::min(rest.find('\\', start), rest.size());
    std::string part = rest.substr(start, end - start);
    const bool last = end == rest.size();
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    // The last part loses all its trailing periods and spaces: "a.. " becomes "a". A part before a
    // backslash loses one period: "b.." becomes "b.". A last part that ends up empty counts as a
    // trailing backslash.
    if (last) {
      while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.pop_back();
      if (part.empty()) {
        trailing = true;
        continue;
      }
    } else if (part.back() == '.') {
      part.pop_back();
    }
    parts.push_back(part);
  }
  std::string full = root;
  for (std::size_t i = 0; i < parts.size(); ++i) full += (i == 0 ? "" : "\\") + parts[i];
  // "C:\x\.\y\..\z. " comes out as "C:\x\z". A bare root already ends in a backslash, so nothing
  // is added when there are no parts.
  if (trailing && !parts.empty()) full += '\\';
  return full;
}

}  // namespace

// Creates any missing parent folders first. A parent of "C:" (two characters) or an empty parent
// means the file is directly under a root. The parent goes through AsItStands so Key takes it
// verbatim instead of trimming it again. Content and attributes replace those of an existing file.
void FakeSystem::AddFile(const std::string& path, const std::string& content,
                         std::uint32_t attributes) {
  const std::string key = Key(path);
  const std::string parent = ParentOf(key);
  if (parent.size() > 2) AddFolder(AsItStands(parent));
  files[key] = content;
  fileAttributes[key] = attributes;
}

// Walks up until it reaches an existing folder or a root, then adds the folders top down. A name
// that already exists as a folder, as a folder link or through another name keeps its own
// attributes.
void FakeSystem::AddFolder(const std::string& path, std::uint32_t attributes) {
  const std::string key = Key(path);
  const std::string parent = ParentOf(key);
  if (parent.size() > 2 && !HasFolder(AsItStands(parent))) AddFolder(AsItStands(parent));
  if (!HasFolder(AsItStands(key))) folders[key] = attributes;
}

// Looks up the resolved path, so a file reached through a short name, a folder link or another
// name counts.
bool FakeSystem::HasFile(const std::string& path) const { return files.count(Resolve(path)) != 0; }

// A folder link counts by its own name, checked before resolution. Everything else counts after
// resolution, drive roots included.
bool FakeSystem::HasFolder(const std::string& path) const {
  return links.count(Key(path)) != 0 || IsFolder(Resolve(path));
}

std::string FakeSystem::Key(const std::string& path) const {
  // "\\?\" asks for the path as it stands: no "/" read as "\", no part dropped or trimmed.
  std::string full;
  // "\\?\UNC\srv\s\a" becomes "\\srv\s\a".
  if (StartsWith(path, "\\\\?\\UNC\\")) {
    full = "\\\\" + path.substr(8);
  } else if (StartsWith(path, "\\\\?\\") && path.size() >= 7 && IsLetter(path[4]) && path[5] == ':' &&
             path[6] == '\\') {
    // "\\?\C:\a. " becomes "C:\a. " with its period and space kept. Other "\\?\" forms go to
    // FullPathOf, which returns them unchanged.
    full = path.substr(4);
  } else {
    full = FullPathOf(path, currentDirectory);
  }
  while (full.size() > 1 && full.back() == '\\' && !IsDriveRoot(full)) full.pop_back();
  return full;
}

// Tries three rewrite tables in order and starts over on the rewritten path, so names that chain
// through several tables resolve fully. A folder link is followed only for paths below it; the
// link's own name is returned as it is, so the link itself can be read or deleted.
std::string FakeSystem::Resolve(const std::string& path) const {
  const std::string key = Key(path);
  for (const auto& [shortPath, longPath] : longNames) {
    // A short name matches either the whole path or a prefix followed by a backslash. With
    // "C:\PROGRA~1" mapped to "C:\Program Files", "C:\progra~1\x" becomes "C:\Program Files\x".
    if (key.size() == shortPath.size() ? PathLess::Equal(key, shortPath)
                                       : StartsWithPath(key, shortPath + "\\")) {
      return Resolve(longPath + key.substr(shortPath.size()));
    }
  }
  for (const auto& [link, target] : links) {
    if (StartsWithPath(key, link + "\\")) return Resolve(target + key.substr(link.size()));
  }
  for (const auto& [name, folder] : otherNames) {
    const std::string other = Key(name);
    // When another name is a drive root such as "X:\", it already ends in a backslash. "X:\a" then
    // becomes the folder plus "\a". An exact match leaves a trailing backslash, which Key removes
    // on the next pass.
    const std::string above = IsDriveRoot(other) ? other : other + "\\";
    if (PathLess::Equal(key, other) || StartsWithPath(key, above)) {
      return Resolve(folder + "\\" + key.substr(std::min(key.size(), above.size())));
    }
  }
  return key;
}

// Takes a path that is already resolved. Drive roots always exist without an entry in folders.
bool FakeSystem::IsFolder(const std::string& real) const {
  return IsDriveRoot(real) || folders.count(real) != 0;
}

// Returns the immediate children of a resolved folder, in table order: dot entries, folders,
// folder links, file links, then files. The listing by handle sorts them itself. Files with no
// attributes of their own report archive.
std::vector<FakeSystem::Entry> FakeSystem::List(const std::string& folder) const {
  std::vector<Entry> entries;
  const std::string prefix = IsDriveRoot(folder) ? folder : folder + "\\";
  // Only one level down: a name with another backslash after the prefix belongs to a subfolder.
  auto isChild = [&](const std::string& path) {
    return StartsWithPath(path, prefix) && path.size() > prefix.size() &&
           path.find('\\', prefix.size()) == std::string::npos;
  };
  if (!IsDriveRoot(folder)) {  // a drive's root lists no dot entries
    entries.push_back({kDirectory, "."});
    entries.push_back({kDirectory, ".."});
  }
  for (const auto& [path, attributes] : folders) {
    if (isChild(path)) entries.push_back({attributes, path.substr(prefix.size())});
  }
  for (const auto& [path, target] : links) {
    if (isChild(path)) entries.push_back({LinkAttributes(path), path.substr(prefix.size())});
  }
  for (const auto& [path, target] : fileLinks) {
    if (isChild(path)) entries.push_back({LinkAttributes(path), path.substr(prefix.size())});
  }
  for (const auto& [path, content] : files) {
    if (!isChild(path)) continue;
    const auto a = fileAttributes.find(path);
    entries.push_back(
        {a == fileAttributes.end() ? kArchive : a->second, path.substr(prefix.size())});
  }
  return entries;
}

std::string FakeSystem::GetModuleFileNameA() {
  calls.push_back("GetModuleFileNameA");
  return modulePath;
}

std::vector<std::string> FakeSystem::CommandLineArguments() { return arguments; }

// Throws ProcessExit so a test can catch it. Nothing after the call in the code under test runs,
// as with a real process exit.
void FakeSystem::ExitProcess(std::uint32_t exitCode) {
  calls.push_back("ExitProcess " + std::to_string(exitCode));
  throw ProcessExit{exitCode};
}

// Only logs. No time passes, because GetTickCount moves by its own step.
void FakeSystem::Sleep(std::uint32_t milliseconds) {
  calls.push_back("Sleep " + std::to_string(milliseconds));
}

// Each read returns the current count and then adds tickStep. With tickCount 1000 and a step of
// 50, three reads give 1000, 1050 and 1100.
std::uint32_t FakeSystem::GetTickCount() {
  const std::uint32_t now = tickCount;
  tickCount += tickStep;
  return now;
}

std::uint32_t FakeSystem::GetFileAttributesA(const std::string& path) {
  calls.push_back("GetFileAttributesA " + path);
  // ANSI paths are read byte by byte in the fake's code page and turned into UTF-8, the form every
  // table holds.
  return Attributes(Utf8FromAnsi(path));
}

bool FakeSystem::DeleteFileA(const std::string& path) {
  calls.push_back("DeleteFileA " + path);
  // The hook runs after the call is logged and before anything changes, so a test can, for
  // example, open a handle on the file just in time to make the deletion fail.
  BeforeFileChange();
  return Delete(Utf8FromAnsi(path));
}

// Links report their own attributes, never their target's. Drive roots report kDriveRoot. A name
// not found sets file-not-found and returns the invalid-attributes value.
std::uint32_t FakeSystem::Attributes(const std::string& path) {
  const std::string real = Resolve(path);
  if (IsLink(real)) return LinkAttributes(real);
  if (IsDriveRoot(real)) return kDriveRoot;
  const auto folder = folders.find(real);
  if (folder != folders.end()) return folder->second;
  if (files.count(real)) {
    const auto a = fileAttributes.find(real);
    return a == fileAttributes.end() ? kArchive : a->second;
  }
  lastError_ = kErrorFileNotFound;
  return uninstaller::kInvalidFileAttributes;
}

bool FakeSystem::Delete(const std::string& path) {
  const std::string real = Resolve(path);
  // Checks run in this order: a delete-pending name gives access denied; a file or file link held
  // by a handle without delete sharing gives a sharing violation.
  if (deletePending_.count(real) || ((fileLinks.count(real) || files.count(real)) &&
                                     HeldWithoutDeleteSharing(real))) {
    lastError_ = deletePending_.count(real) ? kErrorAccessDenied : kErrorSharingViolation;
    return false;
  }
  // Deleting a file link removes only the link, unless the link itself is read-only.
  if (fileLinks.count(real)) {  // the link goes, its target stays
    if (LinkAttributes(real) & kReadOnly) {
      lastError_ = kErrorAccessDenied;
      return false;
    }
    RemoveName(real);
    return true;
  }
  // Folders and folder links are not files, so they also fail here with file-not-found.
  if (!files.count(real)) {
    lastError_ = kErrorFileNotFound;
    return false;
  }
  const auto a = fileAttributes.find(real);
  if ((a != fileAttributes.end() && (a->second & kReadOnly)) || filesInUse.count(real)) {
    // When a file is both read-only and in use, the in-use sharing violation is the error
    // reported.
    lastError_ = filesInUse.count(real) ? kErrorSharingViolation : kErrorAccessDenied;
    return false;
  }
  RemoveName(real);
  return true;
}

void FakeSystem::BeforeFileChange() {
  // The hook gets a copy of the latest log line, because the hook may log further calls and the
  // stored line could then move.
  if (beforeFileChange) beforeFileChange(std::string(calls.back()));
}

std::uint32_t FakeSystem::GetFileAttributesW(const std::u16string& path) {
  calls.push_back("GetFileAttributesW " + Utf8FromWide(path));
  return Attributes(Utf8FromWide(path));
}

// --- Objects, identities and handles.

bool FakeSystem::IsLink(const std::string& key) const {
  return links.count(key) != 0 || fileLinks.count(key) != 0;
}

// Attributes set on the link itself win. Otherwise a folder link reports directory plus reparse
// point, and a file link archive plus reparse point.
std::uint32_t FakeSystem::LinkAttributes(const std::string& key) const {
  const auto own = linkAttributes.find(key);
  if (own != linkAttributes.end()) return own->second;
  return (links.count(key) ? kDirectory : kArchive) | kReparsePoint;
}

// Gives each name a lasting identity: the first request takes the next counter value and later
// requests return the same value. AddHardLink makes two names share one value. RemoveName drops
// the value, so a name created again gets a new one.
std::uint64_t FakeSystem::IdOf(const std::string& key) {
  const auto id = ids_.find(key);
  if (id != ids_.end()) return id->second;
  return ids_[key] = nextId_++;
}

std::uint64_t FakeSystem::FileIdOf(const std::string& path) { return IdOf(Resolve(path)); }

namespace {
// Each drive a volume of its own; a share's server and share name a volume too.
std::uint32_t VolumeSerialOf(const std::string& key) {
  // Each drive gets a fixed base plus its upper-cased letter, so "c:" and "C:" share a serial
  // number.
  if (key.size() >= 2 && key[1] == ':') {
    const char drive = uninstaller::UpperCaseAscii(key.substr(0, 1))[0];
    return 0x5EED0000u + static_cast<unsigned char>(drive);
  }
  // For a server path, the characters of the server and share names are hashed upper-cased,
  // skipping separators, and the hash stops at the backslash after the share. "\\srv\share\a\b"
  // hashes only SRV and SHARE.
  std::uint32_t hash = 0x811C9DC5u;
  std::size_t parts = 0;
  for (std::size_t i = 2; i < key.size() && parts < 2; ++i) {
    if (key[i] == '\\') {
      ++parts;
      continue;
    }
    hash = (hash ^ static_cast<unsigned char>(uninstaller::UpperCaseAscii(key.substr(i, 1))[0])) *
           16777619u;
  }
  return hash;
}
}  // namespace

// Attributes belong to the file object, so every name that shares the object's identity and is
// still a file gets them. A name that has no identity yet changes only itself.
void FakeSystem::SetFileObjectAttributes(const std::string& real, std::uint32_t attributes) {
  const auto id = ids_.find(real);
  if (id == ids_.end()) {
    fileAttributes[real] = attributes;
    return;
  }
  for (const auto& [name, other] : ids_) {
    if (other == id->second && files.count(name)) fileAttributes[name] = attributes;
  }
}

void FakeSystem::AddHardLink(const std::string& existing, const std::string& newName) {
  // The existing name must resolve to a file, or files.at throws. The new name copies its content
  // and attributes, then shares its identity.
  const std::string real = Resolve(existing);
  const std::string key = Key(newName);
  const auto a = fileAttributes.find(real);
  AddFile(newName, files.at(real), a == fileAttributes.end() ? kArchive : a->second);
  ids_[key] = IdOf(real);
}

// True when any open handle on the path, compared without case, lacks delete sharing.
bool FakeSystem::HeldWithoutDeleteSharing(const std::string& key) const {
  return std::any_of(openFiles_.begin(), openFiles_.end(), [&](const auto& open) {
    return PathLess::Equal(open.second.path, key) && (open.second.share & kShareDelete) == 0;
  });
}

// Erases the name from every table, its identity included. Open handles and the delete-pending set
// are left alone.
void FakeSystem::RemoveName(const std::string& key) {
  links.erase(key);
  fileLinks.erase(key);
  linkAttributes.erase(key);
  folders.erase(key);
  files.erase(key);
  fileAttributes.erase(key);
  ids_.erase(key);
}

bool FakeSystem::Rename(const std::string& from, const std::string& to) {
  calls.push_back("Rename " + from + " " + to);
  const std::string source = Resolve(from);
  const std::string target = Resolve(to);
  // A missing source fails with the file-not-found error that Attributes has already set.
  if (Attributes(source) == uninstaller::kInvalidFileAttributes) return false;
  if (Attributes(target) != uninstaller::kInvalidFileAttributes) {
    lastError_ = kErrorAlreadyExists;
    return false;
  }
  auto below = [&](const std::string& path) { return StartsWithPath(path, source + "\\"); };
  // Open handles block a rename in two ways: a handle on the source without delete sharing gives a
  // sharing violation, and any handle on a name below a folder source gives access denied.
  if (HeldWithoutDeleteSharing(source)) {
    lastError_ = kErrorSharingViolation;
    return false;
  }
  if (std::any_of(openFiles_.begin(), openFiles_.end(),
                  [&](const auto& open) { return below(open.second.path); })) {
    lastError_ = kErrorAccessDenied;
    return false;
  }
  // Moves every entry at or below the source to the same place under the target, keeping its
  // value. The moved entries are gathered first and inserted after the sweep, so the same sweep
  // never meets a name it has just inserted.
  auto move = [&](auto& map) {
    std::vector<std::pair<std::string, typename std::decay_t<decltype(map)>::mapped_type>> moved;
    for (auto it = map.begin(); it != map.end();) {
      if (PathLess::Equal(it->first, source) || below(it->first)) {
        moved.emplace_back(target + it->first.substr(source.size()), it->second);
        it = map.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& [name, value] : moved) map[name] = value;
  };
  move(files);
  move(fileAttributes);
  move(folders);
  move(links);
  move(fileLinks);
  move(linkAttributes);
  move(ids_);
  // Handles open on the source itself follow it to its new name.
  for (auto& [handle, open] : openFiles_) {
    if (PathLess::Equal(open.path, source)) open.path = target;
  }
  return true;
}

uninstaller::KernelHandle FakeSystem::Open(const std::string& path, std::uint32_t access,
                                           std::uint32_t share, std::uint32_t disposition,
                                           std::uint32_t flags) {
  // The hook sees the path as passed in, before any resolution or check, so a test can create or
  // remove the object just before the open.
  if (beforeCreateFile) beforeCreateFile(path);
  auto fail = [this](std::uint32_t error) {
    lastError_ = error;
    return uninstaller::kInvalidHandleValue;
  };
  std::string real = Resolve(path);
  OpenFile open{OpenFile::Kind::File, real, access, share, {}, false};
  // With the open-reparse-point flag a link is opened itself, unless linksOpenAsTargets is set, in
  // which case the target is opened anyway.
  if (IsLink(real) && (flags & kFlagOpenReparsePoint) != 0 && !linksOpenAsTargets) {
    if (disposition == kCreateNew) return fail(kErrorFileExists);
    open.kind = OpenFile::Kind::Link;
  } else {
    // Otherwise links are followed, each hop resolved again. On the 33rd hop the open fails.
    // CREATE_NEW on an existing link fails at once.
    for (int hops = 0; IsLink(real); ++hops) {
      if (disposition == kCreateNew) return fail(kErrorFileExists);
      if (hops == 32) return fail(1921);  // ERROR_CANT_RESOLVE_FILENAME
      real = Resolve(links.count(real) ? links.at(real) : fileLinks.at(real));
    }
    open.path = real;
    // A folder opens only with backup semantics and never with CREATE_NEW.
    if (IsFolder(real)) {
      open.kind = OpenFile::Kind::Folder;
      if (disposition == kCreateNew) return fail(kErrorFileExists);
      if ((flags & kFlagBackupSemantics) == 0) return fail(kErrorAccessDenied);
    } else if (files.count(real)) {
      if (disposition == kCreateNew) return fail(kErrorFileExists);
    } else {
      // When the name is missing, an open that needs an existing object fails with file-not-found
      // if the parent folder exists, otherwise with path-not-found.
      if (disposition == kOpenExisting || disposition == kTruncateExisting) {
        return fail(IsFolder(ParentOf(real)) || IsDriveRoot(ParentOf(real) + "\\")
                        ? kErrorFileNotFound
                        : kErrorPathNotFound);
      }
      const std::string parent = ParentOf(real);
      // A creating open needs an existing parent. A parent of "C:" is checked as the root "C:\".
      if (!IsFolder(parent.size() == 2 ? parent + "\\" : parent)) return fail(kErrorPathNotFound);
      files[real] = "";
      // The new file is empty and gets the settable flag bits plus archive. It exists from this
      // point even if a later check refuses the handle.
      fileAttributes[real] = (flags & kSettable) | kArchive;
    }
  }
  // A name marked for deletion refuses every new open until its last handle closes.
  if (deletePending_.count(open.path)) return fail(kErrorAccessDenied);
  // Delete-on-close is checked when the handle opens: it needs delete access or GENERIC_ALL, and
  // it refuses a drive root, a non-empty folder (more than its two dot entries) and anything
  // read-only.
  if ((flags & kFlagDeleteOnClose) != 0) {
    // Asked at the open, refused as a deletion through the handle would be.
    if ((access & (kDeleteAccess | kGenericAll)) == 0) return fail(kErrorAccessDenied);
    std::uint32_t attributes = kArchive;
    if (open.kind == OpenFile::Kind::Link) {
      attributes = LinkAttributes(open.path);
    } else if (open.kind == OpenFile::Kind::Folder) {
      if (IsDriveRoot(open.path) || List(open.path).size() > 2) return fail(kErrorAccessDenied);
      attributes = folders.at(open.path);
    } else if (const auto a = fileAttributes.find(open.path); a != fileAttributes.end()) {
      attributes = a->second;
    }
    if (attributes & kReadOnly) return fail(kErrorAccessDenied);
    open.deleteOnClose = true;
  }
  auto reads = [](std::uint32_t a) { return (a & (kGenericRead | kGenericAll | kReadData)) != 0; };
  auto writes = [](std::uint32_t a) {
    return (a & (kGenericWrite | kGenericAll | kWriteData)) != 0;
  };
  auto deletes = [](std::uint32_t a) { return (a & (kGenericAll | kDeleteAccess)) != 0; };
  const bool dataAccess = reads(access) || writes(access) || deletes(access);
  // A file listed in filesInUse refuses opens that read, write or delete. An open asking only for
  // attributes still succeeds.
  if (open.kind == OpenFile::Kind::File && filesInUse.count(open.path) && dataAccess) {
    return fail(kErrorSharingViolation);
  }
  // Sharing is checked in both directions against every handle on the same object. An existing
  // reader that allows only reading blocks a new writer, and a new open that does not share
  // writing is blocked by an existing writer.
  for (const auto& [handle, other] : openFiles_) {
    if (!PathLess::Equal(other.path, open.path)) continue;
    const bool clash = (reads(access) && !(other.share & kShareRead)) ||
                       (writes(access) && !(other.share & kShareWrite)) ||
                       (deletes(access) && !(other.share & kShareDelete)) ||
                       (reads(other.access) && !(share & kShareRead)) ||
                       (writes(other.access) && !(share & kShareWrite)) ||
                       (deletes(other.access) && !(share & kShareDelete));
    if (clash) return fail(kErrorSharingViolation);
  }
  // CREATE_ALWAYS and TRUNCATE_EXISTING empty an existing file. A file just created is already
  // empty.
  if (open.kind == OpenFile::Kind::File &&
      (disposition == kCreateAlways || disposition == kTruncateExisting)) {
    files[open.path].clear();
  }
  // File handles count up from 0xB000. Success clears the last error.
  const uninstaller::KernelHandle handle = 0xB000 + nextHandle_++;
  openFiles_[handle] = open;
  ++fileHandlesHeld;
  lastError_ = 0;
  return handle;
}

// Needs a file handle opened with read access; an unknown handle gives error 6. Each handle keeps
// its own position, starting at 0. At or past the end the call returns true with empty data, which
// is how the end of a file shows.
bool FakeSystem::ReadFile(uninstaller::KernelHandle file, std::uint32_t bytesToRead,
                          std::string& data) {
  calls.push_back("ReadFile " + NameOf(file));
  data.clear();
  const auto it = openFiles_.find(file);
  if (it == openFiles_.end() || it->second.kind != OpenFile::Kind::File ||
      (it->second.access & (kGenericRead | kGenericAll | kReadData)) == 0) {
    lastError_ = it == openFiles_.end() ? 6 : kErrorAccessDenied;
    return false;
  }
  const std::string& content = files[it->second.path];
  std::size_t& position = filePositions_[file];
  if (position < content.size()) data = content.substr(position, bytesToRead);
  position += data.size();
  return true;
}

// Needs a file handle opened with write access. A path in unwritable fails with disk full. Bytes
// overwrite from the handle's position and extend the file: "abc" at position 1 with "XYZW"
// becomes "aXYZW", and the position moves to 5.
bool FakeSystem::WriteFile(uninstaller::KernelHandle file, const std::string& bytes,
                           std::uint32_t& written) {
  calls.push_back("WriteFile " + NameOf(file));
  written = 0;
  const auto it = openFiles_.find(file);
  if (it == openFiles_.end() || it->second.kind != OpenFile::Kind::File ||
      (it->second.access & (kGenericWrite | kGenericAll | kWriteData)) == 0) {
    lastError_ = it == openFiles_.end() ? 6 : kErrorAccessDenied;
    return false;
  }
  if (unwritable.count(it->second.path)) {
    lastError_ = 112;  // ERROR_DISK_FULL
    return false;
  }
  std::string& content = files[it->second.path];
  std::size_t& position = filePositions_[file];
  content.resize(std::max(content.size(), position + bytes.size()));
  content.replace(position, bytes.size(), bytes);
  position += bytes.size();
  written = static_cast<std::uint32_t>(bytes.size());
  return true;
}

// Used in log lines. Tokens, snapshots and other non-file handles show a placeholder text.
std::string FakeSystem::NameOf(uninstaller::KernelHandle file) const {
  const auto it = openFiles_.find(file);
  return it == openFiles_.end() ? "(not a file handle)" : it->second.path;
}

// Logs the name in UTF-8 and opens it through the implementation it shares with CreateFileA.
uninstaller::KernelHandle FakeSystem::CreateFileW(const std::u16string& path,
                                                  std::uint32_t desiredAccess,
                                                  std::uint32_t shareMode,
                                                  std::uint32_t creationDisposition,
                                                  std::uint32_t flagsAndAttributes) {
  calls.push_back("CreateFileW " + Utf8FromWide(path));
  return Open(Utf8FromWide(path), desiredAccess, shareMode, creationDisposition,
              flagsAndAttributes);
}

uninstaller::KernelHandle FakeSystem::CreateFileA(const std::string& path,
                                                  std::uint32_t desiredAccess,
                                                  std::uint32_t shareMode,
                                                  std::uint32_t creationDisposition,
                                                  std::uint32_t flagsAndAttributes) {
  calls.push_back("CreateFileA " + path);
  return Open(Utf8FromAnsi(path), desiredAccess, shareMode, creationDisposition,
              flagsAndAttributes);
}

// The serial number comes from the volume of the path, and the index from the path's identity,
// which is created if the path has none yet.
bool FakeSystem::GetFileInformationByHandle(uninstaller::KernelHandle file,
                                            uninstaller::FileInformation& information) {
  const auto it = openFiles_.find(file);
  calls.push_back("GetFileInformationByHandle " + NameOf(file));
  if (it == openFiles_.end()) {
    lastError_ = 6;  // ERROR_INVALID_HANDLE
    return false;
  }
  const OpenFile& open = it->second;
  information.dwVolumeSerialNumber = VolumeSerialOf(open.path);
  information.fileIndex = IdOf(open.path);
  information.nNumberOfLinks = 1;
  switch (open.kind) {
    case OpenFile::Kind::Link:
      information.dwFileAttributes = LinkAttributes(open.path);
      break;
    case OpenFile::Kind::Folder:
      information.dwFileAttributes = IsDriveRoot(open.path) ? kDriveRoot : folders.at(open.path);
      break;
    case OpenFile::Kind::File: {
      const auto a = fileAttributes.find(open.path);
      information.dwFileAttributes = a == fileAttributes.end() ? kArchive : a->second;
      // For a file, the link count is the number of names that share its index and are still
      // files, so each hard link raises it by one.
      information.nNumberOfLinks = static_cast<std::uint32_t>(
          std::count_if(ids_.begin(), ids_.end(), [&](const auto& name) {
            return name.second == information.fileIndex && files.count(name.first);
          }));
      break;
    }
  }
  return true;
}

// Reuses the full query and rewrites its log line, so one entry records this call.
bool FakeSystem::GetFileInformationByHandleEx(uninstaller::KernelHandle file,
                                              uninstaller::FileBasicInfo& info) {
  uninstaller::FileInformation information;
  const bool known = GetFileInformationByHandle(file, information);
  calls.back() = "GetFileInformationByHandleEx " + NameOf(file) + " FileBasicInfo";
  if (known) info.FileAttributes = information.dwFileAttributes;
  return known;
}

bool FakeSystem::GetFileInformationByHandleEx(uninstaller::KernelHandle file,
                                              uninstaller::FileStandardInfo& info) {
  uninstaller::FileInformation information;
  const bool known = GetFileInformationByHandle(file, information);
  calls.back() = "GetFileInformationByHandleEx " + NameOf(file) + " FileStandardInfo";
  if (known) info.NumberOfLinks = information.nNumberOfLinks;
  return known;
}

// Reports only the identity that GetFileInformationByHandle gives as fileIndex.
bool FakeSystem::NtQueryInformationFile(uninstaller::KernelHandle file,
                                        uninstaller::FileInternalInformation& information) {
  calls.push_back("NtQueryInformationFile " + NameOf(file) + " FileInternalInformation");
  const auto it = openFiles_.find(file);
  if (it == openFiles_.end()) {
    lastError_ = 6;
    return false;
  }
  information.IndexNumber = IdOf(it->second.path);
  return true;
}

// Marks the object for deletion; it goes when its last handle closes in CloseHandle. DeleteFile
// false takes the mark back. Both need delete access or GENERIC_ALL.
bool FakeSystem::SetFileInformationByHandle(uninstaller::KernelHandle file,
                                            const uninstaller::FileDispositionInfo& info) {
  calls.push_back("SetFileInformationByHandle " + NameOf(file) + " FileDispositionInfo " +
                  (info.DeleteFile ? "1" : "0"));
  BeforeFileChange();
  const auto it = openFiles_.find(file);
  auto fail = [this](std::uint32_t error) {
    lastError_ = error;
    return false;
  };
  if (it == openFiles_.end()) return fail(6);
  const OpenFile& open = it->second;
  if ((open.access & (kDeleteAccess | kGenericAll)) == 0) return fail(kErrorAccessDenied);
  if (!info.DeleteFile) {
    deletePending_.erase(open.path);
    return true;
  }
  std::uint32_t attributes = 0;
  switch (open.kind) {
    case OpenFile::Kind::Link:
      attributes = LinkAttributes(open.path);
      break;
    case OpenFile::Kind::Folder:
      if (IsDriveRoot(open.path)) return fail(kErrorAccessDenied);
      attributes = folders.at(open.path);
      // A folder with anything besides its dot entries fails with directory-not-empty. A drive
      // root is refused outright.
      if (List(open.path).size() > 2) return fail(kErrorDirNotEmpty);
      break;
    case OpenFile::Kind::File: {
      const auto a = fileAttributes.find(open.path);
      attributes = a == fileAttributes.end() ? kArchive : a->second;
      break;
    }
  }
  // Windows deletes nothing read-only, a folder or a link included.
  if (attributes & kReadOnly) return fail(kErrorAccessDenied);
  deletePending_.insert(open.path);
  return true;
}

// Needs write-attributes, GENERIC_WRITE or GENERIC_ALL access.
bool FakeSystem::SetFileInformationByHandle(uninstaller::KernelHandle file,
                                            const uninstaller::FileBasicInfo& info) {
  calls.push_back("SetFileInformationByHandle " + NameOf(file) + " FileBasicInfo " +
                  std::to_string(info.FileAttributes));
  BeforeFileChange();
  const auto it = openFiles_.find(file);
  if (it == openFiles_.end()) {
    lastError_ = 6;
    return false;
  }
  const OpenFile& open = it->second;
  if ((open.access & (kWriteAttributes | kGenericWrite | kGenericAll)) == 0) {
    lastError_ = kErrorAccessDenied;
    return false;
  }
  if (info.FileAttributes == 0) return true;  // zero leaves the attributes as they are
  // Only settable bits are kept. A link keeps its kind bits, and a folder keeps its directory bit;
  // a drive root is left as it is.
  const std::uint32_t settable = info.FileAttributes & kSettable;
  switch (open.kind) {
    case OpenFile::Kind::Link:  // the link's own, never its target's
      linkAttributes[open.path] =
          settable | (links.count(open.path) ? kDirectory : 0) | kReparsePoint;
      break;
    case OpenFile::Kind::Folder:
      if (!IsDriveRoot(open.path)) folders[open.path] = settable | kDirectory;
      break;
    case OpenFile::Kind::File:
      // When no settable bit remains, a file gets the normal attribute: asking for 0x80 gives
      // 0x80, and asking for 0x21 keeps 0x21. Every hard-link name of the object takes the change.
      SetFileObjectAttributes(open.path, settable != 0 ? settable : kNormal);
      break;
  }
  return true;
}

// Lists a folder handle in pages of at most entriesPerListing entries. A restart forgets where the
// last page ended. Handles that are not folders fail with bad parameter, and a folder handle
// without list access fails with access denied.
bool FakeSystem::GetFileInformationByHandleEx(
    uninstaller::KernelHandle folder, bool restart,
    std::vector<uninstaller::FileIdBothDirInfo>& entries) {
  calls.push_back("GetFileInformationByHandleEx " + NameOf(folder) +
                  (restart ? " FileIdBothDirectoryRestartInfo" : " FileIdBothDirectoryInfo"));
  entries.clear();
  const auto it = openFiles_.find(folder);
  if (it == openFiles_.end()) {
    lastError_ = 6;
    return false;
  }
  OpenFile& open = it->second;
  if (open.kind != OpenFile::Kind::Folder) {
    lastError_ = kErrorBadParameter;
    return false;
  }
  if ((open.access & (kReadData | kGenericRead | kGenericAll)) == 0) {
    lastError_ = kErrorAccessDenied;
    return false;
  }
  if (restart) open.listed = false;
  // The folder as it is now, in the order of its index (names upper-cased), on from the last name
  // given: what was deleted meanwhile is gone, what was added after that name comes.
  std::vector<Entry> now = List(open.path);
  std::sort(now.begin(), now.end(), [](const Entry& a, const Entry& b) {
    return uninstaller::UpperCaseAscii(a.name) < uninstaller::UpperCaseAscii(b.name);
  });
  const std::string prefix = IsDriveRoot(open.path) ? open.path : open.path + "\\";
  for (const Entry& entry : now) {
    if (entries.size() == entriesPerListing) break;
    const std::string upper = uninstaller::UpperCaseAscii(entry.name);
    // A page continues after the last upper-cased name given. With two entries per page and the
    // names a, b and c, successive calls give ". ..", "a b", "c", and then no-more-files.
    if (open.listed && upper <= open.listedUpTo) continue;
    // The dot entry carries the folder's own identity. ".." carries the parent's identity, and the
    // parent of "C:\a" is the root "C:\".
    const std::string key = entry.name == "." ? open.path
                            : entry.name == ".." ? Key(ParentOf(open.path) + "\\")
                                                 : prefix + entry.name;
    // Wine lists a link with the ID of what it points to.
    std::string object = key;
    for (int hops = 0; linksOpenAsTargets && hops < 32 && IsLink(object); ++hops) {
      object = Resolve(links.count(object) ? links.at(object) : fileLinks.at(object));
    }
    entries.push_back({entry.attributes, IdOf(object), WideFromUtf8(entry.name)});
    open.listedUpTo = upper;
    open.listed = true;
  }
  // An empty page, the one after the last name or any page when entriesPerListing is 0, fails with
  // no-more-files.
  if (entries.empty()) {
    lastError_ = kErrorNoMoreFiles;
    return false;
  }
  return true;
}

std::string FakeSystem::GetFullPathNameA(const std::string& path) {
  calls.push_back("GetFullPathNameA " + path);
  return FullPathOf(path, currentDirectory);
}

// Returns empty when the path does not exist, with file-not-found set by Attributes. Only the
// first short name that matches at a part boundary is replaced; otherwise the path comes back
// exactly as given, not normalized.
std::string FakeSystem::GetLongPathNameA(const std::string& path) {
  calls.push_back("GetLongPathNameA " + path);
  if (Attributes(Utf8FromAnsi(path)) == uninstaller::kInvalidFileAttributes) return {};
  for (const auto& [shortPath, longPath] : longNames) {
    if (StartsWithPath(path, shortPath) &&
        (path.size() == shortPath.size() || path[shortPath.size()] == '\\')) {
      return longPath + path.substr(shortPath.size());
    }
  }
  return path;
}

std::string FakeSystem::GetWindowsDirectoryA() { return windowsDirectory; }

std::string FakeSystem::GetSystemWow64DirectoryA() { return systemWow64Directory; }

std::string FakeSystem::GetFinalPathNameByHandleA(uninstaller::KernelHandle file,
                                                  std::uint32_t flags) {
  calls.push_back("GetFinalPathNameByHandleA " + std::to_string(flags));
  constexpr std::uint32_t kVolumeNameDos = 0x0;
  constexpr std::uint32_t kVolumeNameNone = 0x4;
  const auto it = openFiles_.find(file);
  if (it == openFiles_.end()) {
    lastError_ = 6;  // ERROR_INVALID_HANDLE
    return {};
  }
  // The object's own name: a drive's letter or a share's server and share name is its volume.
  const std::string& path = it->second.path;
  // Bit 0x8 of the flags is ignored. The DOS form gives the path in "\\?\" form, and any form
  // other than DOS or no-volume fails with bad parameter.
  if ((flags & ~std::uint32_t{0x8}) == kVolumeNameDos) return AsItStands(path);
  if ((flags & ~std::uint32_t{0x8}) != kVolumeNameNone) {
    lastError_ = kErrorBadParameter;
    return {};
  }
  // The no-volume form drops the drive or the server and share: "C:\a\b" gives "\a\b",
  // "\\srv\share\a" gives "\a", and "C:\" gives "\".
  std::size_t volumeEnd = 2;  // "C:"
  if (StartsWith(path, "\\\\")) {
    const std::size_t server = path.find('\\', 2);
    volumeEnd = server == std::string::npos ? path.size() : path.find('\\', server + 1);
    if (volumeEnd == std::string::npos) volumeEnd = path.size();
  }
  const std::string rest = path.substr(volumeEnd);
  return rest.empty() ? "\\" : rest;
}

std::uint32_t FakeSystem::GetTempPathA(std::uint32_t bufferLength, std::string& path) {
  calls.push_back("GetTempPathA " + std::to_string(bufferLength));
  if (tempPathFails) return 0;
  const auto length = static_cast<std::uint32_t>(tempPath.size());
  // A buffer that is too small gets the needed length including the terminating zero, and path is
  // left unset. With tempPath "C:\Temp\" (8 characters), a buffer of 8 gives 9 and a buffer of 9
  // gives 8.
  if (length + 1 > bufferLength) return length + 1;
  path = tempPath;
  return length;
}

std::string FakeSystem::GetSystemDirectoryA() { return systemDirectory; }

std::string FakeSystem::FormatMessageA(std::uint32_t error) {
  return error == kErrorAccessDenied ? "Access is denied." : "Error " + std::to_string(error) + ".";
}

// Records the call and returns 42, a value above 32, which ShellExecute callers read as success.
std::intptr_t FakeSystem::ShellExecuteA(const char* verb, const std::string& file,
                                        const char* parameters, const char* directory,
                                        int showCommand) {
  calls.push_back("ShellExecuteA " + std::string(verb) + " " + file);
  ShellCall call{verb, file, std::nullopt, std::nullopt, showCommand};
  if (parameters) call.parameters = parameters;
  if (directory) call.directory = directory;
  shellExecutes.push_back(call);
  return 42;
}

bool FakeSystem::CreateProcessWithExitPipeA(const std::string& commandLine,
                                            const std::string& currentDirectory, int showCommand) {
  calls.push_back("CreateProcessWithExitPipeA " + commandLine);
  processStarts.push_back({commandLine, currentDirectory, showCommand});
  return true;
}

uninstaller::SnapshotHandle FakeSystem::CreateToolhelp32Snapshot(std::uint32_t flags,
                                                                 std::uint32_t processId) {
  calls.push_back("CreateToolhelp32Snapshot " + std::to_string(flags) + " " +
                  std::to_string(processId));
  // The two failure forms differ: a missing ToolHelp library gives 0, and a failed snapshot gives
  // the invalid handle value.
  if (toolHelpMissing) return 0;
  if (snapshotFails) return uninstaller::kInvalidHandleValue;
  const uninstaller::SnapshotHandle handle = 0x8000 + nextHandle_++;
  // The snapshot copies the process list as it is now, so a later TerminateProcess does not change
  // an open snapshot. It is counted in tokensHeld until CloseHandle.
  snapshots_[handle] = {processes, 0};
  ++tokensHeld;
  return handle;
}

bool FakeSystem::Process32First(uninstaller::SnapshotHandle snapshot,
                                uninstaller::ProcessEntry& entry) {
  const auto it = snapshots_.find(snapshot);
  if (it == snapshots_.end()) return false;
  // Rewinds the snapshot to its start, so calling First twice lists from the beginning both times.
  it->second.second = 0;
  return Process32Next(snapshot, entry);
}

bool FakeSystem::Process32Next(uninstaller::SnapshotHandle snapshot,
                               uninstaller::ProcessEntry& entry) {
  const auto it = snapshots_.find(snapshot);
  if (it == snapshots_.end()) return false;
  auto& [list, next] = it->second;
  if (next >= list.size()) return false;
  entry.th32ProcessID = list[next].id;
  entry.szExeFile = list[next].exeFile;
  ++next;
  return true;
}

bool FakeSystem::GetVersionExA(std::uint32_t& platformId) {
  platformId = platform;
  return true;
}

// Upper-casing of code page 1252: a to z, the accented small letters and the three with a caron
// or ligature.
std::string FakeSystem::CharUpperBuffA(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      c = static_cast<char>(u - 0x20);
    } else if (u == 0x9A || u == 0x9C || u == 0x9E) {
      c = static_cast<char>(u - 0x10);
    } else if (u == 0xFF) {
      c = static_cast<char>(0x9F);
    }
  }
  return out;
}

// The handle is 0x9000 plus the process ID, so TerminateProcess gets the ID back by subtraction.
// An unknown process, or one that cannot be opened, gives 0. Each handle is counted in tokensHeld.
uninstaller::KernelHandle FakeSystem::OpenProcess(std::uint32_t access, bool inheritHandle,
                                                  std::uint32_t processId) {
  calls.push_back("OpenProcess " + std::to_string(access) + (inheritHandle ? " 1 " : " 0 ") +
                  std::to_string(processId));
  for (const Process& p : processes) {
    if (p.id == processId && p.canOpen) {
      ++tokensHeld;
      return 0x9000 + processId;
    }
  }
  return 0;
}

// Records the exit code in terminated and takes the process off the list, so later snapshots no
// longer show it. A handle whose process is gone fails.
bool FakeSystem::TerminateProcess(uninstaller::KernelHandle process, std::uint32_t exitCode) {
  calls.push_back("TerminateProcess " + std::to_string(exitCode));
  const auto id = static_cast<std::uint32_t>(process - 0x9000);
  for (auto it = processes.begin(); it != processes.end(); ++it) {
    if (it->id == id) {
      terminated[id] = exitCode;
      processes.erase(it);
      return true;
    }
  }
  return false;
}

bool FakeSystem::ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  calls.push_back("ExitWindowsEx " + std::to_string(flags) + " " + std::to_string(reason));
  // Succeeds unless rebootRefused is set. When rebootNeedsPrivilege is set, it succeeds only after
  // AdjustTokenPrivileges has enabled the shutdown privilege. Each success counts one reboot.
  if (rebootRefused || (rebootNeedsPrivilege && !shutdownPrivilegeEnabled)) return false;
  ++reboots;
  return true;
}

bool FakeSystem::LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) {
  calls.push_back("LookupPrivilegeValueA " + name);
  // The shutdown privilege gets a LUID of its own, so AdjustTokenPrivileges can recognize it.
  luid = name == "SeShutdownPrivilege" ? 0x13 : 0x99;
  return true;
}

bool FakeSystem::AdjustTokenPrivileges(uninstaller::KernelHandle, bool disableAllPrivileges,
                                       std::uint64_t luid, std::uint32_t attributes) {
  calls.push_back("AdjustTokenPrivileges " + std::to_string(disableAllPrivileges) + " " +
                  std::to_string(luid) + " " + std::to_string(attributes));
  if (adjustPrivilegesFails) return false;
  // Only the shutdown LUID with attributes 2 turns the privilege on. Nothing here turns it off
  // again.
  if (luid == 0x13 && attributes == 2) shutdownPrivilegeEnabled = true;
  return true;
}

// Only the function handle from GetProcAddress works. The old value handed out here is the only
// one the revert accepts.
bool FakeSystem::Wow64DisableWow64FsRedirection(uninstaller::ProcHandle function,
                                                std::uintptr_t& oldValue) {
  calls.push_back("Wow64DisableWow64FsRedirection");
  if (function != kDisableRedirection) return false;
  redirectionOff = true;
  oldValue = 0x77;
  return true;
}

bool FakeSystem::Wow64RevertWow64FsRedirection(uninstaller::ProcHandle function,
                                               std::uintptr_t oldValue) {
  calls.push_back("Wow64RevertWow64FsRedirection " + std::to_string(oldValue));
  // A wrong function or old value leaves redirection off.
  if (function != kRevertRedirection || oldValue != 0x77) return false;
  redirectionOff = false;
  return true;
}

// Queued answers are used in order. When none remain, each box gets defaultAnswer. Every box is
// kept in boxes with its owner, text, caption and type.
int FakeSystem::MessageBoxA(uninstaller::BoxOwner owner, const std::string& text,
                            const std::string& caption, std::uint32_t type) {
  calls.push_back("MessageBoxA " + std::to_string(type));
  boxes.push_back({owner, text, caption, type});
  if (answers.empty()) return defaultAnswer;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

void FakeSystem::ProcessMessages() {
  calls.push_back("ProcessMessages");
  ++pumps;
  // The hook gets the running pump count, so a test can act on, say, the third pump.
  if (whilePumping) whilePumping(pumps);
}

void FakeSystem::SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                                     const char* lParamText, std::uint32_t flags,
                                     std::uint32_t timeoutMs) {
  calls.push_back("SendMessageTimeoutA " + std::to_string(message) + " " + std::to_string(wParam) +
                  " " + (lParamText != nullptr ? lParamText : "(null)") + " " +
                  std::to_string(flags) + " " + std::to_string(timeoutMs));
}

// The window calls only record what they were given, for the tests to check.
void FakeSystem::SetWindowTop(int top) {
  calls.push_back("SetWindowTop " + std::to_string(top));
  windowTop = top;
}

void FakeSystem::ShowApplicationWindow(int showCommand) {
  calls.push_back("ShowApplicationWindow " + std::to_string(showCommand));
  applicationWindowShow = showCommand;
}

void FakeSystem::SetWindowTextA(const std::string& text) {
  calls.push_back("SetWindowTextA " + text);
  windowText = text;
}

void FakeSystem::SetApplicationTitle(const std::string& title) {
  calls.push_back("SetApplicationTitle " + title);
  applicationTitle = title;
}

void FakeSystem::SetProgressBarPosition(int position) {
  calls.push_back("SetProgressBarPosition " + std::to_string(position));
  progress.push_back(position);
}

void FakeSystem::CloseMainWindow() {
  calls.push_back("CloseMainWindow");
  windowClosed = true;
}

bool FakeSystem::Terminated() { return applicationTerminated; }

// --- Registry.

namespace {

constexpr std::int32_t kSuccess = 0;
constexpr std::int32_t kErrorInvalidHandle = 6;
constexpr std::int32_t kErrorInvalidParameter = 87;
constexpr std::int32_t kErrorMoreData = 234;
constexpr std::int32_t kErrorNoMoreItems = 259;
// The access-mask bit that asks for the 64-bit registry view.
constexpr std::uint32_t kWow64Key64 = 0x0100;

// Null for any handle that is not a predefined root, meaning one opened by RegOpenKeyExA.
const char* RootName(uninstaller::RegKey key) {
  if (key == uninstaller::kHkeyClassesRoot) return "HKEY_CLASSES_ROOT";
  if (key == uninstaller::kHkeyCurrentUser) return "HKEY_CURRENT_USER";
  if (key == uninstaller::kHkeyLocalMachine) return "HKEY_LOCAL_MACHINE";
  if (key == uninstaller::kHkeyUsers) return "HKEY_USERS";
  return nullptr;
}

// Always at least one part: "a\b" gives "a" and "b", "a\" gives "a" and "", and "" gives one empty
// part. KeyPath rejects paths whose parts are empty.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('\\', start);
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// The do-while makes 0 give "0x0". 40 gives "0x28".
std::string Hex(std::uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  do {
    out.insert(out.begin(), digits[value % 16]);
    value /= 16;
  } while (value != 0);
  return "0x" + out;
}

// Exactly one level down: with parent "A", "A\B" qualifies, while "A\B\C" and "A\" do not.
bool IsChildPath(const std::string& parent, const std::string& path) {
  return path.size() > parent.size() + 1 && StartsWith(path, parent + "\\") &&
         path.find('\\', parent.size() + 1) == std::string::npos;
}

}  // namespace

// The tree for the view maps upper-cased full paths to keys and gets an entry for every ancestor.
// A key keeps the spelling it was first given: adding "HKEY_LOCAL_MACHINE\Software\X" creates
// three entries, and a later "SOFTWARE" does not change the display name "Software".
FakeSystem::RegistryKey& FakeSystem::AddRegistryKey(View view, const std::string& path) {
  std::string full;
  RegistryKey* key = nullptr;
  for (const std::string& part : SplitPath(path)) {
    full += (full.empty() ? "" : "\\") + uninstaller::UpperCaseAscii(part);
    key = &Tree(view)[full];
    if (key->name.empty()) key->name = part;
  }
  return *key;
}

void FakeSystem::SetRegistryValue(View view, const std::string& path, const std::string& name,
                                  std::uint32_t type, const std::string& data) {
  // Value names are stored upper-cased, so lookups ignore case.
  AddRegistryKey(view, path).values[uninstaller::UpperCaseAscii(name)] = {type, data};
}

void FakeSystem::SetRegistryText(View view, const std::string& path, const std::string& name,
                                 const std::string& text, std::uint32_t type) {
  // The text is stored with its terminating zero, as registry string data is.
  SetRegistryValue(view, path, name, type, text + '\0');
}

bool FakeSystem::HasRegistryKey(View view, const std::string& path) const {
  // Takes the full path, root name included, in any case.
  return Tree(view).count(uninstaller::UpperCaseAscii(path)) != 0;
}

std::optional<FakeSystem::RegistryValue> FakeSystem::RegistryValueOf(
    View view, const std::string& path, const std::string& name) const {
  const auto key = Tree(view).find(uninstaller::UpperCaseAscii(path));
  if (key == Tree(view).end()) return std::nullopt;
  const auto value = key->second.values.find(uninstaller::UpperCaseAscii(name));
  if (value == key->second.values.end()) return std::nullopt;
  return value->second;
}

std::optional<std::string> FakeSystem::RegistryTextOf(View view, const std::string& path,
                                                      const std::string& name) const {
  const std::optional<RegistryValue> value = RegistryValueOf(view, path, name);
  if (!value) return std::nullopt;
  // The text ends at the first zero, so the stored terminator is not part of it.
  return value->data.substr(0, value->data.find('\0'));
}

// Rebuilds each key's display spelling from the stored name of every ancestor. The order is the
// tree's order of upper-cased paths.
std::vector<std::string> FakeSystem::RegistryKeyPaths(View view) const {
  std::vector<std::string> paths;
  for (const auto& [upper, key] : Tree(view)) {
    std::string path;
    std::string prefix;
    for (const std::string& part : SplitPath(upper)) {
      prefix += (prefix.empty() ? "" : "\\") + part;
      path += (path.empty() ? "" : "\\") + Tree(view).at(prefix).name;
    }
    paths.push_back(path);
  }
  return paths;
}

bool FakeSystem::KeyPath(uninstaller::RegKey key, const std::string& subKey, std::uint32_t mask,
                         View& view, std::string& path) const {
  // The 64-bit view is used only when the access mask asks for it. Every other call uses the
  // default view.
  view = (mask & kWow64Key64) != 0 ? View::Bit64 : View::Default;
  if (const char* root = RootName(key)) {
    path = root;
  } else {
    const auto open = openKeys_.find(key);
    // A key opened in one view is not used for a relative path in the other.
    if (open == openKeys_.end() || open->second.view != view) return false;
    path = open->second.path;
  }
  if (subKey.empty()) return true;
  for (const std::string& part : SplitPath(subKey)) {
    // An empty part fails the call, which callers report as invalid parameter. With the HKLM root,
    // "Software\X" becomes "HKEY_LOCAL_MACHINE\SOFTWARE\X".
    if (part.empty()) return false;  // a leading, doubled or trailing backslash
  }
  path += "\\" + uninstaller::UpperCaseAscii(subKey);
  return true;
}

// Null when the handle is unknown or its key has been deleted since it was opened, which callers
// report as invalid handle.
FakeSystem::RegistryKey* FakeSystem::FindKey(uninstaller::RegKey key) {
  const auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return nullptr;
  const auto found = Tree(open->second.view).find(open->second.path);
  return found == Tree(open->second.view).end() ? nullptr : &found->second;
}

std::int32_t FakeSystem::RegOpenKeyExA(uninstaller::RegKey key, const std::string& subKey,
                                       std::uint32_t access, uninstaller::RegKey& result) {
  calls.push_back("RegOpenKeyExA " + subKey + " " + Hex(access));
  View view;
  std::string path;
  if (!KeyPath(key, subKey, access, view, path)) return kErrorInvalidParameter;
  const bool isRoot = path.find('\\') == std::string::npos;
  // A root key always opens; its entry is created the first time it is opened.
  if (isRoot) {
    RegistryKey& root = Tree(view)[path];
    if (root.name.empty()) root.name = path;
  }
  const auto found = Tree(view).find(path);
  if (found == Tree(view).end()) return kErrorFileNotFound;
  // A key marked denied exists but cannot be opened. Handles step by 0x10 from 0xE000 and are
  // counted in registryKeysHeld until RegCloseKey.
  if (found->second.denied) return kErrorAccessDenied;
  result = 0xE000 + 0x10 * nextHandle_++;
  openKeys_[result] = {view, path};
  ++registryKeysHeld;
  return kSuccess;
}

std::int32_t FakeSystem::RegQueryValueExA(uninstaller::RegKey key, const std::string& valueName,
                                          std::uint32_t& type, std::string* data,
                                          std::uint32_t& size) {
  calls.push_back("RegQueryValueExA " + valueName + (data ? " data" : " size"));
  RegistryKey* open = FindKey(key);
  if (open == nullptr) return kErrorInvalidHandle;
  const auto value = open->values.find(uninstaller::UpperCaseAscii(valueName));
  if (value == open->values.end()) return kErrorFileNotFound;
  type = value->second.type;
  const auto needed = static_cast<std::uint32_t>(value->second.data.size());
  // A null data pointer is a size query: it succeeds and reports the size. With data and a buffer
  // too small, the stored "abc" plus its zero asked with size 2 gives more-data and size 4.
  if (data != nullptr && size < needed) {
    size = needed;
    return kErrorMoreData;
  }
  if (data != nullptr) *data = value->second.data;
  size = needed;
  return kSuccess;
}

std::int32_t FakeSystem::RegSetValueExA(uninstaller::RegKey key, const std::string& valueName,
                                        std::uint32_t type, const std::string& data) {
  calls.push_back("RegSetValueExA " + valueName + " " + std::to_string(type));
  RegistryKey* open = FindKey(key);
  if (open == nullptr) return kErrorInvalidHandle;
  // A key marked writeFails refuses every write with access denied. Otherwise the value is created
  // or replaced.
  if (open->writeFails) return kErrorAccessDenied;
  open->values[uninstaller::UpperCaseAscii(valueName)] = {type, data};
  return kSuccess;
}

std::int32_t FakeSystem::RegDeleteValueA(uninstaller::RegKey key, const std::string& valueName) {
  calls.push_back("RegDeleteValueA " + valueName);
  RegistryKey* open = FindKey(key);
  if (open == nullptr) return kErrorInvalidHandle;
  // Succeeds only when a value by that name, matched without case, was there.
  return open->values.erase(uninstaller::UpperCaseAscii(valueName)) != 0 ? kSuccess : kErrorFileNotFound;
}

std::int32_t FakeSystem::RegQueryInfoKeyA(uninstaller::RegKey key, std::uint32_t& subKeys,
                                          std::uint32_t& maxSubKeyLength) {
  calls.push_back("RegQueryInfoKeyA");
  const auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return kErrorInvalidHandle;
  subKeys = 0;
  maxSubKeyLength = 0;
  // Counts direct subkeys and the length of the longest stored name, without its terminator.
  for (const auto& [path, child] : Tree(open->second.view)) {
    if (!IsChildPath(open->second.path, path)) continue;
    ++subKeys;
    maxSubKeyLength = std::max(maxSubKeyLength, static_cast<std::uint32_t>(child.name.size()));
  }
  return kSuccess;
}

std::int32_t FakeSystem::RegEnumKeyExA(uninstaller::RegKey key, std::uint32_t index,
                                       std::uint32_t bufferLength, std::string& name) {
  calls.push_back("RegEnumKeyExA " + std::to_string(index));
  const auto open = openKeys_.find(key);
  if (open == openKeys_.end()) return kErrorInvalidHandle;
  std::uint32_t i = 0;
  for (const auto& [path, child] : Tree(open->second.view)) {
    // The index counts direct subkeys in the tree's order of upper-cased paths. The buffer must
    // hold the name plus a zero, so a five-character name needs 6. An index past the end gives
    // no-more-items.
    if (!IsChildPath(open->second.path, path) || i++ != index) continue;
    if (child.name.size() + 1 > bufferLength) return kErrorMoreData;
    name = child.name;
    return kSuccess;
  }
  return kErrorNoMoreItems;
}

std::int32_t FakeSystem::RegDeleteKeyExA(uninstaller::RegKey key, const std::string& subKey,
                                         std::uint32_t samDesired) {
  calls.push_back("RegDeleteKeyExA " + subKey + " " + Hex(samDesired));
  View view;
  std::string path;
  if (!KeyPath(key, subKey, samDesired, view, path)) return kErrorInvalidParameter;
  // Roots are never deleted. A key marked undeletable, or one that still has subkeys, is refused,
  // so a tree has to be deleted from the bottom up. The key's values go with it.
  if (path.find('\\') == std::string::npos) return kErrorAccessDenied;  // a root stays
  const auto found = Tree(view).find(path);
  if (found == Tree(view).end()) return kErrorFileNotFound;
  if (found->second.undeletable) return kErrorAccessDenied;
  for (const auto& [other, child] : Tree(view)) {
    if (IsChildPath(path, other)) return kErrorAccessDenied;  // it still has a subkey
  }
  Tree(view).erase(found);
  return kSuccess;
}

std::int32_t FakeSystem::RegCloseKey(uninstaller::RegKey key) {
  calls.push_back("RegCloseKey");
  // Closing a root succeeds without touching the count. An unknown handle, one already closed
  // included, gives invalid handle.
  if (RootName(key) != nullptr) return kSuccess;
  if (openKeys_.erase(key) == 0) return kErrorInvalidHandle;
  --registryKeysHeld;
  return kSuccess;
}

// --- Programs.

namespace {
// The mask bit that asks ShellExecuteEx for a process handle, and the exit code reported while a
// program runs.
constexpr std::uint32_t kMaskNoCloseProcess = 0x40;
constexpr std::uint32_t kStillActive = 259;
}  // namespace

// Failure when shellExecuteExFails is set leaves file-not-found. A process handle is given only
// when the mask asks for one and shellGivesNoProcess is not set; it maps to this program's index
// in started and is counted in tokensHeld.
bool FakeSystem::ShellExecuteExA(uninstaller::ShellExecuteInfo& info) {
  calls.push_back("ShellExecuteExA " + info.lpVerb + " " + info.lpFile);
  info.hProcess = 0;
  if (shellExecuteExFails) {
    lastError_ = kErrorFileNotFound;
    return false;
  }
  StartedProgram program;
  program.how = "ShellExecuteExA";
  program.runsForPolls = programRunsForPolls;
  if ((info.fMask & kMaskNoCloseProcess) != 0 && !shellGivesNoProcess) {
    info.hProcess = 0xC0000 + 0x10 * nextHandle_++;
    programs_[info.hProcess] = started.size();
    ++tokensHeld;
  }
  program.shell = info;
  started.push_back(program);
  return true;
}

bool FakeSystem::GetExitCodeProcess(uninstaller::KernelHandle process, std::uint32_t& exitCode) {
  calls.push_back("GetExitCodeProcess");
  const auto found = programs_.find(process);
  if (exitCodeQueryFails || found == programs_.end()) return false;
  StartedProgram& program = started[found->second];
  // The program runs for runsForPolls queries, each reporting still-active and counting down; then
  // it reports its exit code. With 2, the calls give 259, 259, then the code. A negative count
  // never counts down, so the program runs forever.
  if (program.runsForPolls == 0) {
    exitCode = program.exitCode;
    return true;
  }
  if (program.runsForPolls > 0) --program.runsForPolls;
  exitCode = kStillActive;
  return true;
}

bool FakeSystem::CreateProcessA(const std::string& commandLine, std::uint32_t creationFlags,
                                const char* currentDirectory, int showCommand,
                                uninstaller::ProcessInformation& information) {
  calls.push_back("CreateProcessA " + commandLine);
  information = {};
  if (createProcessFails) return false;
  StartedProgram program;
  program.how = "CreateProcessA";
  program.commandLine = commandLine;
  program.creationFlags = creationFlags;
  if (currentDirectory != nullptr) program.currentDirectory = currentDirectory;
  program.show = showCommand;
  program.runsForPolls = programRunsForPolls;
  // The thread handle is the process handle plus one. Both are counted, so two CloseHandle calls
  // bring tokensHeld back.
  information.hProcess = 0xC0000 + 0x10 * nextHandle_++;
  information.hThread = information.hProcess + 1;
  programs_[information.hProcess] = started.size();
  tokensHeld += 2;
  started.push_back(program);
  return true;
}

std::uint32_t FakeSystem::WaitForSingleObject(uninstaller::KernelHandle handle,
                                              std::uint32_t milliseconds) {
  calls.push_back("WaitForSingleObject " + Hex(milliseconds));
  const auto found = programs_.find(handle);
  if (found == programs_.end()) return 0xFFFFFFFF;  // WAIT_FAILED
  // A finite wait is one poll: the hook runs first, then the call times out while the program
  // still has polls left, counting one down, and is signalled once none remain.
  if (milliseconds != 0xFFFFFFFF) {
    if (whileWaiting) whileWaiting(started[found->second]);
    int& runsFor = started[found->second].runsForPolls;
    if (runsFor != 0) {
      if (runsFor > 0) --runsFor;
      return 0x102;  // WAIT_TIMEOUT
    }
    return 0;  // WAIT_OBJECT_0
  }
  // An infinite wait ends the program at once and marks it as waited for. A handle that is not a
  // started program gives WAIT_FAILED.
  started[found->second].waitedFor = true;
  started[found->second].runsForPolls = 0;
  return 0;  // WAIT_OBJECT_0: the program has ended
}

// --- Fonts, COM servers, type libraries, INI files.

bool FakeSystem::RecordGuardedCall(const std::string& line) {
  // Logs the line, then reports a fault when it begins with any entry in faultingCalls. A faulted
  // call then changes nothing.
  calls.push_back(line);
  for (const std::string& faulting : faultingCalls) {
    if (StartsWith(line, faulting)) return true;
  }
  return false;
}

uninstaller::GuardedCall FakeSystem::RemoveFontResourceA(const std::string& fileName,
                                                         bool& removed) {
  if (RecordGuardedCall("RemoveFontResourceA " + fileName)) {
    return uninstaller::GuardedCall::Faulted;
  }
  // removed is true only when the font was loaded. After a fault it keeps the caller's value.
  removed = loadedFonts.erase(fileName) != 0;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::LoadLibraryA(const std::string& fileName,
                                                  uninstaller::ModuleHandle& module) {
  calls.push_back("LoadLibraryA " + fileName);
  module = 0;
  // A library named by a path is found by any spelling of that path, as the loader finds its file.
  auto found = libraries.find(fileName);
  const auto isPath = [](const std::string& name) { return name.find_first_of("\\/") != std::string::npos; };
  for (auto it = libraries.begin(); found == libraries.end() && it != libraries.end(); ++it) {
    if (isPath(fileName) && isPath(it->first) && PathLess::Equal(Key(it->first), Key(fileName))) {
      found = it;
    }
  }
  // An unknown library returns normally with module 0. A library marked loadFaults faults, also
  // with module 0. Each load gives a new handle and raises loadCount.
  if (found == libraries.end()) return uninstaller::GuardedCall::Returned;
  if (found->second.loadFaults) return uninstaller::GuardedCall::Faulted;
  module = 0xC000 + 0x10 * nextHandle_++;
  modules_[module] = found->first;
  ++found->second.loadCount;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::LoadLibraryExA(const std::string& fileName,
                                                    std::uint32_t flags,
                                                    uninstaller::ModuleHandle& module) {
  const uninstaller::GuardedCall returned = LoadLibraryA(fileName, module);
  // Logged with its flags; the flags change nothing else.
  calls.back() = "LoadLibraryExA " + fileName + " " + std::to_string(flags);
  return returned;
}

uninstaller::GuardedCall FakeSystem::DllUnregisterServer(uninstaller::ProcHandle function,
                                                         std::int32_t& result) {
  calls.push_back("DllUnregisterServer");
  // The function handle minus one is the module that exported it; at() throws for a handle not
  // obtained that way. Calls are counted before the fault check, so a faulting call is counted
  // too.
  Library& library = libraries.at(modules_.at(function - 1));
  ++library.unregisterCalls;
  if (library.unregisterFaults) return uninstaller::GuardedCall::Faulted;
  result = library.unregisterResult;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::FreeLibrary(uninstaller::ModuleHandle module) {
  calls.push_back("FreeLibrary");
  Library& library = libraries.at(modules_.at(module));
  // On a fault the module stays loaded and its count does not change.
  if (library.freeFaults) return uninstaller::GuardedCall::Faulted;
  --library.loadCount;
  modules_.erase(module);
  return uninstaller::GuardedCall::Returned;
}

std::u16string FakeSystem::MultiByteToWideChar(std::uint32_t codePage, const std::string& text) {
  calls.push_back("MultiByteToWideChar " + std::to_string(codePage));
  std::u16string wide;
  // The code page is only logged. Each byte becomes the unit with the same number, matching
  // Utf8FromAnsi.
  for (const char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

uninstaller::GuardedCall FakeSystem::LoadTypeLib(const std::u16string& fileName,
                                                 uninstaller::TypeLibHandle& typeLib,
                                                 std::int32_t& result) {
  std::string narrow;
  // Each unit is cut to one byte to form the narrow name that both the log line and the
  // typeLibraries lookup use.
  for (const char16_t c : fileName) narrow += static_cast<char>(c);
  typeLib = 0;
  if (RecordGuardedCall("LoadTypeLib " + narrow)) return uninstaller::GuardedCall::Faulted;
  // An unknown library returns normally, with an error result and no handle.
  if (typeLibraries.count(narrow) == 0) {
    result = static_cast<std::int32_t>(0x80029C4Au);  // TYPE_E_CANTLOADLIBRARY
    return uninstaller::GuardedCall::Returned;
  }
  typeLib = 0xF000 + 0x10 * nextHandle_++;
  typeLibs_[typeLib] = narrow;
  ++typeLibsHeld;
  result = 0;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::GetLibAttr(uninstaller::TypeLibHandle typeLib,
                                                uninstaller::TypeLibAttributes& attributes,
                                                std::int32_t& result) {
  if (RecordGuardedCall("GetLibAttr")) return uninstaller::GuardedCall::Faulted;
  const TypeLibrary& library = typeLibraries.at(typeLibs_.at(typeLib));
  if (library.attributesFail) {
    result = static_cast<std::int32_t>(0x80004005u);  // E_FAIL
    return uninstaller::GuardedCall::Returned;
  }
  attributes = library.attributes;
  // record is the library handle plus one, tying the attributes to their library. libAttrsHeld
  // counts them until ReleaseTLibAttr.
  attributes.record = typeLib + 1;
  ++libAttrsHeld;
  result = 0;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::ReleaseTLibAttr(uninstaller::TypeLibHandle,
                                                     uninstaller::LibAttrHandle) {
  if (RecordGuardedCall("ReleaseTLibAttr")) return uninstaller::GuardedCall::Faulted;
  --libAttrsHeld;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::ReleaseTypeLib(uninstaller::TypeLibHandle typeLib) {
  if (RecordGuardedCall("ReleaseTypeLib")) return uninstaller::GuardedCall::Faulted;
  typeLibs_.erase(typeLib);
  --typeLibsHeld;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::UnRegisterTypeLib(const uninstaller::Guid& libId,
                                                       std::uint16_t majorVersion,
                                                       std::uint16_t minorVersion,
                                                       std::uint32_t lcid, std::int32_t syskind,
                                                       std::int32_t& result) {
  if (RecordGuardedCall("UnRegisterTypeLib")) return uninstaller::GuardedCall::Faulted;
  // Records the arguments for the test and always succeeds when no fault is set.
  unregisteredTypeLibs.push_back({libId, majorVersion, minorVersion, lcid, syskind});
  result = 0;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::GetPrivateProfileStringA(const std::string& section,
                                                             const char* key,
                                                             const std::string& defaultValue,
                                                             std::uint32_t size,
                                                             const std::string& fileName,
                                                             std::string& text) {
  // Logged as the plain read; a read that faults gives nothing.
  const std::string read = GetPrivateProfileStringA(section, key, defaultValue, size, fileName);
  // The plain read logs the same line as an unguarded read, and the fault check looks at that
  // line. After a fault, text keeps the caller's value.
  for (const std::string& faulting : faultingCalls) {
    if (StartsWith(calls.back(), faulting)) return uninstaller::GuardedCall::Faulted;
  }
  text = read;
  return uninstaller::GuardedCall::Returned;
}

uninstaller::GuardedCall FakeSystem::WritePrivateProfileStringA(const char* section,
                                                                const char* key,
                                                                const char* value,
                                                                const std::string& fileName,
                                                                bool& written) {
  auto text = [](const char* s) { return s != nullptr ? std::string(s) : std::string("(null)"); };
  if (RecordGuardedCall("WritePrivateProfileStringA " + text(section) + " " + text(key) + " " +
                        text(value) + " " + fileName)) {
    return uninstaller::GuardedCall::Faulted;
  }
  // Three null arguments flush the file and always report success. A section and key with a null
  // value delete that key, and count as written whenever the file exists, even if the key was not
  // there. Any write of a value reports false and changes nothing.
  const bool flush = section == nullptr && key == nullptr && value == nullptr;
  const auto file = files.find(Resolve(Utf8FromAnsi(fileName)));
  const bool deletion = section != nullptr && key != nullptr && value == nullptr;
  written = flush || (deletion && file != files.end());
  if (!flush && written) file->second = DeleteProfileKey(file->second, section, key);
  return uninstaller::GuardedCall::Returned;
}

}  // namespace fake
