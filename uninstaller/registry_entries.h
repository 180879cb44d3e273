// The entries of the RegistryValues and RegistryKeys sections: delete one registry value, or one
// key with everything under it, in the registry view that the entry's first character names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "system.h"
#include "uninstaller_state.h"

namespace uninstaller {

// A registry entry cut at its first backslash (and, for a value, at the first "*?" after it).
struct RegistryEntry {
  char viewCode;
  std::string rootName;
  std::string keyPath;
  std::string valueName;  // RegistryValues only
};

// View code, root name up to the first backslash, key path up to the first "*?" after it, value
// name to the end ("*?" included). Nothing when the entry has no backslash or no "*?" after it.
std::optional<RegistryEntry> CutRegistryValueEntry(const std::string& entry);
// View code, root name up to the first backslash, key path to the end ("*?" included). Nothing
// when the entry has no backslash.
std::optional<RegistryEntry> CutRegistryKeyEntry(const std::string& entry);

// The access mask of a view code, compared exactly: "6" the 64-bit view, "D" the 64-bit view only
// when `isX64`, anything else (a lower-case d too) the program's own view.
std::uint32_t RegistryAccessMask(char viewCode, bool isX64);

// One of the four root names, upper-cased letters a to z only and then compared exactly.
std::optional<RegKey> RootKeyFromName(const std::string& rootName);

// Entry handlers. Neither lets a failure escape. An entry that is cut to nothing or names no root
// is skipped without pumping messages; otherwise messages are pumped once at the end.
void DeleteRegistryValueEntry(System& system, UninstallerState& state, const std::string& entry);
// A key path that names the root key itself is refused, like an entry without a root.
void DeleteRegistryKeyEntry(System& system, UninstallerState& state, const std::string& entry);

}  // namespace uninstaller
