/*
 * Draws a band of tab headers along the top of the strip and switches tabs by sliding registered
 * child controls sideways. Create stores the configuration and dpi and builds the two header fonts
 * and the background brush; controls are then registered by designer name with AddTabControl. A
 * header click or a left or right arrow key calls SelectTab, which moves the listed controls,
 * updates activeTab, resets the tab stops and repaints the header band. Header boxes are
 * recomputed from the strip's current client width on each call. WM_COMMAND from the children is
 * passed on to the parent window.
 */
#include "tab_strip.h"

#include <windowsx.h>

#include "gdi.h"

namespace tips_window::win32 {

namespace {

constexpr char kClassName[] = "DunvelloTabStrip";
// GDI colours are 8-bit but TRIVERTEX channels are 16-bit, so each channel is shifted up; for
// example, 0xC0 becomes 0xC000.
TRIVERTEX Vertex(LONG x, LONG y, COLORREF colour) {
  TRIVERTEX v{};
  v.x = x;
  v.y = y;
  v.Red = static_cast<COLOR16>(GetRValue(colour) << 8);
  v.Green = static_cast<COLOR16>(GetGValue(colour) << 8);
  v.Blue = static_cast<COLOR16>(GetBValue(colour) << 8);
  return v;
}

// A top-to-bottom blend from `start` to `end` over `box`.
void FillBlend(HDC dc, const RECT& box, COLORREF start, COLORREF end) {
  // Vertex 0 is the top-left corner, with the start colour, and vertex 1 is the bottom-right
  // corner, with the end colour.
  TRIVERTEX corners[2] = {Vertex(box.left, box.top, start), Vertex(box.right, box.bottom, end)};
  GRADIENT_RECT span{0, 1};
  ::GradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
}

}  // namespace

bool TabStrip::Create(HWND parent, int id, const RECT& place, const TabStripConfig& config,
                      int dpi) {
  // config_ and dpi_ are stored first because the fonts, and later every header box and move, read
  // them.
  config_ = config;
  dpi_ = dpi;
  activeFont_ = CreateFontFor(config_.activeTabFont, dpi_);
  inactiveFont_ = CreateFontFor(config_.inactiveTabFont, dpi_);
  background_ = CreateSolidBrushFor(config_.tabStripBackColor);
  // WS_EX_CONTROLPARENT lets dialog navigation step into the strip's children, and WS_CLIPCHILDREN
  // keeps the strip's fill from painting over them.
  return ControlWindow::Create(
      kClassName, WS_EX_CONTROLPARENT,
      WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | WS_CLIPCHILDREN, "", place, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
}

namespace {

// Rewrites the style bit directly; with on false, only WS_TABSTOP is cleared and the other style
// bits are kept.
void SetTabStop(HWND window, bool on) {
  const LONG_PTR style = ::GetWindowLongPtrA(window, GWL_STYLE);
  ::SetWindowLongPtrA(window, GWL_STYLE, on ? style | WS_TABSTOP : style & ~WS_TABSTOP);
}

}  // namespace

void TabStrip::AddTabControl(const std::string& name, HWND control, bool takesFocus) {
  // Adding a name again replaces the earlier window for that name.
  controls_[name] = TabControl{control, takesFocus};
  // Set at registration so that a control on a hidden tab is not a tab stop before any tab change
  // happens.
  if (takesFocus) SetTabStop(control, ShownWithActiveTab(config_, name));
}

int TabStrip::StripWidth() const {
  RECT client{};
  ::GetClientRect(window(), &client);
  return client.right - client.left;
}

RECT TabStrip::HeaderRect(int tab) const {
  // Geometry depends on the current client width, the tab count, the active tab and the dpi, so a
  // header's box can change whenever any of these change.
  const Rect box = TabHeaderBox(StripWidth(), static_cast<int>(config_.tabs.size()), tab,
                                config_.activeTab, dpi_);
  return RECT{box.left, box.top, box.left + box.width, box.top + box.height};
}

int TabStrip::HeaderAt(POINT at) const {
  return TabHeaderAt(StripWidth(), static_cast<int>(config_.tabs.size()), config_.activeTab, at.x,
                     at.y, dpi_);
}

// A name that was never registered is ignored.
void TabStrip::MoveControl(const std::string& name, int dxPixels) const {
  auto found = controls_.find(name);
  if (found == controls_.end()) return;
  const HWND control = found->second.window;
  RECT place{};
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, window(), reinterpret_cast<POINT*>(&place), 2);
  ::SetWindowPos(control, nullptr, place.left + dxPixels, place.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TabStrip::SelectTab(int tab) {
  const int from = config_.activeTab;
  // For example, with five tabs, VK_LEFT on tab 0 asks for tab -1 and VK_RIGHT on tab 4 asks for
  // tab 5; both return here without any change.
  if (tab == from || tab < 0 || tab >= static_cast<int>(config_.tabs.size())) return;
  // The moves are computed from the old and new tab numbers before activeTab changes.
  for (const ControlMove& move : TabChangeMoves(config_, from, tab)) {
    MoveControl(move.control, TwipsToPixels(move.dxTwips, dpi_));
  }
  // Updated before the tab stops are reset, because ShownWithActiveTab reads config_.activeTab.
  config_.activeTab = tab;
  for (const auto& [name, control] : controls_) {
    if (control.takesFocus) SetTabStop(control.window, ShownWithActiveTab(config_, name));
  }
  RECT band{};
  ::GetClientRect(window(), &band);
  // Only the header band is invalidated; the moved controls repaint themselves.
  band.bottom = TabHeaderBandHeight(dpi_);
  ::InvalidateRect(window(), &band, TRUE);
}

void TabStrip::PaintHeader(HDC dc, int tab) const {
  const bool active = tab == config_.activeTab;
  RECT header = HeaderRect(tab);
  FillBlend(
      dc, header,
      ToColorRef(active ? config_.activeTabBackStartColor : config_.inactiveTabBackStartColor),
      ToColorRef(active ? config_.activeTabBackEndColor : config_.inactiveTabBackEndColor));
  // The active header uses its own font and colours; every other header uses the inactive set.
  HGDIOBJ previous = ::SelectObject(dc, active ? activeFont_.get() : inactiveFont_.get());
  ::SetTextColor(dc,
                 ToColorRef(active ? config_.activeTabForeColor : config_.inactiveTabForeColor));
  ::SetBkMode(dc, TRANSPARENT);
  const std::string& caption = config_.tabs[tab].caption;
  ::DrawTextA(dc, caption.c_str(), static_cast<int>(caption.size()), &header,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  ::SelectObject(dc, previous);
  // The focus rectangle sits 3 pixels inside the active header, and only while the strip has the
  // focus.
  if (active && ::GetFocus() == window()) {
    ::InflateRect(&header, -3, -3);
    ::DrawFocusRect(dc, &header);
  }
}

void TabStrip::Paint(HDC dc) const {
  RECT client{};
  ::GetClientRect(window(), &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(background_.get()));
  // Headers are drawn after the background fill, in tab order, so a later header draws over any
  // overlap with an earlier one.
  for (int tab = 0; tab < static_cast<int>(config_.tabs.size()); ++tab) PaintHeader(dc, tab);
}

LRESULT TabStrip::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT painted = 0;
  if (PaintWholeBox(message, painted)) return painted;
  switch (message) {
    case WM_LBUTTONDOWN: {
      const int tab = HeaderAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      // A click outside every header falls through to the base handler and leaves the focus
      // unchanged.
      if (tab < 0) break;
      ::SetFocus(window());
      SelectTab(tab);
      return 0;
    }
    case WM_GETDLGCODE:
      // Asking for the arrow keys keeps the dialog manager from using them to move the focus, so
      // they reach WM_KEYDOWN.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      if (wParam == VK_LEFT) SelectTab(config_.activeTab - 1);
      if (wParam == VK_RIGHT) SelectTab(config_.activeTab + 1);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      RECT band{};
      ::GetClientRect(window(), &band);
      // The focus rectangle lives in the header band, so a change of focus repaints only that
      // band.
      band.bottom = TabHeaderBandHeight(dpi_);
      ::InvalidateRect(window(), &band, TRUE);
      break;
    }
    case WM_COMMAND:
      // The controls on the tabs are the window's controls: their notifications go to the window.
      return ::SendMessageA(::GetParent(window()), WM_COMMAND, wParam, lParam);
    default:
      break;
  }
  return ControlWindow::OnMessage(message, wParam, lParam);
}

}  // namespace tips_window::win32
