/*
 * Builds the main window: a fixed frame with a 344 by 46 client area, centred on the screen and
 * owned by the application window, holding one progress bar ranging from 0 to 100. The constructor
 * passes `this` as the creation parameter; WindowProc stores it at WM_NCCREATE and routes later
 * messages to Handle. Handle calls the activation callback once, on the first activation only, and
 * turns a close request into Application::Terminate instead of destroying the window.
 */
#include "form1.h"

#include <commctrl.h>

#include <utility>

namespace uninstaller::win32 {

namespace {

constexpr char kClassName[] = "TForm1";
constexpr char kCaption[] = "Uninstall";
constexpr int kClientWidth = 344;
constexpr int kClientHeight = 46;
// Fixed single border with the system menu and close box only: no sizing, minimise or maximise.
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;

constexpr char kFontFace[] = "MS Sans Serif";
// A negative height asks GDI for a character height of 11 logical units rather than a cell height.
constexpr int kFontHeight = -11;

constexpr int kProgressBarId = 1;
// The bar is 329 by 25 pixels at (8, 11), so its right edge at 337 stays inside the 344-pixel
// client width.
constexpr RECT kProgressBarBounds = {8, 11, 8 + 329, 11 + 25};  // left, top, right, bottom
constexpr int kProgressMin = 0;
constexpr int kProgressMax = 100;

}  // namespace

Form1::Form1(HINSTANCE instance, Application& application, std::function<void()> onActivate)
    : application_(application), onActivate_(std::move(onActivate)) {
  // The progress control's class must be registered before the CreateWindowExA call below can
  // create the bar.
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconA(instance, "MAINICON");
  windowClass.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  ::RegisterClassA(&windowClass);

  // AdjustWindowRectEx grows the rectangle by the caption and borders of kStyle, so width and
  // height are outer sizes and the client area stays exactly 344 by 46.
  RECT frame{0, 0, kClientWidth, kClientHeight};
  ::AdjustWindowRectEx(&frame, kStyle, FALSE, kExStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;

  font_.reset(::CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH | FF_DONTCARE, kFontFace));
  // `this` travels in lpCreateParams and is picked up at WM_NCCREATE. Because the application
  // window is the owner, this window stays above it.
  window_.reset(::CreateWindowExA(kExStyle, kClassName, kCaption, kStyle, left, top, width, height,
                                  application.handle(), nullptr, instance, this));
  ::SendMessageA(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);

  const RECT& bar = kProgressBarBounds;
  progressBar_ = ::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, bar.left, bar.top,
                                   bar.right - bar.left, bar.bottom - bar.top, window_.get(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kProgressBarId)),
                                   instance, nullptr);
  ::SendMessageA(progressBar_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  ::SendMessageA(progressBar_, PBM_SETRANGE32, kProgressMin, kProgressMax);
  ::SendMessageA(progressBar_, PBM_SETPOS, kProgressMin, 0);
}

LRESULT CALLBACK Form1::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE carries the CREATESTRUCTA. Any message that arrives before it finds no pointer
  // stored and gets the default handling.
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Form1*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcA(window, message, wParam, lParam);
  return self->Handle(window, message, wParam, lParam);
}

LRESULT Form1::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE: {
      // The default handling runs first, so activation and focus are complete before the callback
      // runs.
      const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
      // Only the first activation counts: a message box closing or a return from another program
      // activates the window again.
      if (LOWORD(wParam) != WA_INACTIVE && !activated_) {
        activated_ = true;
        if (onActivate_) onActivate_();
      }
      return result;
    }
    case WM_CLOSE:
      // The main window's close ends the message loop; the window itself stays until the end.
      application_.Terminate();
      // Returning without calling DefWindowProcA keeps the window from being destroyed; it stays
      // open until the loop ends.
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace uninstaller::win32
