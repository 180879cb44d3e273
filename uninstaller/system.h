// The uninstaller's one platform port: exactly the Windows operations it uses, each named after the
// function it wraps. The real one is uninstaller/win32/win32_system.cpp; native tests use a fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uninstaller {

// Opaque platform handles (a SID, a token, a module, an entry point). Zero is "none".
using SidHandle = std::uintptr_t;
using KernelHandle = std::uintptr_t;
using ModuleHandle = std::uintptr_t;
using ProcHandle = std::uintptr_t;

// One entry of a token's group list: whether its SID equals the SID looked for, and its attribute word.
struct TokenGroupMatch {
  bool equalSid;
  std::uint32_t attributes;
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
};

}  // namespace uninstaller
