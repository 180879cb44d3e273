// The in-memory System for native tests: files as text, a scripted security model, and a count of
// what is held so that tests can check every handle is released.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "system.h"

namespace fake {

class FakeSystem : public uninstaller::System {
 public:
  // --- Files: full path -> content.
  std::map<std::string, std::string> files;

  // --- Security model.
  struct Group {
    std::uint32_t rid;
    std::uint32_t attributes;
  };
  std::uint32_t platform = 2;        // NT
  std::uint32_t version = 0x0A;      // major version in the low byte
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

  // --- What was done, for the tests.
  std::vector<std::string> calls;
  int sidsHeld = 0;
  int tokensHeld = 0;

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

  std::string GetModuleFileNameA() override { return {}; }
  std::vector<std::string> CommandLineArguments() override { return {}; }
  [[noreturn]] void ExitProcess(std::uint32_t exitCode) override { throw exitCode; }
  void Sleep(std::uint32_t) override {}
  std::uint32_t GetFileAttributesA(const std::string&) override {
    return uninstaller::kInvalidFileAttributes;
  }
  bool SetFileAttributesA(const std::string&, std::uint32_t) override { return false; }
  bool CopyFileA(const std::string&, const std::string&, bool) override { return false; }
  bool DeleteFileA(const std::string&) override { return false; }
  bool RemoveDirectoryA(const std::string&) override { return false; }
  uninstaller::FindHandle FindFirstFileA(const std::string&, uninstaller::FindData&) override {
    return uninstaller::kInvalidHandleValue;
  }
  bool FindNextFileA(uninstaller::FindHandle, uninstaller::FindData&) override { return false; }
  void FindClose(uninstaller::FindHandle) override {}
  std::uint32_t GetTempPathA(std::uint32_t, std::string&) override { return 0; }
  std::string GetSystemDirectoryA() override { return {}; }
  bool CreateFileAndWriteA(const std::string&, const std::string&) override { return false; }
  std::string FormatMessageA(std::uint32_t) override { return {}; }
  std::intptr_t ShellExecuteA(const char*, const std::string&, const char*, const char*,
                              int) override {
    return 0;
  }
  bool CreateProcessWithExitPipeA(const std::string&, const std::string&, int) override {
    return false;
  }
  uninstaller::SnapshotHandle CreateToolhelp32Snapshot(std::uint32_t, std::uint32_t) override {
    return uninstaller::kInvalidHandleValue;
  }
  bool Process32First(uninstaller::SnapshotHandle, uninstaller::ProcessEntry&) override {
    return false;
  }
  bool Process32Next(uninstaller::SnapshotHandle, uninstaller::ProcessEntry&) override {
    return false;
  }
  bool GetVersionExA(std::uint32_t&) override { return false; }
  std::string CharUpperBuffA(const std::string& text) override { return text; }
  uninstaller::KernelHandle OpenProcess(std::uint32_t, bool, std::uint32_t) override { return 0; }
  bool TerminateProcess(uninstaller::KernelHandle, std::uint32_t) override { return false; }
  bool ExitWindowsEx(std::uint32_t, std::uint32_t) override { return false; }
  bool LookupPrivilegeValueA(const std::string&, std::uint64_t&) override { return false; }
  bool AdjustTokenPrivileges(uninstaller::KernelHandle, bool, std::uint64_t,
                             std::uint32_t) override {
    return false;
  }
  bool Wow64DisableWow64FsRedirection(uninstaller::ProcHandle, std::uintptr_t&) override {
    return false;
  }
  bool Wow64RevertWow64FsRedirection(uninstaller::ProcHandle, std::uintptr_t) override {
    return false;
  }
  int MessageBoxA(uninstaller::BoxOwner, const std::string&, const std::string&,
                  std::uint32_t) override {
    return 0;
  }
  void ProcessMessages() override {}
  void SendMessageTimeoutA(std::uint32_t, std::uintptr_t, const std::string&, std::uint32_t,
                           std::uint32_t) override {}
  void SendMessageA(std::uint32_t, std::uintptr_t, std::intptr_t) override {}
  void SetWindowTop(int) override {}
  void ShowApplicationWindow(int) override {}
  void SetWindowTextA(const std::string&) override {}
  void SetApplicationTitle(const std::string&) override {}
  void SetProgressBarPosition(int) override {}
  void CloseMainWindow() override {}

 private:
  std::uint32_t lastError_ = 0;
  // A SID handle is 0x5000 + rid; a token handle 0x7000.
  static constexpr uninstaller::SidHandle kSidBase = 0x5000;
  static constexpr uninstaller::KernelHandle kToken = 0x7000;
};

}  // namespace fake
