#include "registry_accessor.h"

namespace uninstaller {

namespace {
constexpr std::int32_t kSuccess = 0;
}  // namespace

std::string PathFromRoot(const std::string& path) {
  return !path.empty() && path.front() == '\\' ? path.substr(1) : path;
}

bool NamesRootKey(const std::string& path) {
  return path.find_first_not_of('\\') == std::string::npos;
}

void RegistryAccessor::SetRootKey(RegKey root) {
  CloseKey();
  root_ = root;
}

bool RegistryAccessor::OpenKey(const std::string& path) {
  CloseKey();
  RegKey key = 0;
  if (system_.RegOpenKeyExA(root_, PathFromRoot(path), access_, key) != kSuccess) return false;
  current_ = key;
  return true;
}

void RegistryAccessor::CloseKey() {
  if (current_ == 0) return;
  system_.RegCloseKey(current_);
  current_ = 0;
}

bool RegistryAccessor::ValueExists(const std::string& name) {
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  return system_.RegQueryValueExA(current_, name, type, nullptr, size) == kSuccess;
}

bool RegistryAccessor::DeleteValue(const std::string& name) {
  return system_.RegDeleteValueA(current_, name) == kSuccess;
}

std::string RegistryAccessor::ReadString(const std::string& name, std::uint32_t& type) {
  std::uint32_t size = 0;
  if (system_.RegQueryValueExA(current_, name, type, nullptr, size) != kSuccess) {
    throw RegistryError("cannot read " + name);
  }
  if (size == 0) return std::string();
  if (type != kRegSz && type != kRegExpandSz) throw RegistryError(name + " holds no text");
  std::string data;
  if (system_.RegQueryValueExA(current_, name, type, &data, size) != kSuccess) {
    throw RegistryError("cannot read " + name);
  }
  // The stored text ends at its first zero byte, or with the data when it has none.
  return data.substr(0, data.find('\0'));
}

void RegistryAccessor::WriteString(const std::string& name, const std::string& text,
                                   std::uint32_t type) {
  if (system_.RegSetValueExA(current_, name, type, text + '\0') != kSuccess) {
    throw RegistryError("cannot write " + name);
  }
}

bool RegistryAccessor::DeleteKey(const std::string& path) {
  // Deleting the root key's subtree would empty the whole root.
  if (NamesRootKey(path)) return false;
  return DeleteKeyTree(root_, PathFromRoot(path));
}

bool RegistryAccessor::DeleteKeyTree(RegKey base, const std::string& name) {
  RegKey key = 0;
  if (system_.RegOpenKeyExA(base, name, access_, key) == kSuccess) {
    std::uint32_t subKeys = 0;
    std::uint32_t longest = 0;
    if (system_.RegQueryInfoKeyA(key, subKeys, longest) == kSuccess) {
      // From the highest index down, so that no deletion moves a subkey still to be read.
      for (std::uint32_t i = subKeys; i-- > 0;) {
        std::string subKey;
        if (system_.RegEnumKeyExA(key, i, longest + 1, subKey) != kSuccess) continue;
        // An empty name would stand for the key itself.
        if (!subKey.empty()) DeleteKeyTree(key, subKey);
      }
    }
    system_.RegCloseKey(key);
  }
  return system_.RegDeleteKeyExA(base, name, access_ & kKeyWow64Views) == kSuccess;
}

}  // namespace uninstaller
