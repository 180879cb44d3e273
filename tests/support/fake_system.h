// The in-memory System for native tests: files and folders with attributes, a process list,
// scripted answers of message boxes, the window's state, and a log of the operations in the order
// they were made. Counts of what is held let tests check that every handle is released.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "system.h"

namespace fake {

// What the fake's ExitProcess throws; the test catches it and reads the code.
struct ProcessExit {
  std::uint32_t code;
};

// Paths compare as Windows compares them, without regard to the case of letters a to z.
struct PathLess {
  bool operator()(const std::string& a, const std::string& b) const;
  static bool Equal(const std::string& a, const std::string& b);
};

class FakeSystem : public uninstaller::System {
 public:
  // --- Files: full path -> content. A file missing from `fileAttributes` has the attributes 32.
  // Names are kept as UTF-8, so that a name may hold what no ANSI code page does ("．．＼x", "名");
  // the "A" functions read their text in the fake's code page (each byte the character of that
  // number, as its MultiByteToWideChar reads it), the "W" functions take the real names.
  // Paths are taken as Windows takes them: "/" as "\", "." and ".." parts resolved, trailing
  // periods trimmed as Wine trims them, a path without a drive from `currentDirectory`; a path
  // after "\\?\" as it stands. Every drive letter has a root folder. Like Windows, the fake
  // refuses to remove a read-only folder.
  std::map<std::string, std::string, PathLess> files;
  std::map<std::string, std::uint32_t, PathLess> fileAttributes;
  // Folders: full path (no trailing backslash) -> attributes.
  std::map<std::string, std::uint32_t, PathLess> folders;
  // Folder links: the link's path -> the folder it points to. A link reports 0x410; a path below it
  // reaches into its target, as on Windows.
  std::map<std::string, std::string, PathLess> links;
  std::set<std::string, PathLess> filesInUse;  // cannot be deleted, copied over or written
  std::set<std::string, PathLess> unwritable;  // WriteFile fails on these paths (a full disk)
  // Short (8.3) paths -> the long paths they name; both reach the same files.
  std::map<std::string, std::string, PathLess> longNames;
  // Other names of one folder: a name on another drive (Z:\prefix\drive_c, the Unix tree's name of
  // C:\), a mapped or substituted drive (X:\), a share (\\localhost\c$) -> the folder it leads
  // to. A path below such a name reaches the very objects below that folder, as on Windows.
  std::map<std::string, std::string, PathLess> otherNames;

  // File links: the link's path -> the file it points to. Each link, folder or file, is an object
  // of its own (attributes 0x410 or 0x420 unless `linkAttributes` gives others): GetFileAttributes
  // and a listing give the link's own attributes, DeleteFile removes a file link, while an open
  // without FILE_FLAG_OPEN_REPARSE_POINT reaches its target, as on Windows.
  std::map<std::string, std::string, PathLess> fileLinks;
  std::map<std::string, std::uint32_t, PathLess> linkAttributes;
  // Gives an existing file another name: one file under two names, its attributes shared.
  void AddHardLink(const std::string& existing, const std::string& newName);
  // Renames a file, folder or link (a folder with all below it); every object keeps its ID. False,
  // with the last error, when the object is open without delete sharing (32), something below a
  // folder is open (5) or the new name is taken (183).
  bool Rename(const std::string& from, const std::string& to);
  // Every file, folder and link is an object with a file ID (given when first asked for, kept
  // through renames, shared by a file's names) on the volume of its drive.
  std::uint64_t FileIdOf(const std::string& path);
  // Runs at the start of every CreateFileW and CreateFileA, with the path as given: a test changes
  // the tree there, as another program would while the uninstaller works.
  std::function<void(const std::string& path)> beforeCreateFile;
  // Runs at the start of every DeleteFileA and SetFileInformationByHandle, with the line the call
  // logs: another program at work between the uninstaller's look at an entry and its change to it.
  std::function<void(const std::string& call)> beforeFileChange;
  // Wine 8's rule instead of Windows's: a link opened with FILE_FLAG_OPEN_REPARSE_POINT gives its
  // target, as without it, and a listing gives a link the ID of its target.
  bool linksOpenAsTargets = false;
  // What one GetFileInformationByHandleEx listing call gives at most.
  std::size_t entriesPerListing = 4;
  int fileHandlesHeld = 0;  // CreateFile handles not yet closed

  // Adds a file (and its folders).
  void AddFile(const std::string& path, const std::string& content = "",
               std::uint32_t attributes = 32);
  // Adds a folder (and the folders above it).
  void AddFolder(const std::string& path, std::uint32_t attributes = 16);
  bool HasFile(const std::string& path) const;
  bool HasFolder(const std::string& path) const;

  // --- The process and its environment.
  std::string modulePath = "C:\\App\\Uninstall.exe";
  std::vector<std::string> arguments;
  std::string tempPath = "C:\\Temp\\";
  std::string currentDirectory = "C:\\Temp";  // the second stage's, as the first stage starts it
  bool tempPathFails = false;
  std::string systemDirectory = "C:\\Windows\\system32";
  std::string windowsDirectory = "C:\\Windows";
  std::string systemWow64Directory = "C:\\Windows\\SysWOW64";  // empty: 32-bit Windows

  // --- Running processes, in snapshot order.
  struct Process {
    std::uint32_t id;
    std::string exeFile;
    bool canOpen = true;
  };
  std::vector<Process> processes;
  bool toolHelpMissing = false;  // the snapshot call yields 0
  bool snapshotFails = false;    // the snapshot call yields the invalid handle value
  std::map<std::uint32_t, std::uint32_t> terminated;  // process id -> exit code

  // --- Restart.
  bool rebootNeedsPrivilege = false;  // the first request is refused until the privilege is on
  bool rebootRefused = false;         // every request is refused
  bool adjustPrivilegesFails = false;
  bool shutdownPrivilegeEnabled = false;
  int reboots = 0;

  // --- File-system redirection.
  bool hasWow64Redirection = true;
  bool redirectionOff = false;

  // --- Message boxes: answers in order; when none is left, `defaultAnswer`.
  struct Box {
    uninstaller::BoxOwner owner;
    std::string text;
    std::string caption;
    std::uint32_t type;
  };
  std::deque<int> answers;
  int defaultAnswer = 6;  // IDYES
  std::vector<Box> boxes;

  // --- The clock: each reading moves it on by tickStep. By default that is the usual resolution
  // of the Windows clock, so that every paced pump is due.
  std::uint32_t tickCount = 0;
  std::uint32_t tickStep = 16;

  // --- The window.
  int pumps = 0;
  // Runs inside each ProcessMessages, with the count of pumps so far: another program at work
  // while the uninstaller handles its messages.
  std::function<void(int pump)> whilePumping;
  std::optional<int> windowTop;
  std::optional<int> applicationWindowShow;
  std::string windowText = "Uninstall";
  std::string applicationTitle;
  std::vector<int> progress;
  bool windowClosed = false;

  // --- Programs started.
  struct ShellCall {
    std::string verb;
    std::string file;
    std::optional<std::string> parameters;
    std::optional<std::string> directory;
    int show;
  };
  std::vector<ShellCall> shellExecutes;
  struct ProcessStart {
    std::string commandLine;
    std::string currentDirectory;
    int show;
  };
  std::vector<ProcessStart> processStarts;

  // --- Security model.
  struct Group {
    std::uint32_t rid;
    std::uint32_t attributes;
  };
  std::uint32_t platform = 2;    // NT
  std::uint32_t version = 0x0A;  // major version in the low byte
  bool allocateSidFails = false;
  bool advapiLoaded = true;
  bool hasCheckTokenMembership = true;
  bool membershipCallFails = false;
  std::vector<std::uint32_t> memberRids;  // what the membership function answers true for
  bool threadTokenOpens = false;
  std::uint32_t threadTokenError = 1008;  // last error when the thread token cannot be opened
  bool processTokenOpens = true;
  std::uint32_t sizeProbeError = 122;
  bool groupsCallFails = false;
  std::vector<Group> tokenGroups;

  // --- Registry. The fake keeps the two views wholly apart (Windows splits only some parts).
  // Keys are named by their full path from the root name ("HKEY_CURRENT_USER\\Environment") and
  // matched without regard to case, as are value names. Data are the raw bytes stored.
  enum class View { Default, Bit64 };
  struct RegistryValue {
    std::uint32_t type;
    std::string data;
  };
  struct RegistryKey {
    std::string name;                             // the last part of the path, as created
    std::map<std::string, RegistryValue> values;  // upper-cased name -> value
    bool denied = false;                          // cannot be opened with KEY_ALL_ACCESS
    bool undeletable = false;                     // RegDeleteKeyExA fails on it
    bool writeFails = false;                      // RegSetValueExA fails on it
  };
  // Adds a key (and the keys above it) in one view; returns it for its flags.
  RegistryKey& AddRegistryKey(View view, const std::string& path);
  // Writes a value, adding its key.
  void SetRegistryValue(View view, const std::string& path, const std::string& name,
                        std::uint32_t type, const std::string& data);
  // A text value: the text and its ending zero.
  void SetRegistryText(View view, const std::string& path, const std::string& name,
                       const std::string& text, std::uint32_t type = 1);
  bool HasRegistryKey(View view, const std::string& path) const;
  std::optional<RegistryValue> RegistryValueOf(View view, const std::string& path,
                                               const std::string& name) const;
  // A text value's text up to its first zero byte.
  std::optional<std::string> RegistryTextOf(View view, const std::string& path,
                                            const std::string& name) const;
  // The names of the keys in one view, as created, in order.
  std::vector<std::string> RegistryKeyPaths(View view) const;
  int registryKeysHeld = 0;  // keys opened and not yet closed

  // --- Programs started through ShellExecuteExA or CreateProcessA. Each runs until its exit code
  // has been asked for `runsForPolls` times (-1: for ever), or until WaitForSingleObject.
  struct StartedProgram {
    std::string how;  // "ShellExecuteExA" or "CreateProcessA"
    uninstaller::ShellExecuteInfo shell;
    std::string commandLine;
    std::uint32_t creationFlags = 0;
    std::optional<std::string> currentDirectory;
    int show = 0;
    int runsForPolls = 0;
    std::uint32_t exitCode = 0;
    bool waitedFor = false;
  };
  std::vector<StartedProgram> started;
  bool shellExecuteExFails = false;
  bool shellGivesNoProcess = false;  // the request is served without a new process
  bool createProcessFails = false;
  int programRunsForPolls = 0;  // for the programs started from now on
  bool exitCodeQueryFails = false;
  // Runs when a WaitForSingleObject with a time-out asks after a started program, before it
  // answers: the program acts there as it would while the caller waits (setting its runsForPolls
  // to 0 ends it).
  std::function<void(StartedProgram& program)> whileWaiting;
  bool applicationTerminated = false;

  // --- Fonts: the font files whose resources are loaded.
  std::set<std::string> loadedFonts;

  // --- Guarded calls whose code faults: a call whose line in `calls` starts with one of these
  // gives GuardedCall::Faulted and does nothing else (fonts, type libraries, INI files).
  std::vector<std::string> faultingCalls;

  // --- Libraries that LoadLibraryA can load, by the path given.
  struct Library {
    bool loadFaults = false;    // its start-up code faults
    bool hasUnregister = true;  // exports DllUnregisterServer
    std::int32_t unregisterResult = 0;
    bool unregisterFaults = false;
    bool freeFaults = false;  // its clean-up code faults
    int unregisterCalls = 0;
    int loadCount = 0;  // loaded and not freed
  };
  std::map<std::string, Library> libraries;

  // --- Type libraries that LoadTypeLib can load, by the path given.
  struct TypeLibrary {
    bool attributesFail = false;
    uninstaller::TypeLibAttributes attributes;
  };
  std::map<std::string, TypeLibrary> typeLibraries;
  struct TypeLibUnregistration {
    uninstaller::Guid libId;
    std::uint16_t majorVersion;
    std::uint16_t minorVersion;
    std::uint32_t lcid;
    std::int32_t syskind;
  };
  std::vector<TypeLibUnregistration> unregisteredTypeLibs;
  int typeLibsHeld = 0;
  int libAttrsHeld = 0;

  // --- What was done, for the tests: one line per operation, in order. A call on a CreateFile
  // handle names the object it holds ("CloseHandle C:\\App\\a.txt").
  std::vector<std::string> calls;
  // The calls whose text starts with one of `prefixes`, in the order they were made.
  std::vector<std::string> CallsStartingWith(const std::vector<std::string>& prefixes) const;
  int sidsHeld = 0;
  int tokensHeld = 0;  // tokens, snapshots and process handles

  std::string GetPrivateProfileStringA(const std::string& section, const char* key,
                                       const std::string& defaultValue, std::uint32_t size,
                                       const std::string& fileName) override;

  std::uint32_t Win32Platform() override { return platform; }
  std::uint32_t GetVersion() override { return version; }
  std::uint32_t GetLastError() override { return lastError_; }
  uninstaller::SidHandle AllocateAndInitializeSid(std::uint32_t rid) override;
  void FreeSid(uninstaller::SidHandle sid) override;
  uninstaller::ModuleHandle GetModuleHandleA(const char* moduleName) override;
  uninstaller::ProcHandle GetProcAddress(uninstaller::ModuleHandle module,
                                         const char* procName) override;
  bool CheckTokenMembership(uninstaller::ProcHandle fn, uninstaller::SidHandle sid,
                            bool& isMember) override;
  bool OpenThreadToken(std::uint32_t access, bool openAsSelf,
                       uninstaller::KernelHandle& token) override;
  bool OpenProcessToken(std::uint32_t access, uninstaller::KernelHandle& token) override;
  bool GetTokenGroupsSize(uninstaller::KernelHandle token, std::uint32_t& needed) override;
  bool GetTokenGroups(uninstaller::KernelHandle token, std::uint32_t size,
                      uninstaller::SidHandle sid,
                      std::vector<uninstaller::TokenGroupMatch>& groups) override;
  void CloseHandle(uninstaller::KernelHandle handle) override;

  std::string GetModuleFileNameA() override;
  std::vector<std::string> CommandLineArguments() override;
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  void Sleep(std::uint32_t milliseconds) override;
  std::uint32_t GetTickCount() override;

  std::uint32_t GetFileAttributesA(const std::string& path) override;
  bool DeleteFileA(const std::string& path) override;
  std::uint32_t GetTempPathA(std::uint32_t bufferLength, std::string& path) override;
  std::string GetSystemDirectoryA() override;
  std::string FormatMessageA(std::uint32_t error) override;

  std::uint32_t GetFileAttributesW(const std::u16string& path) override;
  uninstaller::KernelHandle CreateFileW(const std::u16string& path, std::uint32_t desiredAccess,
                                        std::uint32_t shareMode, std::uint32_t creationDisposition,
                                        std::uint32_t flagsAndAttributes) override;
  uninstaller::KernelHandle CreateFileA(const std::string& path, std::uint32_t desiredAccess,
                                        std::uint32_t shareMode, std::uint32_t creationDisposition,
                                        std::uint32_t flagsAndAttributes) override;
  bool GetFileInformationByHandle(uninstaller::KernelHandle file,
                                  uninstaller::FileInformation& information) override;
  bool ReadFile(uninstaller::KernelHandle file, std::uint32_t bytesToRead,
                std::string& data) override;
  bool WriteFile(uninstaller::KernelHandle file, const std::string& bytes,
                 std::uint32_t& written) override;
  bool SetFileInformationByHandle(uninstaller::KernelHandle file,
                                  const uninstaller::FileDispositionInfo& info) override;
  bool SetFileInformationByHandle(uninstaller::KernelHandle file,
                                  const uninstaller::FileBasicInfo& info) override;
  bool GetFileInformationByHandleEx(uninstaller::KernelHandle folder, bool restart,
                                    std::vector<uninstaller::FileIdBothDirInfo>& entries) override;
  bool GetFileInformationByHandleEx(uninstaller::KernelHandle file,
                                    uninstaller::FileBasicInfo& info) override;
  bool GetFileInformationByHandleEx(uninstaller::KernelHandle file,
                                    uninstaller::FileStandardInfo& info) override;
  bool NtQueryInformationFile(uninstaller::KernelHandle file,
                              uninstaller::FileInternalInformation& information) override;
  std::string GetFullPathNameA(const std::string& path) override;
  std::string GetLongPathNameA(const std::string& path) override;
  std::string GetWindowsDirectoryA() override;
  std::string GetSystemWow64DirectoryA() override;
  std::string GetFinalPathNameByHandleA(uninstaller::KernelHandle file,
                                        std::uint32_t flags) override;

  std::intptr_t ShellExecuteA(const char* verb, const std::string& file, const char* parameters,
                              const char* directory, int showCommand) override;
  bool CreateProcessWithExitPipeA(const std::string& commandLine,
                                  const std::string& currentDirectory, int showCommand) override;

  uninstaller::SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags,
                                                       std::uint32_t processId) override;
  bool Process32First(uninstaller::SnapshotHandle snapshot,
                      uninstaller::ProcessEntry& entry) override;
  bool Process32Next(uninstaller::SnapshotHandle snapshot,
                     uninstaller::ProcessEntry& entry) override;
  bool GetVersionExA(std::uint32_t& platformId) override;
  std::string CharUpperBuffA(const std::string& text) override;
  uninstaller::KernelHandle OpenProcess(std::uint32_t access, bool inheritHandle,
                                        std::uint32_t processId) override;
  bool TerminateProcess(uninstaller::KernelHandle process, std::uint32_t exitCode) override;
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  bool LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) override;
  bool AdjustTokenPrivileges(uninstaller::KernelHandle token, bool disableAllPrivileges,
                             std::uint64_t luid, std::uint32_t attributes) override;
  bool Wow64DisableWow64FsRedirection(uninstaller::ProcHandle function,
                                      std::uintptr_t& oldValue) override;
  bool Wow64RevertWow64FsRedirection(uninstaller::ProcHandle function,
                                     std::uintptr_t oldValue) override;

  int MessageBoxA(uninstaller::BoxOwner owner, const std::string& text, const std::string& caption,
                  std::uint32_t type) override;
  void ProcessMessages() override;
  void SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam, const char* lParamText,
                           std::uint32_t flags, std::uint32_t timeoutMs) override;
  void SetWindowTop(int top) override;
  void ShowApplicationWindow(int showCommand) override;
  void SetWindowTextA(const std::string& text) override;
  void SetApplicationTitle(const std::string& title) override;
  void SetProgressBarPosition(int position) override;
  void CloseMainWindow() override;
  bool Terminated() override;

  std::int32_t RegOpenKeyExA(uninstaller::RegKey key, const std::string& subKey,
                             std::uint32_t access, uninstaller::RegKey& result) override;
  std::int32_t RegQueryValueExA(uninstaller::RegKey key, const std::string& valueName,
                                std::uint32_t& type, std::string* data,
                                std::uint32_t& size) override;
  std::int32_t RegSetValueExA(uninstaller::RegKey key, const std::string& valueName,
                              std::uint32_t type, const std::string& data) override;
  std::int32_t RegDeleteValueA(uninstaller::RegKey key, const std::string& valueName) override;
  std::int32_t RegQueryInfoKeyA(uninstaller::RegKey key, std::uint32_t& subKeys,
                                std::uint32_t& maxSubKeyLength) override;
  std::int32_t RegEnumKeyExA(uninstaller::RegKey key, std::uint32_t index,
                             std::uint32_t bufferLength, std::string& name) override;
  std::int32_t RegDeleteKeyExA(uninstaller::RegKey key, const std::string& subKey,
                               std::uint32_t samDesired) override;
  std::int32_t RegCloseKey(uninstaller::RegKey key) override;

  bool ShellExecuteExA(uninstaller::ShellExecuteInfo& info) override;
  bool GetExitCodeProcess(uninstaller::KernelHandle process, std::uint32_t& exitCode) override;
  bool CreateProcessA(const std::string& commandLine, std::uint32_t creationFlags,
                      const char* currentDirectory, int showCommand,
                      uninstaller::ProcessInformation& information) override;
  std::uint32_t WaitForSingleObject(uninstaller::KernelHandle handle,
                                    std::uint32_t milliseconds) override;

  uninstaller::GuardedCall RemoveFontResourceA(const std::string& fileName,
                                               bool& removed) override;
  uninstaller::GuardedCall LoadLibraryA(const std::string& fileName,
                                        uninstaller::ModuleHandle& module) override;
  uninstaller::GuardedCall LoadLibraryExA(const std::string& fileName, std::uint32_t flags,
                                          uninstaller::ModuleHandle& module) override;
  uninstaller::GuardedCall DllUnregisterServer(uninstaller::ProcHandle function,
                                               std::int32_t& result) override;
  uninstaller::GuardedCall FreeLibrary(uninstaller::ModuleHandle module) override;
  std::u16string MultiByteToWideChar(std::uint32_t codePage, const std::string& text) override;
  uninstaller::GuardedCall LoadTypeLib(const std::u16string& fileName,
                                       uninstaller::TypeLibHandle& typeLib,
                                       std::int32_t& result) override;
  uninstaller::GuardedCall GetLibAttr(uninstaller::TypeLibHandle typeLib,
                                      uninstaller::TypeLibAttributes& attributes,
                                      std::int32_t& result) override;
  uninstaller::GuardedCall ReleaseTLibAttr(uninstaller::TypeLibHandle typeLib,
                                           uninstaller::LibAttrHandle record) override;
  uninstaller::GuardedCall ReleaseTypeLib(uninstaller::TypeLibHandle typeLib) override;
  uninstaller::GuardedCall UnRegisterTypeLib(const uninstaller::Guid& libId,
                                             std::uint16_t majorVersion,
                                             std::uint16_t minorVersion, std::uint32_t lcid,
                                             std::int32_t syskind, std::int32_t& result) override;
  uninstaller::GuardedCall GetPrivateProfileStringA(const std::string& section, const char* key,
                                                    const std::string& defaultValue,
                                                    std::uint32_t size, const std::string& fileName,
                                                    std::string& text) override;
  uninstaller::GuardedCall WritePrivateProfileStringA(const char* section, const char* key,
                                                      const char* value,
                                                      const std::string& fileName,
                                                      bool& written) override;

 private:
  // One entry of a folder listing, by its real name.
  struct Entry {
    std::uint32_t attributes;
    std::string name;
  };
  // The full path without a trailing backslash (a drive's root keeps it): the key of `files`.
  std::string Key(const std::string& path) const;
  // The key, with a short name in it made long and a link above it replaced by the link's target.
  std::string Resolve(const std::string& path) const;
  bool IsFolder(const std::string& real) const;
  std::vector<Entry> List(const std::string& folder) const;
  // The file operations of both the "A" and the "W" functions, on a UTF-8 path.
  std::uint32_t Attributes(const std::string& path);
  bool Delete(const std::string& path);
  // Runs beforeFileChange with the call just logged.
  void BeforeFileChange();

  // A link's own attributes; whether the path names a link (folder or file).
  std::uint32_t LinkAttributes(const std::string& key) const;
  bool IsLink(const std::string& key) const;
  // The name of the object a CreateFile handle holds, for the log of calls.
  std::string NameOf(uninstaller::KernelHandle file) const;
  std::uint64_t IdOf(const std::string& key);
  // Sets a file's attributes under each of its names.
  void SetFileObjectAttributes(const std::string& real, std::uint32_t attributes);
  // Whether an open handle keeps `key` from being deleted or renamed (no delete sharing).
  bool HeldWithoutDeleteSharing(const std::string& key) const;
  // Removes the object under one name, as the last close of a delete-pending handle does.
  void RemoveName(const std::string& key);
  uninstaller::KernelHandle Open(const std::string& path, std::uint32_t access, std::uint32_t share,
                                 std::uint32_t disposition, std::uint32_t flags);
  struct OpenFile {
    enum class Kind { File, Folder, Link } kind;
    std::string path;  // the object's name (a key), kept up to date through renames
    std::uint32_t access;
    std::uint32_t share;
    std::string listedUpTo;  // the last name a listing gave (names are listed in upper-case order)
    bool listed = false;
    bool deleteOnClose = false;
  };
  std::map<uninstaller::KernelHandle, OpenFile> openFiles_;
  // Where ReadFile and WriteFile go on, by handle.
  std::map<uninstaller::KernelHandle, std::size_t> filePositions_;
  std::set<std::string, PathLess> deletePending_;
  std::map<std::string, std::uint64_t, PathLess> ids_;
  std::uint64_t nextId_ = 0x1000;
  std::uint32_t lastError_ = 0;
  // A SID handle is 0x5000 + rid; a token handle 0x7000; a snapshot 0x8000 + n; a process handle
  // 0x9000 + process id.
  static constexpr uninstaller::SidHandle kSidBase = 0x5000;
  static constexpr uninstaller::KernelHandle kToken = 0x7000;
  std::map<uninstaller::SnapshotHandle, std::pair<std::vector<Process>, std::size_t>> snapshots_;
  std::uintptr_t nextHandle_ = 1;

  // Registry: one tree per view, by upper-cased full path; open keys by handle.
  struct OpenKey {
    View view;
    std::string path;  // upper-cased full path
  };
  std::map<std::string, RegistryKey>& Tree(View view) { return registry_[view == View::Bit64]; }
  const std::map<std::string, RegistryKey>& Tree(View view) const {
    return registry_[view == View::Bit64];
  }
  // The key that `key` and `subKey` name in the view of `mask`, upper-cased; false when the path
  // is malformed or `key` is neither a root nor an open key of that view.
  bool KeyPath(uninstaller::RegKey key, const std::string& subKey, std::uint32_t mask, View& view,
               std::string& path) const;
  RegistryKey* FindKey(uninstaller::RegKey key);
  std::map<std::string, RegistryKey> registry_[2];
  std::map<uninstaller::RegKey, OpenKey> openKeys_;
  // Programs by process handle; thread handles are process handle + 1.
  std::map<uninstaller::KernelHandle, std::size_t> programs_;
  // Records the call's line; true when it is to fault (see faultingCalls).
  bool RecordGuardedCall(const std::string& line);
  // Loaded libraries by module handle, and their DllUnregisterServer by address.
  std::map<uninstaller::ModuleHandle, std::string> modules_;
  std::map<uninstaller::TypeLibHandle, std::string> typeLibs_;
};

}  // namespace fake
