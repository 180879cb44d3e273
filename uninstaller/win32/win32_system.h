// The real platform port: each member wraps the Windows function it is named after.
#pragma once

#include <windows.h>

#include "../system.h"

namespace uninstaller::win32 {

class Application;
class Form1;

class Win32System : public System {
 public:
  // The windows that the window operations act on; until then those operations do nothing.
  void AttachWindows(Application& application, Form1& form);

  std::string GetPrivateProfileStringA(const std::string& section, const char* key,
                                       const std::string& defaultValue, std::uint32_t size,
                                       const std::string& fileName) override;

  std::uint32_t Win32Platform() override;
  std::uint32_t GetVersion() override;
  std::uint32_t GetLastError() override;
  SidHandle AllocateAndInitializeSid(std::uint32_t rid) override;
  void FreeSid(SidHandle sid) override;
  ModuleHandle GetModuleHandleA(const char* moduleName) override;
  ProcHandle GetProcAddress(ModuleHandle module, const char* procName) override;
  bool CheckTokenMembership(ProcHandle checkTokenMembership, SidHandle sid, bool& isMember) override;
  bool OpenThreadToken(std::uint32_t access, bool openAsSelf, KernelHandle& token) override;
  bool OpenProcessToken(std::uint32_t access, KernelHandle& token) override;
  bool GetTokenGroupsSize(KernelHandle token, std::uint32_t& needed) override;
  bool GetTokenGroups(KernelHandle token, std::uint32_t size, SidHandle sid,
                      std::vector<TokenGroupMatch>& groups) override;
  void CloseHandle(KernelHandle handle) override;

  std::string GetModuleFileNameA() override;
  std::vector<std::string> CommandLineArguments() override;
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override;
  void Sleep(std::uint32_t milliseconds) override;

  std::uint32_t GetFileAttributesA(const std::string& path) override;
  bool SetFileAttributesA(const std::string& path, std::uint32_t attributes) override;
  bool CopyFileA(const std::string& existingFile, const std::string& newFile,
                 bool failIfExists) override;
  bool DeleteFileA(const std::string& path) override;
  bool RemoveDirectoryA(const std::string& path) override;
  FindHandle FindFirstFileA(const std::string& pattern, FindData& data) override;
  bool FindNextFileA(FindHandle find, FindData& data) override;
  void FindClose(FindHandle find) override;
  std::uint32_t GetTempPathA(std::uint32_t bufferLength, std::string& path) override;
  std::string GetSystemDirectoryA() override;
  bool CreateFileAndWriteA(const std::string& path, const std::string& bytes) override;
  std::string FormatMessageA(std::uint32_t error) override;

  std::intptr_t ShellExecuteA(const char* verb, const std::string& file, const char* parameters,
                              const char* directory, int showCommand) override;
  bool CreateProcessWithExitPipeA(const std::string& commandLine,
                                  const std::string& currentDirectory, int showCommand) override;

  SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t flags, std::uint32_t processId) override;
  bool Process32First(SnapshotHandle snapshot, ProcessEntry& entry) override;
  bool Process32Next(SnapshotHandle snapshot, ProcessEntry& entry) override;
  bool GetVersionExA(std::uint32_t& platformId) override;
  std::string CharUpperBuffA(const std::string& text) override;
  KernelHandle OpenProcess(std::uint32_t access, bool inheritHandle,
                           std::uint32_t processId) override;
  bool TerminateProcess(KernelHandle process, std::uint32_t exitCode) override;
  bool ExitWindowsEx(std::uint32_t flags, std::uint32_t reason) override;
  bool LookupPrivilegeValueA(const std::string& name, std::uint64_t& luid) override;
  bool AdjustTokenPrivileges(KernelHandle token, bool disableAllPrivileges, std::uint64_t luid,
                             std::uint32_t attributes) override;
  bool Wow64DisableWow64FsRedirection(ProcHandle function, std::uintptr_t& oldValue) override;
  bool Wow64RevertWow64FsRedirection(ProcHandle function, std::uintptr_t oldValue) override;

  int MessageBoxA(BoxOwner owner, const std::string& text, const std::string& caption,
                  std::uint32_t type) override;
  void ProcessMessages() override;
  void SendMessageTimeoutA(std::uint32_t message, std::uintptr_t wParam,
                           const std::string& lParamText, std::uint32_t flags,
                           std::uint32_t timeoutMs) override;
  void SendMessageA(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void SetWindowTop(int top) override;
  void ShowApplicationWindow(int showCommand) override;
  void SetWindowTextA(const std::string& text) override;
  void SetApplicationTitle(const std::string& title) override;
  void SetProgressBarPosition(int position) override;
  void CloseMainWindow() override;

 private:
  HWND MainWindow() const;

  Application* application_ = nullptr;
  Form1* form_ = nullptr;
};

}  // namespace uninstaller::win32
