#include "command_button.h"

#include "gdi.h"

namespace tips_window::win32 {

bool CommandButton::Create(HWND parent, int id, const RECT& place, const std::string& caption,
                           const Font& font, int dpi) {
  font_ = CreateFontFor(font, dpi);
  // BS_CENTER | BS_VCENTER | BS_MULTILINE: the caption centred, broken into lines where it is wide.
  // No BS_NOTIFY: a push button then takes the second press of a double-click for another click.
  // https://learn.microsoft.com/en-us/windows/win32/controls/bn-doubleclicked
  window_ = ::CreateWindowExA(
      0, "BUTTON", caption.c_str(),
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON | BS_CENTER |
          BS_VCENTER | BS_MULTILINE,
      place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
  if (!window_) return false;
  ::SendMessageA(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  return true;
}

}  // namespace tips_window::win32
