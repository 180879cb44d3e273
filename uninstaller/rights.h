// Whether the user who runs the uninstaller holds administrator rights.
#pragma once

#include <cstdint>

#include "system.h"

namespace uninstaller {

constexpr std::uint32_t kAdministratorsRid = 544;
constexpr std::uint32_t kPowerUsersRid = 547;

// A token group counts only when it is enabled and not deny-only.
constexpr bool GroupCountsForMembership(std::uint32_t attributes) {
  constexpr std::uint32_t kEnabled = 0x4;
  constexpr std::uint32_t kUseForDenyOnly = 0x10;
  return (attributes & (kEnabled | kUseForDenyOnly)) == kEnabled;
}

bool IsInBuiltinGroup(System& system, std::uint32_t rid);
bool IsAdministrator(System& system);
bool IsPowerUser(System& system);
// Power Users count as much as Administrators.
bool HasAdminRights(System& system);

}  // namespace uninstaller
