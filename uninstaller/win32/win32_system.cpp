/*
 * Puts the System port on top of the real Windows API. Methods turn the port's plain types
 * (strings, integer handles, small structs) into Win32 arguments, call the API, and turn the
 * results back. Failure comes back as false, an empty string or a sentinel handle. APIs that
 * report a length are retried in a loop that grows the buffer until the result fits. Window
 * operations reach the windows only through the Application and Form1 pointers that AttachWindows
 * stores.
 */
#include "win32_system.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "application.h"
#include "common/win32/scoped_win.h"
#include "form1.h"

namespace uninstaller::win32 {

using common::win32::ScopedHandle;

// Reads one value into a zero-filled buffer of size bytes. The API's count leaves out the ending
// zero, so the string holds exactly the copied text, or the default when the key is absent.
std::string Win32System::GetPrivateProfileStringA(const std::string& section, const char* key,
                                                  const std::string& defaultValue, std::uint32_t size,
                                                  const std::string& fileName) {
  std::unique_ptr<char[]> buffer(new char[size]());
  const DWORD copied = ::GetPrivateProfileStringA(section.c_str(), key, defaultValue.c_str(),
                                                  buffer.get(), size, fileName.c_str());
  return std::string(buffer.get(), copied);
}

std::uint32_t Win32System::Win32Platform() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // If the version query fails, the NT family is assumed.
  if (!::GetVersionExA(&info)) return VER_PLATFORM_WIN32_NT;
  return info.dwPlatformId;
}

std::uint32_t Win32System::GetVersion() { return ::GetVersion(); }

std::uint32_t Win32System::GetLastError() { return ::GetLastError(); }

SidHandle Win32System::AllocateAndInitializeSid(std::uint32_t rid) {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  // Builds the two-part SID of the built-in domain with the given relative ID, with the six unused
  // subauthorities zero; a failure comes back as handle 0.
  if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0,
                                  0, &sid)) {
    return 0;
  }
  return reinterpret_cast<SidHandle>(sid);
}

void Win32System::FreeSid(SidHandle sid) { ::FreeSid(reinterpret_cast<PSID>(sid)); }

ModuleHandle Win32System::GetModuleHandleA(const char* moduleName) {
  return reinterpret_cast<ModuleHandle>(::GetModuleHandleA(moduleName));
}

ProcHandle Win32System::GetProcAddress(ModuleHandle module, const char* procName) {
  return reinterpret_cast<ProcHandle>(::GetProcAddress(reinterpret_cast<HMODULE>(module), procName));
}

// The API is reached only through the pointer from GetProcAddress. A null token asks about the
// calling thread's own token, and isMember is written only when the call succeeds.
bool Win32System::CheckTokenMembership(ProcHandle checkTokenMembership, SidHandle sid,
                                       bool& isMember) {
  using CheckTokenMembershipFn = BOOL(WINAPI*)(HANDLE, PSID, PBOOL);
  auto fn = reinterpret_cast<CheckTokenMembershipFn>(checkTokenMembership);
  BOOL member = FALSE;
  if (!fn(nullptr, reinterpret_cast<PSID>(sid), &member)) return false;
  isMember = member != FALSE;
  return true;
}

bool Win32System::OpenThreadToken(std::uint32_t access, bool openAsSelf, KernelHandle& token) {
  HANDLE h = nullptr;
  if (!::OpenThreadToken(::GetCurrentThread(), access, openAsSelf ? TRUE : FALSE, &h)) return false;
  token = reinterpret_cast<KernelHandle>(h);
  return true;
}

bool Win32System::OpenProcessToken(std::uint32_t access, KernelHandle& token) {
  HANDLE h = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), access, &h)) return false;
  token = reinterpret_cast<KernelHandle>(h);
  return true;
}

// Queries with no buffer only to learn the size. Such a call normally fails for lack of room, so
// false is the usual result and needed then holds the size to give GetTokenGroups.
bool Win32System::GetTokenGroupsSize(KernelHandle token, std::uint32_t& needed) {
  DWORD length = 0;
  const BOOL ok =
      ::GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, nullptr, 0, &length);
  needed = length;
  return ok != FALSE;
}

bool Win32System::GetTokenGroups(KernelHandle token, std::uint32_t size, SidHandle sid,
                                 std::vector<TokenGroupMatch>& groups) {
  // TOKEN_GROUPS holds pointers: keep the buffer pointer-aligned.
  std::unique_ptr<void* []> buffer(new void*[size / sizeof(void*) + 1]());
  // The buffer holds size bytes rounded up to whole pointers: size 20 with 8-byte pointers gives 3
  // pointers, 24 bytes.
  DWORD length = 0;
  if (!::GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, buffer.get(), size,
                             &length)) {
    return false;
  }
  const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(buffer.get());
  // Cleared only after a successful query, so on failure groups keeps its old contents.
  groups.clear();
  for (DWORD i = 0; i < list->GroupCount; ++i) {
    const bool equal = ::EqualSid(list->Groups[i].Sid, reinterpret_cast<PSID>(sid)) != FALSE;
    groups.push_back({equal, list->Groups[i].Attributes});
  }
  return true;
}

void Win32System::CloseHandle(KernelHandle handle) {
  ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// --- The running process.

std::string Win32System::GetModuleFileNameA() {
  // Starts at MAX_PATH and doubles while the result fills the whole buffer, which is how a
  // cut-short name shows. A shorter result is complete, and 0 on failure gives an empty string.
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

std::vector<std::string> Win32System::CommandLineArguments() {
  // The C runtime's own split of the ANSI command line.
  std::vector<std::string> arguments;
  // Index 0, the program's own path, is skipped.
  for (int i = 1; i < __argc; ++i) arguments.emplace_back(__argv[i]);
  return arguments;
}

void Win32System::ExitProcess(std::uint32_t exitCode) { ::ExitProcess(exitCode); }

void Win32System::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

std::uint32_t Win32System::GetTickCount() { return ::GetTickCount(); }

// --- Files and folders.

std::uint32_t Win32System::GetFileAttributesA(const std::string& path) {
  return ::GetFileAttributesA(path.c_str());
}

bool Win32System::DeleteFileA(const std::string& path) { return ::DeleteFileA(path.c_str()) != FALSE; }

std::uint32_t Win32System::GetTempPathA(std::uint32_t bufferLength, std::string& path) {
  // The buffer has one byte more than the API is told. path is set only when the result fits: 0
  // means failure, and bufferLength or more is the size needed with the zero, returned so the
  // caller can retry.
  std::unique_ptr<char[]> buffer(new char[bufferLength + 1]());
  const DWORD result = ::GetTempPathA(bufferLength, buffer.get());
  path = (result > 0 && result < bufferLength) ? std::string(buffer.get(), result) : std::string();
  return result;
}

namespace {

// A folder that a function of the GetSystemDirectoryA kind gives; empty when it gives none or
// one longer than MAX_PATH.
std::string FolderFrom(UINT(WINAPI* get)(LPSTR, UINT)) {
  char buffer[MAX_PATH + 1] = {};
  // A result above MAX_PATH is the size the API would need, not a count of copied characters.
  const UINT length = get(buffer, MAX_PATH + 1);
  return (length > 0 && length <= MAX_PATH) ? std::string(buffer, length) : std::string();
}

}  // namespace

std::string Win32System::GetSystemDirectoryA() { return FolderFrom(::GetSystemDirectoryA); }

std::string Win32System::FormatMessageA(std::uint32_t error) {
  char* text = nullptr;
  // The system allocates the text and passes its address back through text. IGNORE_INSERTS keeps
  // placeholders in the message from being read as arguments.
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  // The text is freed whatever the length. Trailing CR and LF are then trimmed, so "Access is
  // denied.\r\n" comes back as "Access is denied.".
  std::string message = length > 0 ? std::string(text, length) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

// --- Folder trees, by real names.

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows wide characters are UTF-16 units");

// Views UTF-16 text as the wide string the W functions take, without copying; the pointer lives
// only as long as text.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

}  // namespace

std::uint32_t Win32System::GetFileAttributesW(const std::u16string& path) {
  return ::GetFileAttributesW(Wide(path));
}

// --- Files and folders through handles.

KernelHandle Win32System::CreateFileW(const std::u16string& path, std::uint32_t desiredAccess,
                                      std::uint32_t shareMode, std::uint32_t creationDisposition,
                                      std::uint32_t flagsAndAttributes) {
  // The security attributes and template file are always null. A failed open becomes the port's
  // own kInvalidHandleValue rather than a cast of INVALID_HANDLE_VALUE.
  const HANDLE file = ::CreateFileW(Wide(path), desiredAccess, shareMode, nullptr,
                                    creationDisposition, flagsAndAttributes, nullptr);
  return file == INVALID_HANDLE_VALUE ? kInvalidHandleValue : reinterpret_cast<KernelHandle>(file);
}

KernelHandle Win32System::CreateFileA(const std::string& path, std::uint32_t desiredAccess,
                                      std::uint32_t shareMode, std::uint32_t creationDisposition,
                                      std::uint32_t flagsAndAttributes) {
  const HANDLE file = ::CreateFileA(path.c_str(), desiredAccess, shareMode, nullptr,
                                    creationDisposition, flagsAndAttributes, nullptr);
  return file == INVALID_HANDLE_VALUE ? kInvalidHandleValue : reinterpret_cast<KernelHandle>(file);
}

bool Win32System::GetFileInformationByHandle(KernelHandle file, FileInformation& information) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(reinterpret_cast<HANDLE>(file), &info)) return false;
  information.dwFileAttributes = info.dwFileAttributes;
  information.dwVolumeSerialNumber = info.dwVolumeSerialNumber;
  // The two 32-bit halves form one 64-bit index: high 2 and low 7 give 0x200000007.
  information.fileIndex = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  information.nNumberOfLinks = info.nNumberOfLinks;
  return true;
}

bool Win32System::ReadFile(KernelHandle file, std::uint32_t bytesToRead, std::string& data) {
  // data is sized to bytesToRead and then cut to what was read. A 0-byte read at the end of a file
  // succeeds with empty data, and a failure also leaves it empty.
  data.assign(bytesToRead, '\0');
  DWORD read = 0;
  const BOOL ok =
      ::ReadFile(reinterpret_cast<HANDLE>(file), data.data(), bytesToRead, &read, nullptr);
  data.resize(ok ? read : 0);
  return ok != FALSE;
}

bool Win32System::WriteFile(KernelHandle file, const std::string& bytes, std::uint32_t& written) {
  DWORD count = 0;
  const BOOL ok = ::WriteFile(reinterpret_cast<HANDLE>(file), bytes.data(),
                              static_cast<DWORD>(bytes.size()), &count, nullptr);
  // written is set even on failure, from the count the system reported.
  written = count;
  return ok != FALSE;
}

bool Win32System::SetFileInformationByHandle(KernelHandle file, const FileDispositionInfo& info) {
  FILE_DISPOSITION_INFO disposition{};
  // Only the delete flag is carried over. When set, the file is removed once every handle to it is
  // closed; when clear, a pending deletion is cancelled.
  disposition.DeleteFile = info.DeleteFile ? TRUE : FALSE;
  return ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(file), ::FileDispositionInfo,
                                      &disposition, sizeof(disposition)) != FALSE;
}

bool Win32System::SetFileInformationByHandle(KernelHandle file, const FileBasicInfo& info) {
  FILE_BASIC_INFO basic{};
  // Only the attributes are set; the zero time fields leave the file's times unchanged.
  basic.FileAttributes = info.FileAttributes;
  return ::SetFileInformationByHandle(reinterpret_cast<HANDLE>(file), ::FileBasicInfo, &basic,
                                      sizeof(basic)) != FALSE;
}

bool Win32System::GetFileInformationByHandleEx(KernelHandle folder, bool restart,
                                               std::vector<FileIdBothDirInfo>& entries) {
  entries.clear();
  // One buffer for every call (8-byte aligned, as the entries need): its entries are copied out
  // before the next call.
  listingBuffer_.resize(64 * 1024 / sizeof(std::uint64_t));
  const auto* buffer = reinterpret_cast<const unsigned char*>(listingBuffer_.data());
  // 8192 eight-byte units, so the size passed is exactly 65536 bytes.
  const auto size = static_cast<DWORD>(listingBuffer_.size() * sizeof(std::uint64_t));
  // restart begins the folder's listing again from its first entry; otherwise the call goes on
  // from where the handle's last batch stopped. A false result, including the one at the end of
  // the listing, leaves entries empty.
  if (!::GetFileInformationByHandleEx(
          reinterpret_cast<HANDLE>(folder),
          restart ? ::FileIdBothDirectoryRestartInfo : ::FileIdBothDirectoryInfo,
          listingBuffer_.data(), size)) {
    return false;
  }
  // Walks the packed entries by NextEntryOffset, counted from the current entry, and 0 marks the
  // last one. Names have no ending zero and their length is in bytes: 10 bytes give 5 UTF-16
  // units.
  for (std::size_t offset = 0;;) {
    const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer + offset);
    FileIdBothDirInfo out;
    out.FileAttributes = entry->FileAttributes;
    out.FileId = static_cast<std::uint64_t>(entry->FileId.QuadPart);
    out.FileName.assign(reinterpret_cast<const char16_t*>(entry->FileName),
                        entry->FileNameLength / sizeof(WCHAR));
    entries.push_back(std::move(out));
    if (entry->NextEntryOffset == 0) break;
    offset += entry->NextEntryOffset;
  }
  return true;
}

bool Win32System::GetFileInformationByHandleEx(KernelHandle file, FileBasicInfo& info) {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(file), ::FileBasicInfo, &basic,
                                      sizeof(basic))) {
    return false;
  }
  info.FileAttributes = basic.FileAttributes;
  return true;
}

bool Win32System::GetFileInformationByHandleEx(KernelHandle file, FileStandardInfo& info) {
  FILE_STANDARD_INFO standard{};
  if (!::GetFileInformationByHandleEx(reinterpret_cast<HANDLE>(file), ::FileStandardInfo,
                                      &standard, sizeof(standard))) {
    return false;
  }
  // Only the hard-link count is kept from the standard information.
  info.NumberOfLinks = standard.NumberOfLinks;
  return true;
}

bool Win32System::NtQueryInformationFile(KernelHandle file, FileInternalInformation& information) {
  // ntdll's own; its declaration is in the driver kit, not in the Windows headers.
  struct IoStatusBlock {
    // Mirrors the status block the call fills: a status or pointer, then a size.
    union {
      LONG Status;
      PVOID Pointer;
    };
    ULONG_PTR Information;
  };
  using QueryFn = LONG(WINAPI*)(HANDLE, IoStatusBlock*, PVOID, ULONG, int);
  constexpr int kFileInternalInformation = 6;
  // Looked up once, on the first call, and C++ makes that initialisation thread-safe. If ntdll
  // lacks the export, every call returns false.
  static const auto query = reinterpret_cast<QueryFn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "NtQueryInformationFile")));
  if (query == nullptr) return false;
  IoStatusBlock io{};
  LARGE_INTEGER index{};
  // This information class returns just a 64-bit file index, so a LARGE_INTEGER is the whole
  // output. A negative status is an error.
  if (query(reinterpret_cast<HANDLE>(file), &io, &index, sizeof(index),
            kFileInternalInformation) < 0) {
    return false;
  }
  information.IndexNumber = static_cast<std::uint64_t>(index.QuadPart);
  return true;
}

// --- Resolving a path.

std::string Win32System::GetFullPathNameA(const std::string& path) {
  // A too-small buffer makes the API return the size needed. A 300-character path first returns
  // 301 against 260, the buffer grows to 301, and the second call returns 300, which fits.
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length < full.size()) {
      full.resize(length);  // 0 on failure
      return full;
    }
    full.resize(length);  // too small: the size it needs, its ending zero included
  }
}

std::string Win32System::GetLongPathNameA(const std::string& path) {
  std::string longPath(MAX_PATH, '\0');
  // Same loop as GetFullPathNameA. A 0 result on failure, such as for a path that does not exist,
  // ends it with an empty string.
  for (;;) {
    const DWORD length =
        ::GetLongPathNameA(path.c_str(), longPath.data(), static_cast<DWORD>(longPath.size()));
    if (length < longPath.size()) {
      longPath.resize(length);
      return longPath;
    }
    longPath.resize(length);
  }
}

std::string Win32System::GetWindowsDirectoryA() { return FolderFrom(::GetWindowsDirectoryA); }

std::string Win32System::GetSystemWow64DirectoryA() {
  // Empty where the system has no such folder, since a 0 result gives an empty string.
  return FolderFrom(::GetSystemWow64DirectoryA);
}

std::string Win32System::GetFinalPathNameByHandleA(KernelHandle file, std::uint32_t flags) {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = ::GetFinalPathNameByHandleA(
        reinterpret_cast<HANDLE>(file), path.data(), static_cast<DWORD>(path.size()), flags);
    if (length < path.size()) {
      path.resize(length);  // 0 on failure
      // Vista's ANSI form counts the ending zero in its result too.
      if (!path.empty() && path.back() == '\0') path.pop_back();
      return path;
    }
    path.resize(length);  // too small: the size it needs, its ending zero included
  }
}

// --- Starting programs.

std::intptr_t Win32System::ShellExecuteA(const char* verb, const std::string& file,
                                         const char* parameters, const char* directory,
                                         int showCommand) {
  // The instance value comes back as an integer: values above 32 mean success and smaller ones are
  // error codes. No owner window is given.
  return reinterpret_cast<std::intptr_t>(
      ::ShellExecuteA(nullptr, verb, file.c_str(), parameters, directory, showCommand));
}

bool Win32System::CreateProcessWithExitPipeA(const std::string& commandLine,
                                             const std::string& currentDirectory,
                                             int showCommand) {
  // The pipe is inheritable so that the child can receive its read end as standard input.
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) return false;
  // The read end is closed here on return, after the child has inherited its own copy.
  ScopedHandle childInput(readEnd);
  // Never closed: the end of this process closes it, and only then does the child read end-of-file.
  ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  // USESTDHANDLES makes the child take hStdInput; it gets no standard output or error handles.
  startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESTDHANDLES;
  startup.wShowWindow = static_cast<WORD>(showCommand);
  startup.hStdInput = childInput.get();
  startup.hStdOutput = nullptr;
  startup.hStdError = nullptr;
  PROCESS_INFORMATION process{};
  std::string mutableCommandLine = commandLine;  // CreateProcessA may write into it
  const char* directory = currentDirectory.empty() ? nullptr : currentDirectory.c_str();
  // Passing TRUE lets the child inherit handles. Only handles marked inheritable pass, and the
  // write end was unmarked above.
  const BOOL started = ::CreateProcessA(nullptr, mutableCommandLine.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, directory, &startup, &process);
  // With no child started, nothing waits on the write end, so it is closed.
  if (!started) {
    ::CloseHandle(writeEnd);
    return false;
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  // The process and thread handles are closed at once, so this call never waits for the child.
  return true;
}

// --- Processes and restart.

SnapshotHandle Win32System::CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t processId) {
  // A failure comes back as INVALID_HANDLE_VALUE cast to SnapshotHandle.
  return reinterpret_cast<SnapshotHandle>(::CreateToolhelp32Snapshot(flags, processId));
}

namespace {

void CopyProcessEntry(const PROCESSENTRY32& from, ProcessEntry& to) {
  to.th32ProcessID = from.th32ProcessID;
  // strnlen bounds the name by the array, so a name with no ending zero is still cut at the
  // array's end.
  to.szExeFile.assign(from.szExeFile, ::strnlen(from.szExeFile, sizeof(from.szExeFile)));
}

}  // namespace

// Process32First starts the walk and Process32Next continues it. Both set dwSize first, as the API
// requires, and fill entry only on success.
bool Win32System::Process32First(SnapshotHandle snapshot, ProcessEntry& entry) {
  PROCESSENTRY32 found{};
  found.dwSize = sizeof(found);
  if (!::Process32First(reinterpret_cast<HANDLE>(snapshot), &found)) return false;
  CopyProcessEntry(found, entry);
  return true;
}

bool Win32System::Process32Next(SnapshotHandle snapshot, ProcessEntry& entry) {
  PROCESSENTRY32 found{};
  found.dwSize = sizeof(found);
  if (!::Process32Next(reinterpret_cast<HANDLE>(snapshot), &found)) return false;
  CopyProcessEntry(found, entry);
  return true;
}

bool Win32System::GetVersionExA(std::uint32_t& platformId) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  const BOOL ok = ::GetVersionExA(&info);
  // platformId is written even on failure, from the zero-initialised structure.
  platformId = info.dwPlatformId;
  return ok != FALSE;
}

std::string Win32System::CharUpperBuffA(const std::string& text) {
  std::string upper = text;
  // Converts the copy in place by the system's ANSI rules; an empty string skips the call.
  if (!upper.empty()) ::CharUpperBuffA(upper.data(), static_cast<DWORD>(upper.size()));
  return upper;
}

KernelHandle Win32System::OpenProcess(std::uint32_t access, bool inheritHandle,
                                      std::uint32_t processId) {
  return reinterpret_cast<KernelHandle>(
      ::OpenProcess(access, inheritHandle ? TRUE : FALSE, processId));
}

bool Win32System::TerminateProcess(KernelHandle process, std::uint32_t exitCode) {
  return ::TerminateProcess(reinterpret_cast<HANDLE>(process), exitCode) != FALSE;
}

bool Win32System::ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) {
  return ::ExitWindowsEx(flags, reason) != FALSE;
}

bool Win32System::LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) {
  LUID value{};
  if (!::LookupPrivilegeValueA(nullptr, name.c_str(), &value)) return false;
  // The LUID halves pack into one 64-bit value, the high half read as unsigned: HighPart 1 and
  // LowPart 5 give 0x100000005. AdjustTokenPrivileges unpacks it the same way.
  luid = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(value.HighPart)) << 32) |
         value.LowPart;
  return true;
}

bool Win32System::AdjustTokenPrivileges(KernelHandle token, bool disableAllPrivileges,
                                        std::uint64_t luid, std::uint32_t attributes) {
  // Sets exactly one privilege to attributes without asking for the previous state. The call can
  // succeed without granting the privilege, and then only GetLastError shows it.
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid.LowPart = static_cast<DWORD>(luid & 0xFFFFFFFFu);
  privileges.Privileges[0].Luid.HighPart = static_cast<LONG>(luid >> 32);
  privileges.Privileges[0].Attributes = attributes;
  DWORD returnedLength = 0;
  return ::AdjustTokenPrivileges(reinterpret_cast<HANDLE>(token),
                                 disableAllPrivileges ? TRUE : FALSE, &privileges, 0, nullptr,
                                 &returnedLength) != FALSE;
}

bool Win32System::Wow64DisableWow64FsRedirection(ProcHandle function, std::uintptr_t& oldValue) {
  using DisableFn = BOOL(WINAPI*)(PVOID*);
  // oldValue goes in and comes back as the value the API gives, which the revert call needs.
  PVOID old = reinterpret_cast<PVOID>(oldValue);
  const BOOL ok = reinterpret_cast<DisableFn>(function)(&old);
  oldValue = reinterpret_cast<std::uintptr_t>(old);
  return ok != FALSE;
}

bool Win32System::Wow64RevertWow64FsRedirection(ProcHandle function, std::uintptr_t oldValue) {
  using RevertFn = BOOL(WINAPI*)(PVOID);
  return reinterpret_cast<RevertFn>(function)(reinterpret_cast<PVOID>(oldValue)) != FALSE;
}

// --- The window, its messages and the boxes.

void Win32System::AttachWindows(Application& application, Form1& form) {
  // Plain pointers: the Application and Form1 must outlive every window call made through this
  // object.
  application_ = &application;
  form_ = &form;
}

// Null until AttachWindows.
HWND Win32System::MainWindow() const { return form_ != nullptr ? form_->handle() : nullptr; }

int Win32System::MessageBoxA(BoxOwner owner, const std::string& text, const std::string& caption,
                             std::uint32_t type) {
  // BoxOwner::MainWindow ties the box to the form window; any other owner value gives an unowned
  // box.
  const HWND ownerWindow = owner == BoxOwner::MainWindow ? MainWindow() : nullptr;
  return ::MessageBoxA(ownerWindow, text.c_str(), caption.c_str(), type);
}

void Win32System::ProcessMessages() {
  if (application_ != nullptr) application_->ProcessMessages();
}

void Win32System::SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                                      const char* lParamText, std::uint32_t flags,
                                      std::uint32_t timeoutMs) {
  // Sent to every top-level window, each given timeoutMs to answer; the result is ignored.
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(HWND_BROADCAST, message, wParam, reinterpret_cast<LPARAM>(lParamText),
                        flags, timeoutMs, &result);
}

// Moves the form vertically only: left edge, size and Z order stay, and it is not activated. With
// no window, GetWindowRect fails and nothing moves.
void Win32System::SetWindowTop(int top) {
  RECT bounds{};
  if (!::GetWindowRect(MainWindow(), &bounds)) return;
  ::SetWindowPos(MainWindow(), nullptr, bounds.left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32System::ShowApplicationWindow(int showCommand) {
  // Acts on the application's window, unlike SetWindowTextA, which acts on the form.
  if (application_ != nullptr) ::ShowWindow(application_->handle(), showCommand);
}

void Win32System::SetWindowTextA(const std::string& text) {
  ::SetWindowTextA(MainWindow(), text.c_str());
}

void Win32System::SetApplicationTitle(const std::string& title) {
  if (application_ != nullptr) ::SetWindowTextA(application_->handle(), title.c_str());
}

void Win32System::SetProgressBarPosition(int position) {
  // The position is sent as given, against the range the bar was created with.
  if (form_ != nullptr) ::SendMessageA(form_->progressBar(), PBM_SETPOS, position, 0);
}

// Sent, not posted, so the window's close handling runs before this returns.
void Win32System::CloseMainWindow() { ::SendMessageA(MainWindow(), WM_CLOSE, 0, 0); }

}  // namespace uninstaller::win32
