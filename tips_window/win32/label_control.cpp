/*
 * Draws a label as a custom child window. Create builds the font and background brush from the
 * look, then creates the window with the caption as its text. Paint fills the client box, then
 * draws the caption over it. OnMessage lets PaintWholeBox answer paint messages, reports clicks to
 * the parent, and hands everything on to the base handler.
 */
#include "label_control.h"

#include "gdi.h"

namespace tips_window::win32 {

namespace {
constexpr char kClassName[] = "DunvelloLabel";
}

bool LabelControl::Create(HWND parent, int id, const RECT& place, const LabelLook& look,
                          int dpi) {
  look_ = look;
  font_ = CreateFontFor(look.font, dpi);
  background_ = CreateSolidBrushFor(look.backColour);
  // The control id travels in the HMENU argument, which for a child window is its id.
  return ControlWindow::Create(kClassName, 0, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               look.caption.c_str(), place, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

void LabelControl::Paint(HDC dc) const {
  RECT box{};
  ::GetClientRect(window(), &box);
  ::FillRect(dc, &box, static_cast<HBRUSH>(background_.get()));
  // The earlier font is selected back at the end so that the device context does not keep font_
  // after painting.
  HGDIOBJ previous = ::SelectObject(dc, font_.get());
  ::SetTextColor(dc, ToColorRef(look_.foreColour));
  ::SetBkMode(dc, TRANSPARENT);
  // With the defaults (wordWrap true, useMnemonic false, centred false) this gives DT_WORDBREAK |
  // DT_NOPREFIX | DT_LEFT, so an "&" in the caption is drawn as itself.
  const UINT format = (look_.wordWrap ? DT_WORDBREAK : DT_SINGLELINE) |
                      (look_.useMnemonic ? 0 : DT_NOPREFIX) | (look_.centred ? DT_CENTER : DT_LEFT);
  ::DrawTextA(dc, look_.caption.c_str(), static_cast<int>(look_.caption.size()), &box, format);
  ::SelectObject(dc, previous);
}

LRESULT LabelControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted = 0;
  if (PaintWholeBox(message, painted)) return painted;
  // Each message that PaintWholeBox did not take goes through TrackClick, and its result goes to
  // NotifyParent; the base handler still processes the message afterwards.
  NotifyParent(TrackClick(message, lParam));
  return ControlWindow::OnMessage(message, wParam, lParam);
}

}  // namespace tips_window::win32
