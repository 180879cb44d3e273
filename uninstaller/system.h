// The uninstaller's one platform port: exactly the Windows operations it uses, each named after the
// function it wraps. The real one is uninstaller/win32/win32_system.cpp; native tests use a fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uninstaller {

// Opaque platform handles (a SID, a kernel object, a module, an entry point). Zero is "none".
using SidHandle = std::uintptr_t;
using KernelHandle = std::uintptr_t;
using ModuleHandle = std::uintptr_t;
using ProcHandle = std::uintptr_t;

// One entry of a token's group list: whether its SID equals the SID looked for, and its attribute word.
struct TokenGroupMatch {
  bool equalSid;
  std::uint32_t attributes;
};

// A Tool Help snapshot. kInvalidHandleValue (INVALID_HANDLE_VALUE): no snapshot, or no file that
// CreateFile opened.
using SnapshotHandle = std::uintptr_t;
constexpr std::uintptr_t kInvalidHandleValue = ~std::uintptr_t{0};

// What GetFileAttributesA gives for a path that names nothing.
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// The two fields of PROCESSENTRY32 that are read; szExeFile up to its zero, or all 260 characters.
struct ProcessEntry {
  std::uint32_t th32ProcessID = 0;
  std::string szExeFile;
};

// The owner of a message box: none, or the uninstaller's window.
enum class BoxOwner { None, MainWindow };

// A registry key: one of the predefined roots below, or a key that RegOpenKeyExA opened.
using RegKey = std::uintptr_t;

// A predefined root key's value as Windows defines it: a 32-bit pattern, sign-extended on 64-bit.
constexpr RegKey PredefinedKey(std::uint32_t value) {
  return static_cast<RegKey>(static_cast<std::intptr_t>(static_cast<std::int32_t>(value)));
}
constexpr RegKey kHkeyClassesRoot = PredefinedKey(0x80000000);
constexpr RegKey kHkeyCurrentUser = PredefinedKey(0x80000001);
constexpr RegKey kHkeyLocalMachine = PredefinedKey(0x80000002);
constexpr RegKey kHkeyUsers = PredefinedKey(0x80000003);

// What the shell's ShellExecuteExA is given and gives back (the fields of SHELLEXECUTEINFOA that
// are set; every other field is zero, the owner window and the folder among them).
struct ShellExecuteInfo {
  std::uint32_t fMask = 0;
  std::string lpVerb;
  std::string lpFile;
  std::string lpParameters;  // passed as a text, also when empty
  std::string lpDirectory;   // the working folder; empty: none (null)
  int nShow = 0;
  KernelHandle hProcess = 0;  // out: the started process, when fMask asks for it and there is one
};

// The two handles that CreateProcessA gives back; the caller closes both.
struct ProcessInformation {
  KernelHandle hProcess = 0;
  KernelHandle hThread = 0;
};

// Whether a call that runs the system's or a library's code for a file came back, or faulted and
// was caught by the port's fault guard (a processor fault or an exception that that code left
// unhandled).
enum class GuardedCall { Returned, Faulted };

// A type library that LoadTypeLib gave (an ITypeLib), and an attribute record that GetLibAttr gave.
using TypeLibHandle = std::uintptr_t;
using LibAttrHandle = std::uintptr_t;

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::uint8_t data4[8] = {};
};

// The fields of a TLIBATTR that are read, and the record itself, to give back with ReleaseTLibAttr.
struct TypeLibAttributes {
  LibAttrHandle record = 0;
  Guid guid;
  std::uint32_t lcid = 0;
  std::int32_t syskind = 0;
  std::uint16_t wMajorVerNum = 0;
  std::uint16_t wMinorVerNum = 0;
};

// What GetFileInformationByHandle gives (the fields that are read).
struct FileInformation {
  std::uint32_t dwFileAttributes = 0;
  std::uint32_t dwVolumeSerialNumber = 0;
  std::uint64_t fileIndex = 0;  // nFileIndexHigh:nFileIndexLow
  std::uint32_t nNumberOfLinks = 0;
};

// A file or folder as the file system knows it, whatever name leads to it.
struct FileIdentity {
  std::uint32_t volumeSerial = 0;
  std::uint64_t fileIndex = 0;
  bool operator==(const FileIdentity& other) const {
    return volumeSerial == other.volumeSerial && fileIndex == other.fileIndex;
  }
};

// SetFileInformationByHandle of one information class each.
struct FileDispositionInfo { bool DeleteFile = false; };
struct FileBasicInfo { std::uint32_t FileAttributes = 0; };  // times left unchanged (zero)

// What the cheaper queries of one open file give: its attributes (GetFileInformationByHandleEx of
// FileBasicInfo, into the same structure as the setter's), its number of names
// (FileStandardInfo), and its file ID (NtQueryInformationFile of FileInternalInformation), the ID
// that a listing through a handle gives. GetFileInformationByHandle asks for the volume too, which
// costs Wine a call to another process.
struct FileStandardInfo { std::uint32_t NumberOfLinks = 0; };
struct FileInternalInformation { std::uint64_t IndexNumber = 0; };

// One entry of a folder listed through its handle (the fields of FILE_ID_BOTH_DIR_INFO that are
// read).
struct FileIdBothDirInfo {
  std::uint32_t FileAttributes = 0;
  std::uint64_t FileId = 0;
  std::u16string FileName;
};

class System {
 public:
  virtual ~System() = default;

  // --- Private-profile (INI) files.
  // What GetPrivateProfileStringA copies into a buffer of `size` characters, up to the count it returns.
  // With `key` null the result is the section's key names, each ended by a zero byte.
  virtual std::string GetPrivateProfileStringA(const std::string& section, const char* key,
                                               const std::string& defaultValue, std::uint32_t size,
                                               const std::string& fileName) = 0;

  // --- Security.
  // The platform id the runtime keeps (2 for the NT family).
  virtual std::uint32_t Win32Platform() = 0;
  virtual std::uint32_t GetVersion() = 0;
  virtual std::uint32_t GetLastError() = 0;
  // A SID of the NT authority with the two sub-authorities 32 and `rid`; 0 on failure.
  virtual SidHandle AllocateAndInitializeSid(std::uint32_t rid) = 0;
  virtual void FreeSid(SidHandle sid) = 0;
  virtual ModuleHandle GetModuleHandleA(const char* moduleName) = 0;
  virtual ProcHandle GetProcAddress(ModuleHandle module, const char* procName) = 0;
  // Calls `checkTokenMembership` (an address GetProcAddress gave for CheckTokenMembership) with no
  // token, as the calling thread.
  virtual bool CheckTokenMembership(ProcHandle checkTokenMembership, SidHandle sid, bool& isMember) = 0;
  virtual bool OpenThreadToken(std::uint32_t access, bool openAsSelf, KernelHandle& token) = 0;
  virtual bool OpenProcessToken(std::uint32_t access, KernelHandle& token) = 0;
  // GetTokenInformation(TokenGroups) with no buffer: fails, reporting the size it needs.
  virtual bool GetTokenGroupsSize(KernelHandle token, std::uint32_t& needed) = 0;
  // GetTokenInformation(TokenGroups) into a buffer of `size` bytes, each group's SID held against `sid`
  // with EqualSid. The buffer lives only inside the call.
  virtual bool GetTokenGroups(KernelHandle token, std::uint32_t size, SidHandle sid,
                              std::vector<TokenGroupMatch>& groups) = 0;
  virtual void CloseHandle(KernelHandle handle) = 0;

  // --- The running process.
  // GetModuleFileNameA with no module: the full path of the running executable.
  virtual std::string GetModuleFileNameA() = 0;
  // The command-line arguments after the program name, split by the runtime's rules (ParamStr(1)...).
  virtual std::vector<std::string> CommandLineArguments() = 0;
  // Ends the process at once; never returns.
  [[noreturn]] virtual void ExitProcess(std::uint32_t exitCode) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // Milliseconds since the system started, wrapping after 49.7 days.
  virtual std::uint32_t GetTickCount() = 0;

  // --- Files and folders.
  virtual std::uint32_t GetFileAttributesA(const std::string& path) = 0;
  virtual bool DeleteFileA(const std::string& path) = 0;
  // GetTempPathA into a buffer of `bufferLength` characters. Returns what the function returns: the
  // length copied, or, when the buffer is too small, the length needed with the ending zero (and
  // `path` is left empty); 0 on failure.
  virtual std::uint32_t GetTempPathA(std::uint32_t bufferLength, std::string& path) = 0;
  // The system folder, without a trailing backslash (GetSystemDirectoryA).
  virtual std::string GetSystemDirectoryA() = 0;
  // The system's text for an error code, without a trailing line break (FormatMessageA).
  virtual std::string FormatMessageA(std::uint32_t error) = 0;

  // --- Folder trees, walked by every entry's real (Unicode) name: an ANSI listing gives a name
  // that the code page cannot hold as a look-alike, which may name something else.
  virtual std::uint32_t GetFileAttributesW(const std::u16string& path) = 0;

  // --- Files and folders through handles: what a handle holds stays the object that was opened,
  // whatever happens to its name meanwhile.
  // CreateFileW / CreateFileA with no security attributes and no template; kInvalidHandleValue on
  // failure (GetLastError then gives the reason). Closed with CloseHandle.
  virtual KernelHandle CreateFileW(const std::u16string& path, std::uint32_t desiredAccess,
                                   std::uint32_t shareMode, std::uint32_t creationDisposition,
                                   std::uint32_t flagsAndAttributes) = 0;
  virtual KernelHandle CreateFileA(const std::string& path, std::uint32_t desiredAccess,
                                   std::uint32_t shareMode, std::uint32_t creationDisposition,
                                   std::uint32_t flagsAndAttributes) = 0;
  virtual bool GetFileInformationByHandle(KernelHandle file, FileInformation& information) = 0;
  // ReadFile of at most `bytesToRead` bytes from the file's position: `data` is what was read,
  // empty at the end of the file.
  virtual bool ReadFile(KernelHandle file, std::uint32_t bytesToRead, std::string& data) = 0;
  // WriteFile of `bytes` at the file's position; `written` is the count written.
  virtual bool WriteFile(KernelHandle file, const std::string& bytes, std::uint32_t& written) = 0;
  virtual bool SetFileInformationByHandle(KernelHandle file, const FileDispositionInfo& info) = 0;
  virtual bool SetFileInformationByHandle(KernelHandle file, const FileBasicInfo& info) = 0;
  // GetFileInformationByHandleEx of a folder handle with FileIdBothDirectoryRestartInfo (`restart`,
  // from the first entry) or FileIdBothDirectoryInfo (on from the last call): the entries that one
  // call's buffer holds, in the order listed. False when none is left (GetLastError 18) or on
  // failure.
  virtual bool GetFileInformationByHandleEx(KernelHandle folder, bool restart,
                                            std::vector<FileIdBothDirInfo>& entries) = 0;
  virtual bool GetFileInformationByHandleEx(KernelHandle file, FileBasicInfo& info) = 0;
  virtual bool GetFileInformationByHandleEx(KernelHandle file, FileStandardInfo& info) = 0;
  virtual bool NtQueryInformationFile(KernelHandle file, FileInternalInformation& information) = 0;

  // --- Resolving a path to the one folder it names.
  // GetFullPathNameA: the full path, "." and ".." parts taken out; empty on failure.
  virtual std::string GetFullPathNameA(const std::string& path) = 0;
  // GetLongPathNameA: the path with every short (8.3) name in it made long; empty on failure.
  virtual std::string GetLongPathNameA(const std::string& path) = 0;
  // The Windows folder, without a trailing backslash (GetWindowsDirectoryA).
  virtual std::string GetWindowsDirectoryA() = 0;
  // The 32-bit system folder of 64-bit Windows, without a trailing backslash
  // (GetSystemWow64DirectoryA); empty where there is none.
  virtual std::string GetSystemWow64DirectoryA() = 0;
  // GetFinalPathNameByHandleA: the path of the object that `file` holds, links resolved, in the
  // form `flags` asks for (VOLUME_NAME_NONE: without its volume, so "\" for a volume's root);
  // empty on failure.
  virtual std::string GetFinalPathNameByHandleA(KernelHandle file, std::uint32_t flags) = 0;

  // --- Starting programs.
  // ShellExecuteA with no owner window. A null `parameters` or `directory` is passed as null, an
  // empty text as an empty text. Returns the function's result.
  virtual std::intptr_t ShellExecuteA(const char* verb, const std::string& file,
                                      const char* parameters, const char* directory,
                                      int showCommand) = 0;
  // CreateProcessA of `commandLine` (no application name) in `currentDirectory` (empty: this
  // process's own current folder, passed as null), its window shown as `showCommand`, its standard
  // input the read end of a pipe whose write end only this process holds: the child reads
  // end-of-file only once this process has ended. Closes the child's handles at once.
  virtual bool CreateProcessWithExitPipeA(const std::string& commandLine,
                                          const std::string& currentDirectory,
                                          int showCommand) = 0;

  // --- Processes and restart.
  virtual SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t processId) = 0;
  virtual bool Process32First(SnapshotHandle snapshot, ProcessEntry& entry) = 0;
  virtual bool Process32Next(SnapshotHandle snapshot, ProcessEntry& entry) = 0;
  // GetVersionExA: the dwPlatformId of OSVERSIONINFOA; the call's result.
  virtual bool GetVersionExA(std::uint32_t& platformId) = 0;
  // The text upper-cased by the rules of the ANSI code page (CharUpperBuffA).
  virtual std::string CharUpperBuffA(const std::string& text) = 0;
  // 0 when the process cannot be opened.
  virtual KernelHandle OpenProcess(std::uint32_t access, bool inheritHandle,
                                   std::uint32_t processId) = 0;
  virtual bool TerminateProcess(KernelHandle process, std::uint32_t exitCode) = 0;
  virtual bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) = 0;
  // LookupPrivilegeValueA on the local system.
  virtual bool LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) = 0;
  // AdjustTokenPrivileges with a TOKEN_PRIVILEGES of one privilege, no previous state asked for.
  virtual bool AdjustTokenPrivileges(KernelHandle token, bool disableAllPrivileges,
                                     std::uint64_t luid, std::uint32_t attributes) = 0;
  // Calls the looked-up Wow64DisableWow64FsRedirection with the place of `oldValue`.
  virtual bool Wow64DisableWow64FsRedirection(ProcHandle function, std::uintptr_t& oldValue) = 0;
  // Calls the looked-up Wow64RevertWow64FsRedirection with `oldValue`.
  virtual bool Wow64RevertWow64FsRedirection(ProcHandle function, std::uintptr_t oldValue) = 0;

  // --- The window, its messages and the boxes.
  virtual int MessageBoxA(BoxOwner owner, const std::string& text, const std::string& caption,
                          std::uint32_t type) = 0;
  // Handles every pending window message, then returns (the application's ProcessMessages).
  virtual void ProcessMessages() = 0;
  // SendMessageTimeoutA to HWND_BROADCAST; the second parameter is a text, or 0 when
  // `lParamText` is null. `timeoutMs` bounds the wait for each window.
  virtual void SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                                   const char* lParamText, std::uint32_t flags,
                                   std::uint32_t timeoutMs) = 0;
  // SetWindowPos of the uninstaller's window to a new top edge; its left edge and size stay.
  virtual void SetWindowTop(int top) = 0;
  // ShowWindow of the application's own (taskbar) window.
  virtual void ShowApplicationWindow(int showCommand) = 0;
  // SetWindowTextA of the uninstaller's window.
  virtual void SetWindowTextA(const std::string& text) = 0;
  // The title the application shows on the taskbar and in its boxes.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // PBM_SETPOS of the progress bar PB1 (range 0 to 100).
  virtual void SetProgressBarPosition(int position) = 0;
  // Closes the uninstaller's window; the message loop then ends and the process with exit code 0.
  virtual void CloseMainWindow() = 0;
  // The message loop has received its quit request (the application's Terminated flag).
  virtual bool Terminated() = 0;

  // --- Registry. Each returns the function's status: 0 (ERROR_SUCCESS) or a system error code.
  // RegOpenKeyExA of an existing key below `key` (never creating one) with the access mask
  // `access`; an empty `subKey` opens `key` itself again.
  virtual std::int32_t RegOpenKeyExA(RegKey key, const std::string& subKey, std::uint32_t access,
                                     RegKey& result) = 0;
  // RegQueryValueExA. With `data` null only the type and the size are asked for; else at most
  // `size` bytes are read into `*data`. `size` becomes the count that the function gives.
  virtual std::int32_t RegQueryValueExA(RegKey key, const std::string& valueName,
                                        std::uint32_t& type, std::string* data,
                                        std::uint32_t& size) = 0;
  // RegSetValueExA with all the bytes of `data` (a text's ending zero included by the caller).
  virtual std::int32_t RegSetValueExA(RegKey key, const std::string& valueName, std::uint32_t type,
                                      const std::string& data) = 0;
  virtual std::int32_t RegDeleteValueA(RegKey key, const std::string& valueName) = 0;
  // RegQueryInfoKeyA: the number of subkeys and the length of the longest subkey name (without
  // its ending zero); nothing else is asked for.
  virtual std::int32_t RegQueryInfoKeyA(RegKey key, std::uint32_t& subKeys,
                                        std::uint32_t& maxSubKeyLength) = 0;
  // RegEnumKeyExA: the name of the subkey at `index`, into a buffer of `bufferLength` characters.
  virtual std::int32_t RegEnumKeyExA(RegKey key, std::uint32_t index, std::uint32_t bufferLength,
                                     std::string& name) = 0;
  // RegDeleteKeyExA of a key that has no subkeys, in the view that `samDesired` names
  // (KEY_WOW64_64KEY, KEY_WOW64_32KEY, or 0 for the program's own).
  virtual std::int32_t RegDeleteKeyExA(RegKey key, const std::string& subKey,
                                       std::uint32_t samDesired) = 0;
  // Closes a key that RegOpenKeyExA opened.
  virtual std::int32_t RegCloseKey(RegKey key) = 0;

  // --- Starting programs and waiting for them.
  // ShellExecuteExA of a SHELLEXECUTEINFOA filled from `info` (cbSize its own size); fills
  // info.hProcess. False when the shell failed.
  virtual bool ShellExecuteExA(ShellExecuteInfo& info) = 0;
  virtual bool GetExitCodeProcess(KernelHandle process, std::uint32_t& exitCode) = 0;
  // CreateProcessA of `commandLine` with no application name, no security attributes, handles not
  // inherited, `creationFlags`, no environment block of its own, `currentDirectory` (null: this
  // process's own) and a STARTUPINFOA whose only settings are STARTF_USESHOWWINDOW and
  // `showCommand`.
  virtual bool CreateProcessA(const std::string& commandLine, std::uint32_t creationFlags,
                              const char* currentDirectory, int showCommand,
                              ProcessInformation& information) = 0;
  virtual std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) = 0;

  // --- Fonts, COM servers, type libraries, INI files.
  // Each of these runs code that the system or a library brings for a file that the script names,
  // under the port's fault guard: Faulted when that code faulted; results only when it Returned.
  // RemoveFontResourceA; `removed` is its result.
  virtual GuardedCall RemoveFontResourceA(const std::string& fileName, bool& removed) = 0;
  // LoadLibraryA of `fileName`, no flags. The library's own start-up code runs under the fault
  // guard: Faulted when it faulted (`module` is then 0). Returned with `module` 0: not loadable.
  virtual GuardedCall LoadLibraryA(const std::string& fileName, ModuleHandle& module) = 0;
  // LoadLibraryExA of `fileName` with `flags` (no file handle); otherwise as LoadLibraryA.
  virtual GuardedCall LoadLibraryExA(const std::string& fileName, std::uint32_t flags,
                                     ModuleHandle& module) = 0;
  // Calls a library's DllUnregisterServer export (`function`, from GetProcAddress) under the fault
  // guard; `result` is its HRESULT when it returned.
  virtual GuardedCall DllUnregisterServer(ProcHandle function, std::int32_t& result) = 0;
  // FreeLibrary; the library's own clean-up code runs under the fault guard.
  virtual GuardedCall FreeLibrary(ModuleHandle module) = 0;
  // MultiByteToWideChar of `text` read in `codePage`.
  virtual std::u16string MultiByteToWideChar(std::uint32_t codePage, const std::string& text) = 0;
  // LoadTypeLib: `result` is its HRESULT; on success `typeLib` is the library's interface, else 0.
  virtual GuardedCall LoadTypeLib(const std::u16string& fileName, TypeLibHandle& typeLib,
                                  std::int32_t& result) = 0;
  // ITypeLib::GetLibAttr: `result` is its HRESULT; on success `attributes` holds the record and
  // its fields.
  virtual GuardedCall GetLibAttr(TypeLibHandle typeLib, TypeLibAttributes& attributes,
                                 std::int32_t& result) = 0;
  // ITypeLib::ReleaseTLibAttr of a record that GetLibAttr gave.
  virtual GuardedCall ReleaseTLibAttr(TypeLibHandle typeLib, LibAttrHandle record) = 0;
  // ITypeLib's Release: gives up the interface that LoadTypeLib gave.
  virtual GuardedCall ReleaseTypeLib(TypeLibHandle typeLib) = 0;
  // UnRegisterTypeLib: `result` is its HRESULT.
  virtual GuardedCall UnRegisterTypeLib(const Guid& libId, std::uint16_t majorVersion,
                                        std::uint16_t minorVersion, std::uint32_t lcid,
                                        std::int32_t syskind, std::int32_t& result) = 0;
  // GetPrivateProfileStringA of an INI file that an entry names (see above); `text` is what it
  // copied, when it Returned.
  virtual GuardedCall GetPrivateProfileStringA(const std::string& section, const char* key,
                                               const std::string& defaultValue, std::uint32_t size,
                                               const std::string& fileName, std::string& text) = 0;
  // WritePrivateProfileStringA; a null `section`, `key` or `value` is passed as null (a null value
  // deletes the key; all three null flush the system's cached copy of the file). `written` is its
  // result.
  virtual GuardedCall WritePrivateProfileStringA(const char* section, const char* key,
                                                 const char* value, const std::string& fileName,
                                                 bool& written) = 0;
};

}  // namespace uninstaller
