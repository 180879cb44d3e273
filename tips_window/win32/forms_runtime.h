// The forms runtime: builds the window and its controls from the window description, raises the
// bound events on the form's handlers and runs the message loop. An error that leaves a handler is
// reported in a message box and ends the program.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "browser_pane.h"
#include "common/win32/scoped_win.h"
#include "command_button.h"
#include "dunvello_form.h"
#include "form_window.h"
#include "label_control.h"
#include "picture_control.h"
#include "tab_strip.h"
#include "window_description.h"
#include "window_timer.h"

namespace tips_window::win32 {

using common::win32::ScopedIcon;

class FormsRuntime {
 public:
  explicit FormsRuntime(const WindowDescription& description);
  ~FormsRuntime();
  FormsRuntime(const FormsRuntime&) = delete;
  FormsRuntime& operator=(const FormsRuntime&) = delete;

  // Builds the window, hidden, and every control at its stored place; the timer starts here.
  // On failure `failure` says what could not be made.
  bool Build(std::string& failure);

  // The controls the handlers reach; null when the description has no such control.
  BrowserPane* Pane(std::string_view name) const;
  TimerControl* Timer(std::string_view name) const;

  // Runs the Load event, shows the window and runs the message loop until the window is closed
  // (exit code 0) or an error has ended the program (exit code 1).
  int Run(DunvelloForm& form);

  // Reports `text` in a message box with the window's name as caption and ends the program: no
  // further event is raised, and the message loop ends.
  void Fail(const std::string& text);

  HWND window() const { return form_.window(); }

 private:
  struct Built {
    const ControlDescription* description = nullptr;
    HWND window = nullptr;
  };

  bool BuildControl(std::size_t index, std::string& failure);
  HWND ContainerOf(const ControlDescription& control) const;
  void ArrangeStacking() const;
  int ActiveTab() const;
  // The control whose window, or a window inside it, has the keyboard focus.
  std::optional<std::size_t> ControlWithFocus() const;
  // Focuses the stop that Tab (or Shift+Tab) reaches from `from`; from none: the first (last).
  void FocusTabStop(std::optional<std::size_t> from, bool backwards) const;
  // Deactivated: remembers the control with the focus. Activated (and not an icon): gives the
  // focus back.
  void OnActivate(bool active, bool minimized);
  // Minimizing deactivates the window on Windows, but not always under Wine: remember here too.
  void RememberFocus();
  void GiveFocusBack() const;
  // Moves the focus for Tab and Shift+Tab; false for every other message, and for a Tab that the
  // control with the focus wants itself.
  bool OnTabKey(const MSG& message) const;
  // Enter on a push button with the focus clicks it, as in a dialog; false for every other message.
  bool OnReturnKey(const MSG& message) const;
  void Raise(std::string_view control, std::string_view event);
  void OnControlEvent(int controlId, std::string_view event);
  void OnTimer(UINT_PTR timerId);

  const WindowDescription& description_;
  AxHostLibrary axHost_;  // first in, last out: the panes' windows need it while they exist
  FormWindow form_;
  std::unique_ptr<TabStrip> tabStrip_;
  std::vector<Built> built_;  // one per control of the description, in its order
  std::vector<std::unique_ptr<LabelControl>> labels_;
  std::vector<std::unique_ptr<PictureControl>> pictures_;
  std::vector<std::unique_ptr<CommandButton>> buttons_;
  std::map<std::string, std::unique_ptr<BrowserPaneHost>, std::less<>> panes_;
  std::map<std::string, std::unique_ptr<WindowTimer>, std::less<>> timers_;
  int dpi_ = kDesignDpi;  // the one scale of places and fonts: the screen's, read once
  ScopedIcon icon_;
  ScopedIcon smallIcon_;
  std::optional<std::size_t> focusBeforeDeactivation_;
  DunvelloForm* handlers_ = nullptr;
  bool ended_ = false;
  int exitCode_ = 0;
};

}  // namespace tips_window::win32
