// A COM server for the ActiveX-entry tests, built three times: its DllUnregisterServer appends one
// line to "<its own path>.calls" and then returns SERVER_RESULT, or, with SERVER_FAULTS, writes
// through a null pointer.
#include <windows.h>

#include <fstream>
#include <string>

namespace {

HMODULE self = nullptr;

void RecordCall() {
  char path[MAX_PATH + 1] = {};
  ::GetModuleFileNameA(self, path, MAX_PATH);
  std::ofstream(std::string(path) + ".calls", std::ios::app | std::ios::binary)
      << "DllUnregisterServer\n";
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  return TRUE;
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
  RecordCall();
#ifdef SERVER_FAULTS
  *static_cast<volatile int*>(nullptr) = 1;
#endif
  return SERVER_RESULT;
}
