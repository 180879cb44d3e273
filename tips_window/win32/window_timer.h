// A timer control: WM_TIMER ticks on its owner window while it is enabled.
#pragma once

#include <windows.h>

#include "form_controls.h"

namespace tips_window::win32 {

class WindowTimer : public TimerControl {
 public:
  WindowTimer(HWND owner, UINT_PTR id, UINT intervalMs)
      : owner_(owner), id_(id), interval_(intervalMs) {}

  // SetTimer or KillTimer; a failure comes back as the HRESULT of the thread's last error.
  HResult put_Enabled(bool enabled) override;

  UINT_PTR id() const { return id_; }

 private:
  HWND owner_;
  UINT_PTR id_;
  UINT interval_;
  bool running_ = false;
};

}  // namespace tips_window::win32
