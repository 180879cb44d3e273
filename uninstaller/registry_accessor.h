// The registry accessor of the registry and environment entries: a root key, an access mask and
// at most one open key, which it closes when it goes. It opens only keys that exist and never
// creates one. Every open and deletion takes place in the view that the access mask names.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "system.h"

namespace uninstaller {

constexpr std::uint32_t kKeyAllAccess = 0xF003F;   // KEY_ALL_ACCESS
constexpr std::uint32_t kKeyWow64_64Key = 0x0100;  // KEY_WOW64_64KEY
constexpr std::uint32_t kKeyWow64Views = 0x0300;   // KEY_WOW64_64KEY | KEY_WOW64_32KEY
constexpr std::uint32_t kRegSz = 1;                // REG_SZ
constexpr std::uint32_t kRegExpandSz = 2;          // REG_EXPAND_SZ

// A read or a write that failed, or a value that holds no text.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RegistryAccessor {
 public:
  explicit RegistryAccessor(System& system) : system_(system) {}
  ~RegistryAccessor() { CloseKey(); }
  RegistryAccessor(const RegistryAccessor&) = delete;
  RegistryAccessor& operator=(const RegistryAccessor&) = delete;

  void SetAccess(std::uint32_t access) { access_ = access; }
  std::uint32_t Access() const { return access_; }
  void SetRootKey(RegKey root);

  // Opens an existing key, counted from the root key (a leading backslash too); an empty path opens
  // the root key itself. The key open before is closed first.
  bool OpenKey(const std::string& path);
  void CloseKey();

  // These act on the open key.
  bool ValueExists(const std::string& name);
  bool DeleteValue(const std::string& name);
  // The stored text of a REG_SZ or REG_EXPAND_SZ value, unexpanded, and its type; the empty text
  // for a value without data, whatever its type. Throws RegistryError for a value of another type
  // that holds data, and when the read fails.
  std::string ReadString(const std::string& name, std::uint32_t& type);
  // Writes `text` and its ending zero as a value of `type`. Throws RegistryError when it fails.
  void WriteString(const std::string& name, const std::string& text, std::uint32_t type = kRegSz);

  // Deletes the key at `path` below the root key with every key under it, deepest first; what
  // cannot be deleted stays, and so do the keys above it. A path that names the root key itself is
  // refused. False when the key itself was not deleted.
  bool DeleteKey(const std::string& path);

 private:
  bool DeleteKeyTree(RegKey base, const std::string& name);

  System& system_;
  RegKey root_ = kHkeyCurrentUser;
  std::uint32_t access_ = kKeyAllAccess;
  RegKey current_ = 0;
};

// The path counted from the root key: one leading backslash dropped.
std::string PathFromRoot(const std::string& path);
// The path names the root key itself: nothing but backslashes, or nothing at all.
bool NamesRootKey(const std::string& path);

}  // namespace uninstaller
