#include "system_entries.h"

#include <algorithm>
#include <vector>

#include "entry_fields.h"
#include "paths.h"
#include "script_ini.h"

namespace uninstaller {

namespace {

constexpr std::size_t kIniFields = 3;

bool Failed(std::int32_t result) { return result < 0; }

// The type library's interface, given up on every way out.
class TypeLibOwner {
 public:
  TypeLibOwner(System& system, TypeLibHandle typeLib) : system_(system), typeLib_(typeLib) {}
  ~TypeLibOwner() { system_.ReleaseTypeLib(typeLib_); }
  TypeLibOwner(const TypeLibOwner&) = delete;
  TypeLibOwner& operator=(const TypeLibOwner&) = delete;

 private:
  System& system_;
  TypeLibHandle typeLib_;
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "C:\..." or "C:/..." on a drive, or "\\server\share\..." (and the "\\?\" forms): a path that
// does not depend on the current folder or drive.
bool IsFullPath(const std::string& path) {
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) return true;
  const char drive = static_cast<char>(path.empty() ? 0 : path[0] | 0x20);
  return path.size() >= 3 && drive >= 'a' && drive <= 'z' && path[1] == ':' &&
         IsSeparator(path[2]);
}

// A server named by its full path is loaded with its own folder searched first for the DLLs it
// imports (the uninstaller's own folder is the temporary folder); any other name as it stands.
GuardedCall LoadServer(System& system, const std::string& path, ModuleHandle& module) {
  if (!IsFullPath(path)) return system.LoadLibraryA(path, module);
  // The loader finds that folder by the last backslash only.
  std::string withBackslashes = path;
  std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
  return system.LoadLibraryExA(withBackslashes, kLoadWithAlteredSearchPath, module);
}

// Steps of the server's unregistration; false when the handler returns without pumping.
bool UnregisterServer(System& system, const std::string& path) {
  ModuleHandle module = 0;
  // A fault in the server's own code abandons the entry; the library is then not freed.
  if (LoadServer(system, path, module) == GuardedCall::Faulted) return true;
  if (module == 0) return false;
  const ProcHandle unregister = system.GetProcAddress(module, "DllUnregisterServer");
  // Without the export the library stays loaded for the rest of the run.
  if (unregister == 0) return false;
  std::int32_t result = 0;
  if (system.DllUnregisterServer(unregister, result) == GuardedCall::Faulted) return true;
  // Freed alike after success and failure.
  system.FreeLibrary(module);
  return true;
}

// A fault in the system's type-library code abandons the entry: the record is then not given
// back, while the interface, once obtained, still is.
void UnregisterTypeLibrary(System& system, const std::string& path) {
  TypeLibHandle typeLib = 0;
  std::int32_t result = 0;
  if (system.LoadTypeLib(system.MultiByteToWideChar(kThreadAnsiCodePage, path), typeLib, result) ==
          GuardedCall::Faulted ||
      Failed(result) || typeLib == 0) {
    return;
  }
  const TypeLibOwner owner(system, typeLib);
  TypeLibAttributes attributes;
  if (system.GetLibAttr(typeLib, attributes, result) == GuardedCall::Faulted || Failed(result)) {
    return;
  }
  if (system.UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                               attributes.lcid, attributes.syskind,
                               result) == GuardedCall::Faulted) {
    return;
  }
  system.ReleaseTLibAttr(typeLib, attributes.record);
}

bool SameName(System& system, const std::string& a, const std::string& b) {
  return system.CharUpperBuffA(a) == system.CharUpperBuffA(b);
}

void DeleteIniKey(System& system, const std::string& file, const std::string& section,
                  const std::string& key) {
  std::vector<std::string> keys;
  // A fault in the system's profile code abandons the entry.
  if (ScriptIni(system, file).ReadSectionUnderGuard(section, keys) == GuardedCall::Faulted) return;
  bool written = false;
  for (const std::string& name : keys) {
    if (SameName(system, name, key)) {
      if (system.WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file, written) ==
          GuardedCall::Faulted) {
        return;
      }
      break;
    }
  }
  // The system may hold the file cached; done with it, ask for it to be flushed.
  system.WritePrivateProfileStringA(nullptr, nullptr, nullptr, file, written);
}

}  // namespace

void RemoveFontEntry(System& system, UninstallerState&, const std::string& entry) {
  if (FileExists(system, entry)) {
    try {
      // Its result, and a fault in the system's font code, are alike ignored.
      bool removed = false;
      system.RemoveFontResourceA(entry, removed);
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

void UnregisterActiveXEntry(System& system, UninstallerState&, const std::string& entry) {
  if (FileExists(system, entry)) {
    try {
      if (!UnregisterServer(system, entry)) return;
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

void UnregisterTypeLibraryEntry(System& system, UninstallerState&, const std::string& entry) {
  if (!FileExists(system, entry)) return;
  try {
    UnregisterTypeLibrary(system, entry);
  } catch (...) {
    // A failing entry is skipped.
  }
}

void DeleteIniValueEntry(System& system, UninstallerState& state, const std::string& entry) {
  state.EntryFields = SplitEntryFields(entry);
  if (state.EntryFields.size() != kIniFields) return;
  const std::string file = state.EntryFields[0];
  const std::string section = state.EntryFields[1];
  const std::string key = state.EntryFields[2];
  if (FileExists(system, file)) {
    try {
      DeleteIniKey(system, file, section, key);
    } catch (...) {
      // A failing entry is skipped.
    }
  }
  system.ProcessMessages();
}

}  // namespace uninstaller
