// The tab strip: a container of the controls of its tabs, with a band of headers along its top.
// Choosing a header moves the controls listed for the old tab out of sight and those of the new
// tab back; it tells nobody, so no program code runs.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "common/win32/scoped_win.h"
#include "control_window.h"
#include "tab_strip_config.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

class TabStrip : public ControlWindow {
 public:
  // Its fonts, headers and moves are scaled for `dpi`, as the window's places are.
  bool Create(HWND parent, int id, const RECT& place, const TabStripConfig& config, int dpi);

  // A control on one of the tabs, by designer name: the windows that a change of tab moves. One
  // that takes the focus is a tab stop only while its tab shows, so that no walk of the Tab key
  // reaches it off the screen.
  void AddTabControl(const std::string& name, HWND control, bool takesFocus);

  int activeTab() const { return config_.activeTab; }
  // Makes `tab` the active tab (as a click on its header does); nothing happens for the active
  // tab or a number that is no tab.
  void SelectTab(int tab);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Paint(HDC dc) const override;  // the strip's background, then every header

 private:
  int StripWidth() const;
  RECT HeaderRect(int tab) const;
  int HeaderAt(POINT at) const;  // -1 outside the headers
  void MoveControl(const std::string& name, int dxPixels) const;
  void PaintHeader(HDC dc, int tab) const;

  TabStripConfig config_;
  int dpi_ = kDesignDpi;
  struct TabControl {
    HWND window = nullptr;
    bool takesFocus = false;
  };
  std::map<std::string, TabControl> controls_;
  ScopedGdiObject activeFont_;
  ScopedGdiObject inactiveFont_;
  ScopedGdiObject background_;
};

}  // namespace tips_window::win32
