#include "form_window.h"

#include "gdi.h"

namespace tips_window::win32 {

namespace {
constexpr char kClassName[] = "DunvelloForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
}  // namespace

bool FormWindow::Create(const std::string& caption, SIZE client, const Colour& background,
                        HICON icon, HICON smallIcon) {
  background_ = CreateSolidBrushFor(background);
  RECT frame{0, 0, client.cx, client.cy};
  ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  if (!ControlWindow::Create(kClassName, kExStyle, kStyle, caption.c_str(), CW_USEDEFAULT,
                             CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                             nullptr, nullptr)) {
    return false;
  }
  ::SendMessageA(window(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  ::SendMessageA(window(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

  // The frame may differ from what AdjustWindowRectEx assumed: correct by what is missing.
  RECT actual{};
  ::GetClientRect(window(), &actual);
  const int dx = client.cx - (actual.right - actual.left);
  const int dy = client.cy - (actual.bottom - actual.top);
  if (dx != 0 || dy != 0) {
    RECT outer{};
    ::GetWindowRect(window(), &outer);
    ::SetWindowPos(window(), nullptr, 0, 0, outer.right - outer.left + dx,
                   outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

LRESULT FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(window(), &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(background_.get()));
      return 1;
    }
    case WM_COMMAND: {
      // Clicks of the pictures and labels (STN_CLICKED) and of the button (BN_CLICKED); both are 0.
      // The second press of a double-click on a picture or label: STN_DBLCLK.
      if (lParam == 0) return 0;
      const WORD code = HIWORD(wParam);
      if (code == BN_CLICKED && onClick) onClick(LOWORD(wParam));
      if (code == STN_DBLCLK && onDoubleClick) onDoubleClick(LOWORD(wParam));
      return 0;
    }
    case WM_ACTIVATE:
      // As a dialog does: the focus goes to a control, never to the window itself.
      if (onActivate) onActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
      return 0;
    case WM_SETFOCUS:
      if (onFocus) onFocus();
      return 0;
    case WM_SIZE:
      if (wParam == SIZE_MINIMIZED && onMinimized) onMinimized();
      return ControlWindow::OnMessage(message, wParam, lParam);
    case WM_TIMER:
      if (onTimer) onTimer(wParam);
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ControlWindow::OnMessage(message, wParam, lParam);
  }
}

}  // namespace tips_window::win32
