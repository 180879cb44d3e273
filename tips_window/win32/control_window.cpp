/*
 * Routes each message of a window whose class it registers to the C++ object that created it.
 * Create passes `this` as the creation parameter, Procedure stores it in GWLP_USERDATA on
 * WM_NCCREATE, and every later message goes to the virtual OnMessage. The pointer is cleared on
 * WM_NCDESTROY and in the destructor, so no message reaches an object that is gone. TrackClick and
 * NotifyParent let a subclass turn left-button messages into static-control notifications.
 */
#include "control_window.h"

#include <windowsx.h>

namespace tips_window::win32 {

ControlWindow::~ControlWindow() {
  // The window may outlive its object only on the way out of the program: stop its messages here.
  if (window_ && ::IsWindow(window_)) ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
}

bool ControlWindow::Create(const char* className, DWORD exStyle, DWORD style, const char* text,
                           const RECT& place, HWND parent, HMENU menuOrId) {
  return Create(className, exStyle, style, text, place.left, place.top, place.right - place.left,
                place.bottom - place.top, parent, menuOrId);
}

bool ControlWindow::Create(const char* className, DWORD exStyle, DWORD style, const char* text,
                           int x, int y, int width, int height, HWND parent, HMENU menuOrId) {
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  // A class already registered, by an earlier Create or another object, is reused as it is; its
  // procedure and style are whatever that first registration set.
  if (!::GetClassInfoExA(instance, className, &existing)) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // Needed by TrackClick: without CS_DBLCLKS the second press arrives as a plain WM_LBUTTONDOWN
    // and never as WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &ControlWindow::Procedure;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = className;
    if (!::RegisterClassExA(&wc)) return false;
  }
  // `this` travels as lpCreateParams; Procedure stores it on WM_NCCREATE, before CreateWindowExA
  // returns, so OnMessage already has window_ during creation.
  window_ = ::CreateWindowExA(exStyle, className, text, style, x, y, width, height, parent,
                              menuOrId, instance, this);
  return window_ != nullptr;
}

LRESULT ControlWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(window_, message, wParam, lParam);
}

bool ControlWindow::PaintWholeBox(UINT message, LRESULT& result) {
  if (message == WM_ERASEBKGND) {
    result = 1;
    return true;
  }
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(window_, &ps);
  Paint(dc);
  ::EndPaint(window_, &ps);
  result = 0;
  return true;
}

ControlWindow::Mouse ControlWindow::TrackClick(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      pressed_ = true;
      ::SetCapture(window_);
      return Mouse::None;
    case WM_LBUTTONDBLCLK:
      pressed_ = false;  // its release ends no click
      return Mouse::DoubleClick;
    case WM_LBUTTONUP: {
      // A release with no press on this window, such as after the capture was lost, ends no click.
      if (!pressed_) return Mouse::None;
      pressed_ = false;
      if (::GetCapture() == window_) ::ReleaseCapture();
      RECT client{};
      ::GetClientRect(window_, &client);
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Capture keeps the release coming here even off the window; only a release inside the
      // client box counts, so dragging off cancels the click.
      return ::PtInRect(&client, at) ? Mouse::Click : Mouse::None;
    }
    case WM_CAPTURECHANGED:
      // lParam names the window gaining the capture; only when it is another window is the press
      // cancelled.
      if (reinterpret_cast<HWND>(lParam) != window_) pressed_ = false;
      return Mouse::None;
    default:
      return Mouse::None;
  }
}

void ControlWindow::NotifyParent(Mouse what) const {
  if (what == Mouse::None) return;
  const int id = ::GetDlgCtrlID(window_);
  const WORD code = what == Mouse::Click ? STN_CLICKED : STN_DBLCLK;
  ::SendMessageA(::GetParent(window_), WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(window_));
}

LRESULT CALLBACK ControlWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    auto* self = static_cast<ControlWindow*>(create->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  // Messages that come before WM_NCCREATE find the slot still zero and go straight to
  // DefWindowProcA.
  auto* self = reinterpret_cast<ControlWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcA(window, message, wParam, lParam);
  // The slot is cleared before the last OnMessage, so nothing sent from it re-enters the object;
  // window_ is nulled only afterwards, so OnMessage can still use it.
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    LRESULT result = self->OnMessage(message, wParam, lParam);
    self->window_ = nullptr;
    return result;
  }
  return self->OnMessage(message, wParam, lParam);
}

}  // namespace tips_window::win32
