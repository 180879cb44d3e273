// A window of one of the program's own classes, whose messages go to a C++ object.
#pragma once

#include <windows.h>

namespace tips_window::win32 {

class ControlWindow {
 public:
  ControlWindow() = default;
  virtual ~ControlWindow();
  ControlWindow(const ControlWindow&) = delete;
  ControlWindow& operator=(const ControlWindow&) = delete;

  HWND window() const { return window_; }

 protected:
  // Registers `className` on first use and creates the window; false when either fails.
  bool Create(const char* className, DWORD exStyle, DWORD style, const char* text,
              const RECT& place, HWND parent, HMENU menuOrId);
  // The same with a left, top, width and height (x may be CW_USEDEFAULT).
  bool Create(const char* className, DWORD exStyle, DWORD style, const char* text, int x, int y,
              int width, int height, HWND parent, HMENU menuOrId);
  // Messages of the window; the default is DefWindowProcA.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // For a window that paints all of its box itself: the background is never erased (no flicker)
  // and WM_PAINT calls Paint. True when `message` was one of the two; `result` is then its answer.
  bool PaintWholeBox(UINT message, LRESULT& result);
  virtual void Paint(HDC) const {}

  enum class Mouse { None, Click, DoubleClick };
  // A click as a button makes it: the left button goes down on the window and comes up over it.
  // The second press of a double-click (a class with CS_DBLCLKS gets it as WM_LBUTTONDBLCLK) is a
  // double-click and starts no click. Other messages pass through untouched.
  Mouse TrackClick(UINT message, LPARAM lParam);
  // Tells the parent, as a static control with SS_NOTIFY does: WM_COMMAND with STN_CLICKED or
  // STN_DBLCLK; nothing for Mouse::None.
  void NotifyParent(Mouse what) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;  // a child is destroyed with its parent; a top-level window by its owner
  bool pressed_ = false;
};

}  // namespace tips_window::win32
