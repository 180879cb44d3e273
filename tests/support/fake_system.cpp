#include "fake_system.h"

#include <algorithm>

#include "fake_profile.h"

namespace fake {

std::string FakeSystem::GetPrivateProfileStringA(const std::string& section, const char* key,
                                                 const std::string& defaultValue,
                                                 std::uint32_t size, const std::string& fileName) {
  calls.push_back("GetPrivateProfileStringA " + section + (key ? " " + std::string(key) : "") +
                  " " + std::to_string(size));
  const auto it = files.find(fileName);
  return ProfileString(it == files.end() ? std::string_view() : std::string_view(it->second),
                       section, key, defaultValue, size);
}

uninstaller::SidHandle FakeSystem::AllocateAndInitializeSid(std::uint32_t rid) {
  calls.push_back("AllocateAndInitializeSid " + std::to_string(rid));
  if (allocateSidFails) return 0;
  ++sidsHeld;
  return kSidBase + rid;
}

void FakeSystem::FreeSid(uninstaller::SidHandle) {
  calls.push_back("FreeSid");
  --sidsHeld;
}

uninstaller::ModuleHandle FakeSystem::GetModuleHandleA(const char* moduleName) {
  calls.push_back(std::string("GetModuleHandleA ") + moduleName);
  return advapiLoaded ? 0x1000 : 0;
}

uninstaller::ProcHandle FakeSystem::GetProcAddress(uninstaller::ModuleHandle, const char* procName) {
  calls.push_back(std::string("GetProcAddress ") + procName);
  return hasCheckTokenMembership ? 0x2000 : 0;
}

bool FakeSystem::CheckTokenMembership(uninstaller::ProcHandle, uninstaller::SidHandle sid,
                                      bool& isMember) {
  calls.push_back("CheckTokenMembership");
  if (membershipCallFails) return false;
  const auto rid = static_cast<std::uint32_t>(sid - kSidBase);
  isMember = std::find(memberRids.begin(), memberRids.end(), rid) != memberRids.end();
  return true;
}

bool FakeSystem::OpenThreadToken(std::uint32_t, bool, uninstaller::KernelHandle& token) {
  calls.push_back("OpenThreadToken");
  if (!threadTokenOpens) {
    lastError_ = threadTokenError;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

bool FakeSystem::OpenProcessToken(std::uint32_t, uninstaller::KernelHandle& token) {
  calls.push_back("OpenProcessToken");
  if (!processTokenOpens) {
    lastError_ = 5;
    return false;
  }
  ++tokensHeld;
  token = kToken;
  return true;
}

bool FakeSystem::GetTokenGroupsSize(uninstaller::KernelHandle, std::uint32_t& needed) {
  calls.push_back("GetTokenGroupsSize");
  needed = static_cast<std::uint32_t>(8 + 16 * tokenGroups.size());
  lastError_ = sizeProbeError;
  return false;
}

bool FakeSystem::GetTokenGroups(uninstaller::KernelHandle, std::uint32_t, uninstaller::SidHandle sid,
                                std::vector<uninstaller::TokenGroupMatch>& groups) {
  calls.push_back("GetTokenGroups");
  if (groupsCallFails) return false;
  groups.clear();
  for (const Group& g : tokenGroups) groups.push_back({kSidBase + g.rid == sid, g.attributes});
  return true;
}

void FakeSystem::CloseHandle(uninstaller::KernelHandle) {
  calls.push_back("CloseHandle");
  --tokensHeld;
}

}  // namespace fake
