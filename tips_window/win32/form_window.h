// The program's top-level window: its background, and the clicks and ticks of its controls
// handed to the forms runtime.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "common/win32/scoped_win.h"
#include "control_window.h"
#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

class FormWindow : public ControlWindow {
 public:
  std::function<void(int controlId)> onClick;
  std::function<void(int controlId)> onDoubleClick;
  std::function<void(UINT_PTR timerId)> onTimer;
  // The window has been activated (`active`) or deactivated; `minimized` while it is an icon.
  std::function<void(bool active, bool minimized)> onActivate;
  // The window has become an icon.
  std::function<void()> onMinimized;
  // The keyboard focus has come to the window itself, which keeps none for itself.
  std::function<void()> onFocus;

  // A hidden window with a sizable frame at the position Windows chooses, whose client area is
  // exactly the given size.
  bool Create(const std::string& caption, SIZE client, const Colour& background, HICON icon,
              HICON smallIcon);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  ScopedGdiObject background_;
};

}  // namespace tips_window::win32
