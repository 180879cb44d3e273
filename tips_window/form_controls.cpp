/*
 * Turns a failing HRESULT into a HandlerCallError that names the call and shows the code in hex.
 */
#include "form_controls.h"

#include <cstdio>

namespace tips_window {

void CheckCall(HResult hr, const char* what) {
  if (!Failed(hr)) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  throw HandlerCallError(hr, std::string(what) + " failed (" + code + ")");
}

}  // namespace tips_window
