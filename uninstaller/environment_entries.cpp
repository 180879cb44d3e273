#include "environment_entries.h"

#include "entry_fields.h"
#include "registry_accessor.h"

namespace uninstaller {

namespace {

constexpr char kSeparator = ';';

// "U" and "W": the variable name up to the first "*?", the part or value after it. False when the
// entry has no "*?": its whole rest would otherwise go to the key's unnamed value.
bool CutAtSeparator(const std::string& entry, std::string& name, std::string& rest) {
  const std::size_t separator = entry.find(kFieldSeparator, 1);
  if (separator == std::string::npos) return false;
  name = entry.substr(1, separator - 1);
  rest = entry.substr(separator + kFieldSeparator.size());
  return true;
}

void RemovePart(RegistryAccessor& registry, const std::string& name, const std::string& part) {
  if (!registry.ValueExists(name)) return;
  std::uint32_t type = kRegSz;
  const std::string text = TidySeparators(RemoveListPart(registry.ReadString(name, type), part));
  // A variable that refers to others keeps working only as REG_EXPAND_SZ.
  registry.WriteString(name, text, type == kRegExpandSz ? kRegExpandSz : kRegSz);
}

void Apply(RegistryAccessor& registry, const std::string& entry) {
  std::string name;
  std::string rest;
  switch (entry.empty() ? '\0' : entry.front()) {
    case 'U':
      if (CutAtSeparator(entry, name, rest)) RemovePart(registry, name, rest);
      break;
    case 'W':
      if (CutAtSeparator(entry, name, rest)) registry.WriteString(name, rest);
      break;
    case 'D':
      // The whole rest is the name, a "*?" in it included.
      name = entry.substr(1);
      if (registry.ValueExists(name)) registry.DeleteValue(name);
      break;
    default:
      break;  // any other letter, a lower-case u, w or d among them, changes nothing
  }
}

}  // namespace

std::uint32_t EnvironmentAccessMask(bool isX64) {
  return isX64 ? kKeyAllAccess | kKeyWow64_64Key : kKeyAllAccess;
}

std::string RemoveListPart(const std::string& text, const std::string& part) {
  if (part.empty()) return text;
  // A part that begins or ends with ";" brings its own boundary.
  const bool ownStart = part.front() == kSeparator;
  const bool ownEnd = part.back() == kSeparator;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    const std::size_t end = at + part.size();
    const bool startsElement = ownStart || at == 0 || text[at - 1] == kSeparator;
    const bool endsElement = ownEnd || end == text.size() || text[end] == kSeparator;
    if (startsElement && endsElement) return text.substr(0, at) + text.substr(end);
  }
  return text;
}

std::string TidySeparators(std::string text) {
  if (text.empty()) return text;
  if (text.front() == kSeparator) text.erase(0, 1);
  if (!text.empty() && text.back() == kSeparator) text.pop_back();
  const std::size_t doubled = text.find(";;");
  if (doubled != std::string::npos) text.erase(doubled, 1);
  return text;
}

void ApplyEnvironmentEntry(System& system, UninstallerState& state, const std::string& entry) {
  {
    RegistryAccessor registry(system);
    registry.SetAccess(EnvironmentAccessMask(state.IsX64));
    try {
      // No fallback: when the chosen key cannot be opened, the other is not tried.
      registry.SetRootKey(state.IsAdminUser ? kHkeyLocalMachine : kHkeyCurrentUser);
      if (!registry.OpenKey(state.IsAdminUser ? kMachineEnvironmentKey : kUserEnvironmentKey)) {
        return;
      }
      Apply(registry, entry);
      registry.CloseKey();
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

}  // namespace uninstaller
