// The real platform port: each member wraps the Windows function it is named after.
#pragma once

#include <windows.h>

#include "../system.h"

namespace uninstaller::win32 {

// Used here only through pointers and references, so declaring them is enough.
class Application;
class Form1;

// Implements System with real Win32 calls, converting the port's plain types to Win32 ones and
// back. Operations that need the windows use the Application and Form1 stored by AttachWindows.
class Win32System : public System {
 public:
  // The windows that the window operations act on; until then those operations do nothing.
  void AttachWindows(Application& application, Form1& form);

  // Gives the value of key in section, read through a buffer of size bytes, or defaultValue when
  // it is absent.
  std::string GetPrivateProfileStringA(const std::string& section, const char* key,
                                       const std::string& defaultValue, std::uint32_t size,
                                       const std::string& fileName) override;

  // The platform ID from GetVersionExA, with the NT family assumed if that call fails.
  std::uint32_t Win32Platform() override;
  std::uint32_t GetVersion() override;
  std::uint32_t GetLastError() override;
  // Gives 0 on failure; a non-zero SID is freed with FreeSid.
  SidHandle AllocateAndInitializeSid(std::uint32_t rid) override;
  void FreeSid(SidHandle sid) override;
  ModuleHandle GetModuleHandleA(const char* moduleName) override;
  ProcHandle GetProcAddress(ModuleHandle module, const char* procName) override;
  // checkTokenMembership is the function's address, as GetProcAddress gives it; the call goes
  // through that pointer.
  bool CheckTokenMembership(ProcHandle checkTokenMembership, SidHandle sid, bool& isMember) override;
  bool OpenThreadToken(std::uint32_t access, bool openAsSelf, KernelHandle& token) override;
  bool OpenProcessToken(std::uint32_t access, KernelHandle& token) override;
  // needed is filled even when this returns false, the usual result of the size query; it is the
  // size to give GetTokenGroups.
  bool GetTokenGroupsSize(KernelHandle token, std::uint32_t& needed) override;
  // Fills groups with one entry per token group, holding whether that group matches sid and its
  // attributes.
  bool GetTokenGroups(KernelHandle token, std::uint32_t size, SidHandle sid,
                      std::vector<TokenGroupMatch>& groups) override;
  void CloseHandle(KernelHandle handle) override;

  // The running program's full path, with the buffer grown until it fits.
  std::string GetModuleFileNameA() override;
  // The program's arguments, without its own path.
  std::vector<std::string> CommandLineArguments() override;
  // Ends the whole process and does not return.
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  void Sleep(std::uint32_t milliseconds) override;
  std::uint32_t GetTickCount() override;

  std::uint32_t GetFileAttributesA(const std::string& path) override;
  bool DeleteFileA(const std::string& path) override;
  // Returns the raw API result; path is filled only when that result is below bufferLength.
  std::uint32_t GetTempPathA(std::uint32_t bufferLength, std::string& path) override;
  // Empty on failure or for a folder longer than MAX_PATH.
  std::string GetSystemDirectoryA() override;
  // The system's text for an error code, without its ending line break.
  std::string FormatMessageA(std::uint32_t error) override;

  std::uint32_t GetFileAttributesW(const std::u16string& path) override;

  // Both give kInvalidHandleValue on failure.
  KernelHandle CreateFileW(const std::u16string& path, std::uint32_t desiredAccess,
                           std::uint32_t shareMode, std::uint32_t creationDisposition,
                           std::uint32_t flagsAndAttributes) override;
  KernelHandle CreateFileA(const std::string& path, std::uint32_t desiredAccess,
                           std::uint32_t shareMode, std::uint32_t creationDisposition,
                           std::uint32_t flagsAndAttributes) override;
  bool GetFileInformationByHandle(KernelHandle file, FileInformation& information) override;
  // data holds exactly the bytes read, and is empty on failure.
  bool ReadFile(KernelHandle file, std::uint32_t bytesToRead, std::string& data) override;
  bool WriteFile(KernelHandle file, const std::string& bytes, std::uint32_t& written) override;
  bool SetFileInformationByHandle(KernelHandle file, const FileDispositionInfo& info) override;
  bool SetFileInformationByHandle(KernelHandle file, const FileBasicInfo& info) override;
  // Lists one batch of a folder's entries; restart begins again from its first entry.
  bool GetFileInformationByHandleEx(KernelHandle folder, bool restart,
                                    std::vector<FileIdBothDirInfo>& entries) override;
  bool GetFileInformationByHandleEx(KernelHandle file, FileBasicInfo& info) override;
  bool GetFileInformationByHandleEx(KernelHandle file, FileStandardInfo& info) override;
  // The file's 64-bit index, found through ntdll at run time; false if that export is missing or
  // the call fails.
  bool NtQueryInformationFile(KernelHandle file, FileInternalInformation& information) override;

  // These resolve a path and give an empty string on failure.
  std::string GetFullPathNameA(const std::string& path) override;
  std::string GetLongPathNameA(const std::string& path) override;
  std::string GetWindowsDirectoryA() override;
  std::string GetSystemWow64DirectoryA() override;
  // flags are the API's own and are passed as given.
  std::string GetFinalPathNameByHandleA(KernelHandle file, std::uint32_t flags) override;

  std::intptr_t ShellExecuteA(const char* verb, const std::string& file, const char* parameters,
                              const char* directory, int showCommand) override;
  // Starts commandLine with a pipe as standard input whose write end this process keeps open, so
  // the child reads end-of-file only once this process has ended. Returns without waiting, and an
  // empty currentDirectory means the caller's own.
  bool CreateProcessWithExitPipeA(const std::string& commandLine,
                                  const std::string& currentDirectory, int showCommand) override;

  // Process32First begins a walk of the snapshot and Process32Next continues it; both fill entry
  // only on success.
  SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t processId) override;
  bool Process32First(SnapshotHandle snapshot, ProcessEntry& entry) override;
  bool Process32Next(SnapshotHandle snapshot, ProcessEntry& entry) override;
  // platformId is written even when the call fails.
  bool GetVersionExA(std::uint32_t& platformId) override;
  std::string CharUpperBuffA(const std::string& text) override;
  KernelHandle OpenProcess(std::uint32_t access, bool inheritHandle,
                           std::uint32_t processId) override;
  bool TerminateProcess(KernelHandle process, std::uint32_t exitCode) override;
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  // luid holds the high half above the low half, the form AdjustTokenPrivileges takes.
  bool LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) override;
  bool AdjustTokenPrivileges(KernelHandle token, bool disableAllPrivileges, std::uint64_t luid,
                             std::uint32_t attributes) override;
  // function is the API's address; the oldValue filled here is what the revert call needs.
  bool Wow64DisableWow64FsRedirection(ProcHandle function, std::uintptr_t& oldValue) override;
  bool Wow64RevertWow64FsRedirection(ProcHandle function, std::uintptr_t oldValue) override;

  // owner chooses between the form window and no owner at all.
  int MessageBoxA(BoxOwner owner, const std::string& text, const std::string& caption,
                  std::uint32_t type) override;
  // Runs the application's pending messages; does nothing before AttachWindows.
  void ProcessMessages() override;
  // Broadcasts message to every top-level window, waiting up to timeoutMs for each.
  void SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam, const char* lParamText,
                           std::uint32_t flags, std::uint32_t timeoutMs) override;
  // Moves the form to top, keeping its left edge and size.
  void SetWindowTop(int top) override;
  void ShowApplicationWindow(int showCommand) override;
  void SetWindowTextA(const std::string& text) override;
  void SetApplicationTitle(const std::string& title) override;
  void SetProgressBarPosition(int position) override;
  void CloseMainWindow() override;

 private:
  // The form's window, or null before AttachWindows.
  HWND MainWindow() const;

  // Not owned: both point at objects the caller created.
  Application* application_ = nullptr;
  Form1* form_ = nullptr;
  // Kept in 8-byte units so that the entries written into it are aligned.
  std::vector<std::uint64_t> listingBuffer_;  // what GetFileInformationByHandleEx fills

  // --- The entry handlers' operations, in win32_system_entries.cpp.
 public:
  bool Terminated() override;

  std::int32_t RegOpenKeyExA(RegKey key, const std::string& subKey, std::uint32_t access,
                             RegKey& result) override;
  std::int32_t RegQueryValueExA(RegKey key, const std::string& valueName, std::uint32_t& type,
                                std::string* data, std::uint32_t& size) override;
  std::int32_t RegSetValueExA(RegKey key, const std::string& valueName, std::uint32_t type,
                              const std::string& data) override;
  std::int32_t RegDeleteValueA(RegKey key, const std::string& valueName) override;
  std::int32_t RegQueryInfoKeyA(RegKey key, std::uint32_t& subKeys,
                                std::uint32_t& maxSubKeyLength) override;
  std::int32_t RegEnumKeyExA(RegKey key, std::uint32_t index, std::uint32_t bufferLength,
                             std::string& name) override;
  std::int32_t RegDeleteKeyExA(RegKey key, const std::string& subKey,
                               std::uint32_t samDesired) override;
  std::int32_t RegCloseKey(RegKey key) override;

  bool ShellExecuteExA(ShellExecuteInfo& info) override;
  bool GetExitCodeProcess(KernelHandle process, std::uint32_t& exitCode) override;
  bool CreateProcessA(const std::string& commandLine, std::uint32_t creationFlags,
                      const char* currentDirectory, int showCommand,
                      ProcessInformation& information) override;
  std::uint32_t WaitForSingleObject(KernelHandle handle, std::uint32_t milliseconds) override;

  GuardedCall RemoveFontResourceA(const std::string& fileName, bool& removed) override;
  GuardedCall LoadLibraryA(const std::string& fileName, ModuleHandle& module) override;
  GuardedCall LoadLibraryExA(const std::string& fileName, std::uint32_t flags,
                             ModuleHandle& module) override;
  GuardedCall DllUnregisterServer(ProcHandle function, std::int32_t& result) override;
  GuardedCall FreeLibrary(ModuleHandle module) override;
  std::u16string MultiByteToWideChar(std::uint32_t codePage, const std::string& text) override;
  GuardedCall LoadTypeLib(const std::u16string& fileName, TypeLibHandle& typeLib,
                          std::int32_t& result) override;
  GuardedCall GetLibAttr(TypeLibHandle typeLib, TypeLibAttributes& attributes,
                         std::int32_t& result) override;
  GuardedCall ReleaseTLibAttr(TypeLibHandle typeLib, LibAttrHandle record) override;
  GuardedCall ReleaseTypeLib(TypeLibHandle typeLib) override;
  GuardedCall UnRegisterTypeLib(const Guid& libId, std::uint16_t majorVersion,
                                std::uint16_t minorVersion, std::uint32_t lcid,
                                std::int32_t syskind, std::int32_t& result) override;
  // Unlike the overload above, this one gives the text through text and returns a GuardedCall.
  GuardedCall GetPrivateProfileStringA(const std::string& section, const char* key,
                                       const std::string& defaultValue, std::uint32_t size,
                                       const std::string& fileName, std::string& text) override;
  GuardedCall WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                         const std::string& fileName, bool& written) override;
};

}  // namespace uninstaller::win32
