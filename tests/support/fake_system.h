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

 private:
  std::uint32_t lastError_ = 0;
  // A SID handle is 0x5000 + rid; a token handle 0x7000.
  static constexpr uninstaller::SidHandle kSidBase = 0x5000;
  static constexpr uninstaller::KernelHandle kToken = 0x7000;
};

}  // namespace fake
