#include "registry_entries.h"

#include "entry_fields.h"
#include "paths.h"
#include "registry_accessor.h"

namespace uninstaller {

namespace {

// View code and root name; false when the entry has no backslash.
bool CutRoot(const std::string& entry, RegistryEntry& cut, std::size_t& slash) {
  slash = entry.find('\\');
  if (slash == std::string::npos) return false;
  cut.viewCode = entry.front();  // the entry is not empty: it holds a backslash
  cut.rootName = slash == 0 ? std::string() : entry.substr(1, slash - 1);
  return true;
}

}  // namespace

std::optional<RegistryEntry> CutRegistryValueEntry(const std::string& entry) {
  RegistryEntry cut{};
  std::size_t slash = 0;
  if (!CutRoot(entry, cut, slash)) return std::nullopt;
  const std::size_t separator = entry.find(kFieldSeparator, slash + 1);
  // Without a separator the value name would be made of whatever follows the backslash.
  if (separator == std::string::npos) return std::nullopt;
  cut.keyPath = entry.substr(slash + 1, separator - slash - 1);
  cut.valueName = entry.substr(separator + kFieldSeparator.size());
  return cut;
}

std::optional<RegistryEntry> CutRegistryKeyEntry(const std::string& entry) {
  RegistryEntry cut{};
  std::size_t slash = 0;
  if (!CutRoot(entry, cut, slash)) return std::nullopt;
  cut.keyPath = entry.substr(slash + 1);
  return cut;
}

std::uint32_t RegistryAccessMask(char viewCode, bool isX64) {
  const std::uint32_t view64 = kKeyAllAccess | kKeyWow64_64Key;
  if (viewCode == 'D') return isX64 ? view64 : kKeyAllAccess;
  if (viewCode == '6') return view64;
  return kKeyAllAccess;
}

std::optional<RegKey> RootKeyFromName(const std::string& rootName) {
  static const struct {
    const char* name;
    RegKey key;
  } kRoots[] = {
      {"HKEY_CLASSES_ROOT", kHkeyClassesRoot},
      {"HKEY_CURRENT_USER", kHkeyCurrentUser},
      {"HKEY_LOCAL_MACHINE", kHkeyLocalMachine},
      {"HKEY_USERS", kHkeyUsers},
  };
  const std::string upper = UpperCaseAscii(rootName);
  for (const auto& root : kRoots) {
    if (upper == root.name) return root.key;
  }
  return std::nullopt;
}

void DeleteRegistryValueEntry(System& system, UninstallerState& state, const std::string& entry) {
  const std::optional<RegistryEntry> cut = CutRegistryValueEntry(entry);
  if (!cut) return;
  const std::optional<RegKey> root = RootKeyFromName(cut->rootName);
  if (!root) return;
  {
    RegistryAccessor registry(system);
    registry.SetAccess(RegistryAccessMask(cut->viewCode, state.IsX64));
    registry.SetRootKey(*root);
    try {
      if (registry.OpenKey(cut->keyPath)) {
        if (registry.ValueExists(cut->valueName)) registry.DeleteValue(cut->valueName);
        registry.CloseKey();
      }
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

void DeleteRegistryKeyEntry(System& system, UninstallerState& state, const std::string& entry) {
  const std::optional<RegistryEntry> cut = CutRegistryKeyEntry(entry);
  if (!cut) return;
  const std::optional<RegKey> root = RootKeyFromName(cut->rootName);
  // A root key is never deleted, nor everything under it.
  if (!root || NamesRootKey(cut->keyPath)) return;
  {
    RegistryAccessor registry(system);
    registry.SetAccess(RegistryAccessMask(cut->viewCode, state.IsX64));
    registry.SetRootKey(*root);
    try {
      // The open only tests that the key exists in the entry's view and may be changed.
      if (registry.OpenKey(cut->keyPath)) {
        registry.CloseKey();
        registry.DeleteKey(cut->keyPath);
      }
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

}  // namespace uninstaller
