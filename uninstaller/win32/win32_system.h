// The real platform port: each member wraps the Windows function it is named after.
#pragma once

#include "../system.h"

namespace uninstaller::win32 {

class Win32System : public System {
 public:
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
};

}  // namespace uninstaller::win32
