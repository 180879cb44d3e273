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

// A Tool Help snapshot or a folder enumeration; kInvalidHandleValue when there is none.
using SnapshotHandle = std::uintptr_t;
using FindHandle = std::uintptr_t;
constexpr std::uintptr_t kInvalidHandleValue = ~std::uintptr_t{0};

// What GetFileAttributesA gives for a path that names nothing.
constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;

// The two fields of WIN32_FIND_DATAA that are read.
struct FindData {
  std::uint32_t dwFileAttributes = 0;
  std::string cFileName;
};

// The two fields of PROCESSENTRY32 that are read; szExeFile up to its zero, or all 260 characters.
struct ProcessEntry {
  std::uint32_t th32ProcessID = 0;
  std::string szExeFile;
};

// The owner of a message box: none, or the uninstaller's window.
enum class BoxOwner { None, MainWindow };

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

  // --- Files and folders.
  virtual std::uint32_t GetFileAttributesA(const std::string& path) = 0;
  virtual bool SetFileAttributesA(const std::string& path, std::uint32_t attributes) = 0;
  virtual bool CopyFileA(const std::string& existingFile, const std::string& newFile,
                         bool failIfExists) = 0;
  virtual bool DeleteFileA(const std::string& path) = 0;
  virtual bool RemoveDirectoryA(const std::string& path) = 0;
  // The first entry that matches `pattern`, or kInvalidHandleValue.
  virtual FindHandle FindFirstFileA(const std::string& pattern, FindData& data) = 0;
  virtual bool FindNextFileA(FindHandle find, FindData& data) = 0;
  virtual void FindClose(FindHandle find) = 0;
  // GetTempPathA into a buffer of `bufferLength` characters. Returns what the function returns: the
  // length copied, or, when the buffer is too small, the length needed with the ending zero (and
  // `path` is left empty); 0 on failure.
  virtual std::uint32_t GetTempPathA(std::uint32_t bufferLength, std::string& path) = 0;
  // The system folder, without a trailing backslash (GetSystemDirectoryA).
  virtual std::string GetSystemDirectoryA() = 0;
  // CreateFileA for writing, creating or truncating the file; WriteFile of all `bytes`; CloseHandle.
  // False when the file cannot be created or written; GetLastError then gives the reason.
  virtual bool CreateFileAndWriteA(const std::string& path, const std::string& bytes) = 0;
  // The system's text for an error code, without a trailing line break (FormatMessageA).
  virtual std::string FormatMessageA(std::uint32_t error) = 0;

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
  // SendMessageTimeoutA to HWND_BROADCAST with a text as the second parameter.
  virtual void SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                                   const std::string& lParamText, std::uint32_t flags,
                                   std::uint32_t timeoutMs) = 0;
  // SendMessageA to HWND_BROADCAST.
  virtual void SendMessageA(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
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
};

}  // namespace uninstaller
