// The application object of the uninstaller: its own window (the taskbar entry, which carries the
// application title and owns the main window), the message pump and the message loop.
#pragma once

#include <windows.h>

#include <string>

#include "common/win32/scoped_win.h"

namespace uninstaller::win32 {

using common::win32::ScopedWindow;

class Application {
 public:
  // Creates the application window (not yet shown) with `title`.
  Application(HINSTANCE instance, const std::string& title);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  HWND handle() const { return window_.get(); }

  // Handles every pending message, then returns. A quit request ends the loop of Run later; the
  // messages after it are still handled, so the windows stay responsive until then.
  void ProcessMessages();
  // Asks the message loop to end (the main window was closed).
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Shows the application window and `mainWindow`, then handles messages until Terminate.
  void Run(HWND mainWindow);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  ScopedWindow window_;
  HWND mainWindow_ = nullptr;
  bool terminated_ = false;
};

}  // namespace uninstaller::win32
