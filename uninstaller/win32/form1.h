// The uninstaller's one window, Form1 of class TForm1, with its progress bar PB1.
#pragma once

#include <windows.h>

#include <functional>

#include "application.h"
#include "common/win32/scoped_win.h"

namespace uninstaller::win32 {

using common::win32::ScopedGdiObject;
using common::win32::ScopedWindow;

class Form1 {
 public:
  // Creates the window hidden, centred on the screen, with its progress bar at 0 of 0..100.
  // `onActivate` runs on the window's first activation only.
  Form1(HINSTANCE instance, Application& application, std::function<void()> onActivate);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  HWND handle() const { return window_.get(); }
  HWND progressBar() const { return progressBar_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  Application& application_;
  std::function<void()> onActivate_;
  bool activated_ = false;
  ScopedGdiObject font_;
  ScopedWindow window_;      // destroyed before the font it uses
  HWND progressBar_ = nullptr;  // a child: destroyed with the window
};

}  // namespace uninstaller::win32
