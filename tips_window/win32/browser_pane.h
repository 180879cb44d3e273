// The system's web-browser control in a child window, reached only by late-bound calls.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "common/win32/scoped_win.h"
#include "form_controls.h"

namespace tips_window::win32 {

using common::win32::ComPtr;
using common::win32::ScopedLibrary;

// The ActiveX host library, loaded once for every pane of the program.
class AxHostLibrary {
 public:
  // Loads "atl.dll" and registers its host window class; valid() is false when either fails.
  AxHostLibrary();
  bool valid() const { return get_control_ != nullptr; }
  // AtlAxGetControl: the control hosted in a host window.
  HRESULT GetControl(HWND host, IUnknown** control) const;

 private:
  using GetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);
  ScopedLibrary atl_;
  GetControlFn get_control_ = nullptr;
};

class BrowserPaneHost : public BrowserPane {
 public:
  BrowserPaneHost() = default;
  // A child window of parent at the given client pixels, hosting "Shell.Explorer.2".
  // The pane is empty (no window) when the control cannot be created.
  BrowserPaneHost(const AxHostLibrary& host, HWND parent, int id, const RECT& place);

  bool valid() const { return static_cast<bool>(browser_); }
  HWND window() const { return window_; }

  // IWebBrowser2 members by dispatch identifier; E_POINTER when the control could not be created.
  HResult Navigate(const std::u16string& address) override;
  HResult Stop() override;
  HResult put_Silent(bool silent) override;

 private:
  HWND window_ = nullptr;  // owned by its parent window, like every child control
  ComPtr<IDispatch> browser_;
};

}  // namespace tips_window::win32
