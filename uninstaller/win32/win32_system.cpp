#include "win32_system.h"

#include <windows.h>

#include <memory>

namespace uninstaller::win32 {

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
  if (!::GetVersionExA(&info)) return VER_PLATFORM_WIN32_NT;
  return info.dwPlatformId;
}

std::uint32_t Win32System::GetVersion() { return ::GetVersion(); }

std::uint32_t Win32System::GetLastError() { return ::GetLastError(); }

SidHandle Win32System::AllocateAndInitializeSid(std::uint32_t rid) {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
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
  DWORD length = 0;
  if (!::GetTokenInformation(reinterpret_cast<HANDLE>(token), TokenGroups, buffer.get(), size,
                             &length)) {
    return false;
  }
  const auto* list = reinterpret_cast<const TOKEN_GROUPS*>(buffer.get());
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

// Placeholders so that the port links; each is replaced by its real wrapper.
std::string Win32System::GetModuleFileNameA() { return {}; }
std::vector<std::string> Win32System::CommandLineArguments() { return {}; }
void Win32System::ExitProcess(std::uint32_t exitCode) { ::ExitProcess(exitCode); }
void Win32System::Sleep(std::uint32_t) {}
std::uint32_t Win32System::GetFileAttributesA(const std::string&) { return INVALID_FILE_ATTRIBUTES; }
bool Win32System::SetFileAttributesA(const std::string&, std::uint32_t) { return false; }
bool Win32System::CopyFileA(const std::string&, const std::string&, bool) { return false; }
bool Win32System::DeleteFileA(const std::string&) { return false; }
bool Win32System::RemoveDirectoryA(const std::string&) { return false; }
FindHandle Win32System::FindFirstFileA(const std::string&, FindData&) { return kInvalidHandleValue; }
bool Win32System::FindNextFileA(FindHandle, FindData&) { return false; }
void Win32System::FindClose(FindHandle) {}
std::uint32_t Win32System::GetTempPathA(std::uint32_t, std::string&) { return 0; }
std::string Win32System::GetSystemDirectoryA() { return {}; }
bool Win32System::CreateFileAndWriteA(const std::string&, const std::string&) { return false; }
std::string Win32System::FormatMessageA(std::uint32_t) { return {}; }
std::intptr_t Win32System::ShellExecuteA(const char*, const std::string&, const char*, const char*,
                                         int) {
  return 0;
}
bool Win32System::CreateProcessWithExitPipeA(const std::string&, const std::string&, int) {
  return false;
}
SnapshotHandle Win32System::CreateToolhelp32Snapshot(std::uint32_t, std::uint32_t) {
  return kInvalidHandleValue;
}
bool Win32System::Process32First(SnapshotHandle, ProcessEntry&) { return false; }
bool Win32System::Process32Next(SnapshotHandle, ProcessEntry&) { return false; }
bool Win32System::GetVersionExA(std::uint32_t&) { return false; }
std::string Win32System::CharUpperBuffA(const std::string& text) { return text; }
KernelHandle Win32System::OpenProcess(std::uint32_t, bool, std::uint32_t) { return 0; }
bool Win32System::TerminateProcess(KernelHandle, std::uint32_t) { return false; }
bool Win32System::ExitWindowsEx(std::uint32_t, std::uint32_t) { return false; }
bool Win32System::LookupPrivilegeValueA(const std::string&, std::uint64_t&) { return false; }
bool Win32System::AdjustTokenPrivileges(KernelHandle, bool, std::uint64_t, std::uint32_t) {
  return false;
}
bool Win32System::Wow64DisableWow64FsRedirection(ProcHandle, std::uintptr_t&) { return false; }
bool Win32System::Wow64RevertWow64FsRedirection(ProcHandle, std::uintptr_t) { return false; }
int Win32System::MessageBoxA(BoxOwner, const std::string&, const std::string&, std::uint32_t) {
  return 0;
}
void Win32System::ProcessMessages() {}
void Win32System::SendMessageTimeoutA(std::uint32_t, std::uintptr_t, const std::string&,
                                      std::uint32_t, std::uint32_t) {}
void Win32System::SendMessageA(std::uint32_t, std::uintptr_t, std::intptr_t) {}
void Win32System::SetWindowTop(int) {}
void Win32System::ShowApplicationWindow(int) {}
void Win32System::SetWindowTextA(const std::string&) {}
void Win32System::SetApplicationTitle(const std::string&) {}
void Win32System::SetProgressBarPosition(int) {}
void Win32System::CloseMainWindow() {}

}  // namespace uninstaller::win32
