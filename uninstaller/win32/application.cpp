/*
 * Creates and runs the hidden owner window and the message loop that every other window depends
 * on. The constructor registers the class, creates a zero-size popup at the screen centre and only
 * then stores `this` in the window's user data. Run shows both windows and blocks in GetMessageA.
 * ProcessMessages drains the queue without blocking. Terminate sets the flag and posts a quit
 * message, so whichever loop is active notices and stops.
 */
#include "application.h"

namespace uninstaller::win32 {

namespace {

constexpr char kClassName[] = "TApplication";

}  // namespace

Application::Application(HINSTANCE instance, const std::string& title) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = ::LoadIconA(instance, "MAINICON");
  windowClass.lpszClassName = kClassName;
  ::RegisterClassA(&windowClass);
  // A window of no size: it only gives the program its taskbar entry and owns the main window.
  const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
  window_.reset(::CreateWindowExA(0, kClassName, title.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU |
                                      WS_MINIMIZEBOX,
                                  x, y, 0, 0, nullptr, nullptr, instance, nullptr));
  ::SetWindowLongPtrA(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void Application::ProcessMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A quit message is never dispatched: it only marks the loop as finished, and draining goes on
    // for the messages still queued.
    if (message.message == WM_QUIT) {
      terminated_ = true;
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

void Application::Terminate() {
  // Posting the quit message also wakes a GetMessageA that is blocked in Run, so the loop checks
  // the flag again.
  terminated_ = true;
  ::PostQuitMessage(0);
}

void Application::Run(HWND mainWindow) {
  mainWindow_ = mainWindow;
  ::SetWindowPos(window_.get(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::ShowWindow(mainWindow, SW_SHOWNORMAL);
  while (!terminated_) {
    MSG message;
    const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
    // GetMessageA returns 0 for WM_QUIT and -1 on error; either one ends the loop even if the flag
    // was not set.
    if (got == 0 || got == -1) break;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

LRESULT CALLBACK Application::WindowProc(HWND window, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  // Until the constructor's SetWindowLongPtrA runs, this is null, so messages sent during
  // CreateWindowExA go to the default handling.
  auto* self = reinterpret_cast<Application*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  // Closing the taskbar entry closes the main window; the application window would otherwise be
  // destroyed together with the main window it owns.
  if (message == WM_CLOSE && self != nullptr) {
    if (self->mainWindow_ != nullptr) ::SendMessageA(self->mainWindow_, WM_CLOSE, 0, 0);
    return 0;
  }
  return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace uninstaller::win32
