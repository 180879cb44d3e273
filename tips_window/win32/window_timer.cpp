#include "window_timer.h"

namespace tips_window::win32 {

namespace {
HResult LastErrorResult() {
  const DWORD error = ::GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}
}  // namespace

HResult WindowTimer::put_Enabled(bool enabled) {
  if (enabled) {
    if (!::SetTimer(owner_, id_, interval_, nullptr)) return LastErrorResult();
    running_ = true;
    return S_OK;
  }
  // Disabling a timer that is not running has nothing to do.
  if (running_ && !::KillTimer(owner_, id_)) return LastErrorResult();
  running_ = false;
  return S_OK;
}

}  // namespace tips_window::win32
