// A standard push button in the system's button colours; each click reaches the parent as
// BN_CLICKED, each press of a double-click among them.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/scoped_win.h"
#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

class CommandButton {
 public:
  bool Create(HWND parent, int id, const RECT& place, const std::string& caption, const Font& font,
              int dpi);
  HWND window() const { return window_; }

 private:
  HWND window_ = nullptr;  // owned by its parent window
  ScopedGdiObject font_;
};

}  // namespace tips_window::win32
