#include "system_entries.h"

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

// Steps of the server's unregistration; false when the handler returns without pumping.
bool UnregisterServer(System& system, const std::string& path) {
  ModuleHandle module = 0;
  // A fault in the server's own code abandons the entry; the library is then not freed.
  if (system.LoadLibraryA(path, module) == GuardedCall::Faulted) return true;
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

void UnregisterTypeLibrary(System& system, const std::string& path) {
  TypeLibHandle typeLib = 0;
  if (Failed(system.LoadTypeLib(system.MultiByteToWideChar(kThreadAnsiCodePage, path), typeLib)) ||
      typeLib == 0) {
    return;
  }
  const TypeLibOwner owner(system, typeLib);
  TypeLibAttributes attributes;
  if (Failed(system.GetLibAttr(typeLib, attributes))) return;
  system.UnRegisterTypeLib(attributes.guid, attributes.wMajorVerNum, attributes.wMinorVerNum,
                           attributes.lcid, attributes.syskind);
  system.ReleaseTLibAttr(typeLib, attributes.record);
}

bool SameName(System& system, const std::string& a, const std::string& b) {
  return system.CharUpperBuffA(a) == system.CharUpperBuffA(b);
}

void DeleteIniKey(System& system, const std::string& file, const std::string& section,
                  const std::string& key) {
  std::vector<std::string> keys;
  ScriptIni(system, file).ReadSection(section, keys);
  for (const std::string& name : keys) {
    if (SameName(system, name, key)) {
      system.WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file);
      break;
    }
  }
  // The system may hold the file cached; done with it, ask for it to be flushed.
  system.WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

}  // namespace

void RemoveFontEntry(System& system, UninstallerState&, const std::string& entry) {
  if (FileExists(system, entry)) {
    try {
      system.RemoveFontResourceA(entry);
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
