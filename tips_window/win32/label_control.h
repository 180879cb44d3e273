// A label: its text drawn in an opaque box, broken at word boundaries and cut off at the box's
// edges.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/scoped_win.h"
#include "control_window.h"
#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

struct LabelLook {
  std::string caption;  // ANSI bytes
  Font font;
  Colour foreColour;
  Colour backColour;
  bool centred = false;
  bool wordWrap = true;      // broken at word boundaries; always cut off at the box
  bool useMnemonic = false;  // "&" marks an access key
};

class LabelControl : public ControlWindow {
 public:
  // False when the window cannot be created. A click is sent to the parent as STN_CLICKED, the
  // second press of a double-click as STN_DBLCLK. The font is made for `dpi`.
  bool Create(HWND parent, int id, const RECT& place, const LabelLook& look, int dpi);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc) const override;  // the whole box: its background, then the text

 private:

  LabelLook look_;
  ScopedGdiObject font_;
  ScopedGdiObject background_;
};

}  // namespace tips_window::win32
