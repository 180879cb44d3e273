/*
 * Hosts a web-browser control inside an ATL host window and drives it through IDispatch.
 * AxHostLibrary loads atl.dll, runs AtlAxWinInit and keeps AtlAxGetControl. BrowserPaneHost then
 * creates the host window, fetches its control and keeps the control's IDispatch. Navigate, Stop
 * and put_Silent each invoke one dispatch id on it, and they return E_POINTER when any earlier
 * step failed.
 */
#include "browser_pane.h"

#include <oleauto.h>

namespace tips_window::win32 {

using common::win32::ScopedBstr;

namespace {

// The host window class that atl.dll registers; its window text names the control to create.
constexpr char kHostClass[] = "AtlAxWin";
constexpr char kBrowserProgId[] = "Shell.Explorer.2";

HRESULT InvokeMethod(IDispatch* object, DISPID member, VARIANTARG* args, UINT count) {
  // No named arguments are passed, since a plain method call needs none.
  DISPPARAMS params{args, nullptr, count, 0};
  return object->Invoke(member, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                        nullptr, nullptr);
}

}  // namespace

AxHostLibrary::AxHostLibrary() : atl_(::LoadLibraryA("atl.dll")) {
  if (!atl_.valid()) return;
  using InitFn = BOOL(WINAPI*)();
  auto init = reinterpret_cast<InitFn>(
      reinterpret_cast<void*>(::GetProcAddress(atl_.get(), "AtlAxWinInit")));
  auto get = reinterpret_cast<GetControlFn>(
      reinterpret_cast<void*>(::GetProcAddress(atl_.get(), "AtlAxGetControl")));
  // get_control_ is set only when both entries exist and initialisation succeeded, so GetControl's
  // E_FAIL covers every setup failure.
  if (init && get && init()) get_control_ = get;
}

HRESULT AxHostLibrary::GetControl(HWND host, IUnknown** control) const {
  if (!get_control_) return E_FAIL;
  return get_control_(host, control);
}

BrowserPaneHost::BrowserPaneHost(const AxHostLibrary& host, HWND parent, int id,
                                 const RECT& place) {
  if (!host.valid()) return;
  window_ = ::CreateWindowExA(
      0, kHostClass, kBrowserProgId, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP,
      place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
  if (!window_) return;
  ComPtr<IUnknown> control;
  // A failure here leaves browser_ empty, which the calls below report as E_POINTER.
  if (FAILED(host.GetControl(window_, control.put())) || !control) return;
  control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(browser_.put()));
}

HResult BrowserPaneHost::Navigate(const std::u16string& address) {
  if (!browser_) return E_POINTER;
  // The BSTR is built with an explicit length, so the address need not be NUL-terminated. text
  // owns it and frees it after Invoke returns, while the variant only borrows it.
  ScopedBstr text(::SysAllocStringLen(reinterpret_cast<const OLECHAR*>(address.data()),
                                      static_cast<UINT>(address.size())));
  if (!text.valid()) return E_OUTOFMEMORY;
  VARIANTARG arg;
  ::VariantInit(&arg);
  arg.vt = VT_BSTR;
  arg.bstrVal = text.get();
  return InvokeMethod(browser_.get(), kDispidNavigate, &arg, 1);
}

HResult BrowserPaneHost::Stop() {
  if (!browser_) return E_POINTER;
  return InvokeMethod(browser_.get(), kDispidStop, nullptr, 0);
}

HResult BrowserPaneHost::put_Silent(bool silent) {
  if (!browser_) return E_POINTER;
  VARIANTARG arg;
  ::VariantInit(&arg);
  arg.vt = VT_BOOL;
  arg.boolVal = silent ? VARIANT_TRUE : VARIANT_FALSE;
  // A property write needs the single named argument DISPID_PROPERTYPUT; Invoke does not accept a
  // DISPATCH_PROPERTYPUT without it.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  return browser_->Invoke(kDispidSilent, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                          &params, nullptr, nullptr, nullptr);
}

}  // namespace tips_window::win32
