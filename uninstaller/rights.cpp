/*
 * Answers whether the running user belongs to a built-in group given by its relative ID, and from
 * that whether they hold administrator rights. IsInBuiltinGroup builds the group's SID, which
 * SidOwner frees on every return. It asks CheckTokenMembership when that export is found, and
 * otherwise walks the token's groups in TokenHasEnabledGroup, whose token handle TokenOwner
 * closes.
 */
#include "rights.h"

#include <vector>

namespace uninstaller {

namespace {

constexpr std::uint32_t kPlatformNt = 2;
constexpr std::uint32_t kTokenQuery = 8;
constexpr std::uint32_t kErrorNoToken = 1008;
constexpr std::uint32_t kErrorInsufficientBuffer = 122;

// Frees what it holds on every way out.
class SidOwner {
 public:
  // A zero SID, as a failed allocation gives, is never freed.
  SidOwner(System& system, SidHandle sid) : system_(system), sid_(sid) {}
  ~SidOwner() {
    if (sid_ != 0) system_.FreeSid(sid_);
  }
  SidOwner(const SidOwner&) = delete;
  SidOwner& operator=(const SidOwner&) = delete;
  SidHandle get() const { return sid_; }

 private:
  System& system_;
  SidHandle sid_;
};

class TokenOwner {
 public:
  explicit TokenOwner(System& system) : system_(system) {}
  ~TokenOwner() {
    if (token_ != 0) system_.CloseHandle(token_);
  }
  TokenOwner(const TokenOwner&) = delete;
  TokenOwner& operator=(const TokenOwner&) = delete;
  KernelHandle& out() { return token_; }
  KernelHandle get() const { return token_; }

 private:
  System& system_;
  KernelHandle token_ = 0;
};

// The older path: the calling thread's token (or the process's), walked group by group.
bool TokenHasEnabledGroup(System& system, SidHandle group) {
  TokenOwner token(system);
  if (!system.OpenThreadToken(kTokenQuery, true, token.out())) {
    // A failed open may have written into the handle; zeroing it keeps the destructor from closing
    // it.
    token.out() = 0;
    // Only a thread without a token of its own falls back to the process token; any other failure
    // answers false.
    if (system.GetLastError() != kErrorNoToken) return false;
    if (!system.OpenProcessToken(kTokenQuery, token.out())) {
      token.out() = 0;
      return false;
    }
  }

  std::uint32_t needed = 0;
  // The size query is expected to fail with insufficient buffer; any other failure ends the walk
  // with false.
  if (!system.GetTokenGroupsSize(token.get(), needed) &&
      system.GetLastError() != kErrorInsufficientBuffer) {
    return false;
  }
  std::vector<TokenGroupMatch> groups;
  if (!system.GetTokenGroups(token.get(), needed, group, groups)) return false;

  for (const TokenGroupMatch& g : groups) {
    // Attributes 0x14 (enabled but deny-only) mask to 0x14, not 0x4, so such a group does not
    // count.
    if (g.equalSid && GroupCountsForMembership(g.attributes)) return true;
  }
  return false;
}

}  // namespace

bool IsInBuiltinGroup(System& system, std::uint32_t rid) {
  // On any other platform every group check answers true.
  if (system.Win32Platform() != kPlatformNt) return true;

  SidOwner group(system, system.AllocateAndInitializeSid(rid));
  if (group.get() == 0) return false;

  ProcHandle checkTokenMembership = 0;
  if ((system.GetVersion() & 0xFF) >= 5) {
    const ModuleHandle advapi = system.GetModuleHandleA("advapi32.dll");
    if (advapi != 0) checkTokenMembership = system.GetProcAddress(advapi, "CheckTokenMembership");
  }
  if (checkTokenMembership != 0) {
    bool isMember = false;
    return system.CheckTokenMembership(checkTokenMembership, group.get(), isMember) && isMember;
  }
  // Reached when the version's low byte is below 5, advapi32.dll is not loaded, or the export is
  // not found.
  return TokenHasEnabledGroup(system, group.get());
}

bool IsAdministrator(System& system) { return IsInBuiltinGroup(system, kAdministratorsRid); }

bool IsPowerUser(System& system) { return IsInBuiltinGroup(system, kPowerUsersRid); }

bool HasAdminRights(System& system) { return IsAdministrator(system) || IsPowerUser(system); }

}  // namespace uninstaller
