// A COM server for the ActiveX-entry tests, built in several variants. Its DllUnregisterServer
// appends one line to "<its own path>.calls", then, as its variant asks, probes an unreadable page
// through IsBadReadPtr (a fault that the system handles on its behalf), writes through a null
// pointer, calls itself without end until its stack overflows, or calls into a DLL that it
// imports; on success it deletes its registration, the key kRegistrations\<its file name> of
// HKEY_CURRENT_USER, and returns SERVER_RESULT.
#include <windows.h>

#include <fstream>
#include <string>

#include "test_server.h"

#ifdef SERVER_IMPORTS
extern "C" __declspec(dllimport) int ServerDependencyAnswer();
#endif

namespace {

HMODULE self = nullptr;

std::string OwnPath() {
  char path[MAX_PATH + 1] = {};
  ::GetModuleFileNameA(self, path, MAX_PATH);
  return path;
}

void RecordCall() {
  std::ofstream(OwnPath() + ".calls", std::ios::app | std::ios::binary) << "DllUnregisterServer\n";
}

void DeleteRegistration() {
  const std::string path = OwnPath();
  const std::string key = std::string(test_server::kRegistrations) + "\\" +
                          path.substr(path.find_last_of('\\') + 1);
  ::RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
}

#ifdef SERVER_PROBES
// True when IsBadReadPtr found a page without access unreadable (it meets a fault and handles it).
bool ProbeFindsUnreadable() {
  void* page = ::VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  if (page == nullptr) return false;
  const bool unreadable = ::IsBadReadPtr(page, 1) != FALSE;
  ::VirtualFree(page, 0, MEM_RELEASE);
  return unreadable;
}
#endif

#ifdef SERVER_OVERFLOWS
// Never ends: depth does not come back to -1 before the stack is gone.
int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  const int deeper = depth == -1 ? 0 : Recurse(depth + 1);
  return deeper + frame[0];
}
#endif

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  RecordCall();
#ifdef SERVER_PROBES
  if (!ProbeFindsUnreadable()) return E_UNEXPECTED;
#endif
#ifdef SERVER_FAULTS
  *static_cast<volatile int*>(nullptr) = 1;
#endif
#ifdef SERVER_OVERFLOWS
  if (Recurse(0) != 0) return E_UNEXPECTED;
#endif
#ifdef SERVER_IMPORTS
  if (ServerDependencyAnswer() != 42) return E_UNEXPECTED;
#endif
  const HRESULT result = SERVER_RESULT;
  if (SUCCEEDED(result)) DeleteRegistration();
  return result;
}
