/*
 * Builds the form window and one child per control of the description, maps child and timer
 * identifiers back to control indexes, and raises each bound event on the handlers object through
 * Raise. Build must run before Run: it creates the hidden window, the tab strip first, then the
 * other controls. Run raises Load, shows the window and pumps messages, handling Tab and Enter
 * before the dialog manager. Focus is remembered on deactivation or minimizing and restored on
 * activation; after Fail, Raise does nothing.
 */
#include "forms_runtime.h"

#include <algorithm>
#include <exception>

#include "event_bindings.h"
#include "focus_order.h"
#include "gdi.h"
#include "tab_strip_config.h"

namespace tips_window::win32 {

namespace {

// Child window and timer identifiers: the control's index in the description above this base,
// clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstControlId = 100;

// Rect holds left, top, width and height, RECT holds right and bottom: {10, 20, 30, 40} becomes
// {10, 20, 40, 60}.
RECT ToRect(const Rect& p) { return RECT{p.left, p.top, p.left + p.width, p.top + p.height}; }

// The icon resource at the size the system metrics give for that pair; null when the resource
// cannot be loaded.
HICON LoadIconSized(const std::string& name, int metricX, int metricY) {
  return static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), name.c_str(), IMAGE_ICON,
                                         ::GetSystemMetrics(metricX), ::GetSystemMetrics(metricY),
                                         0));
}

}  // namespace

FormsRuntime::FormsRuntime(const WindowDescription& description) : description_(description) {}

FormsRuntime::~FormsRuntime() {
  // Destroying the form here destroys its children while every member, axHost_ and the control
  // objects among them, still exists.
  if (form_.window()) ::DestroyWindow(form_.window());
}

HWND FormsRuntime::ContainerOf(const ControlDescription& control) const {
  // A control on the tab strip asked for before the strip exists gets null, which BuildControl
  // reports; Build makes the strip first for that reason.
  if (control.container == Container::XTab1) return tabStrip_ ? tabStrip_->window() : nullptr;
  return form_.window();
}

bool FormsRuntime::Build(std::string& failure) {
  const WindowSettings& settings = description_.window;
  icon_.reset(LoadIconSized(settings.icon, SM_CXICON, SM_CYICON));
  smallIcon_.reset(LoadIconSized(settings.icon, SM_CXSMICON, SM_CYSMICON));
  // Every callback captures `this`, so the runtime must outlive the form window; the destructor
  // destroys the window for that reason.
  form_.onClick = [this](int id) { OnControlEvent(id, kEventClick); };
  form_.onDoubleClick = [this](int id) { OnControlEvent(id, kEventDblClick); };
  form_.onTimer = [this](UINT_PTR id) { OnTimer(id); };
  form_.onActivate = [this](bool active, bool minimized) { OnActivate(active, minimized); };
  form_.onMinimized = [this] { RememberFocus(); };
  form_.onFocus = [this] { GiveFocusBack(); };
  dpi_ = ScreenDpiY();
  const SIZE client{TwipsToPixels(settings.clientWidthTwips, dpi_),
                    TwipsToPixels(settings.clientHeightTwips, dpi_)};
  if (!form_.Create(settings.caption, client, settings.backColour, icon_.get(), smallIcon_.get())) {
    failure = "the window " + settings.name + " could not be created";
    return false;
  }

  // The tab strip first: it is the container of the controls on its tabs.
  const auto& controls = description_.controls;
  // Sized before any control is made, so every index is valid at once; entries not built keep a
  // null description and window, which the event and focus lookups skip.
  built_.assign(controls.size(), Built{});
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind == ControlKind::TabStrip && !BuildControl(i, failure)) return false;
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::TabStrip && !BuildControl(i, failure)) return false;
  }
  // Stacking is set only once every window exists, because each move to HWND_BOTTOM is relative to
  // the siblings already there.
  ArrangeStacking();
  return true;
}

bool FormsRuntime::BuildControl(std::size_t index, std::string& failure) {
  const ControlDescription& c = description_.controls[index];
  // Index 0 gets 100 and index 3 gets 103; OnControlEvent and OnTimer subtract the same base to
  // find the control again.
  const int id = kFirstControlId + static_cast<int>(index);
  built_[index].description = &c;
  HWND parent = ContainerOf(c);
  if (!parent) {
    failure = c.name + " has no container";
    return false;
  }
  const RECT place = ToRect(PixelPlace(c, dpi_));
  HWND made = nullptr;

  switch (c.kind) {
    case ControlKind::Timer: {
      // The timer is tied to the form window with the control id, so its ticks reach OnTimer,
      // which maps that id back to this index.
      auto timer = std::make_unique<WindowTimer>(form_.window(), id, c.timerIntervalMs);
      if (c.timerEnabled && Failed(timer->put_Enabled(true))) {
        failure = "the timer " + c.name + " could not be started";
        return false;
      }
      timers_[c.name] = std::move(timer);
      // Returns before a window is recorded: a timer's entry keeps a null window, which stacking
      // and focus skip.
      return true;
    }
    case ControlKind::TabStrip: {
      tabStrip_ = std::make_unique<TabStrip>();
      const TabStripConfig config = ReadTabStripConfig(description_.tabStripBag);
      if (!tabStrip_->Create(parent, id, place, config, dpi_)) {
        failure = "the tab strip " + c.name + " could not be created";
        return false;
      }
      made = tabStrip_->window();
      break;
    }
    case ControlKind::BrowserPane: {
      auto pane = std::make_unique<BrowserPaneHost>(axHost_, parent, id, place);
      if (!pane->valid()) {
        failure = "the web-browser control " + c.name + " could not be created";
        return false;
      }
      made = pane->window();
      panes_[c.name] = std::move(pane);
      break;
    }
    case ControlKind::Picture: {
      auto picture = std::make_unique<PictureControl>();
      // Only the top-left corner of the place is passed; the stored width and height are not used
      // for a picture.
      if (!picture->Create(parent, id, POINT{place.left, place.top}, c.picture.c_str())) {
        failure = "the picture " + c.name + " (" + c.picture + ") could not be shown";
        return false;
      }
      made = picture->window();
      pictures_.push_back(std::move(picture));
      break;
    }
    case ControlKind::Label: {
      const LabelStyle& style = description_.labelStyle;
      LabelLook look;
      look.caption = c.caption;
      // Each property the control leaves unset falls back: font and back colour to the window's,
      // fore colour to the system button-text colour.
      look.font = c.font.value_or(description_.window.font);
      look.foreColour = c.foreColour.value_or(Colour::FromSystem(kSysColorButtonText));
      look.backColour = c.backColour.value_or(description_.window.backColour);
      look.centred = c.alignment == Alignment::Centre;
      look.wordWrap = style.wordWrap;
      look.useMnemonic = style.useMnemonic;
      auto label = std::make_unique<LabelControl>();
      if (!label->Create(parent, id, place, look, dpi_)) {
        failure = "the label " + c.name + " could not be created";
        return false;
      }
      made = label->window();
      labels_.push_back(std::move(label));
      break;
    }
    case ControlKind::CommandButton: {
      auto button = std::make_unique<CommandButton>();
      if (!button->Create(parent, id, place, c.caption, c.font.value_or(description_.window.font),
                          dpi_)) {
        failure = "the button " + c.name + " could not be created";
        return false;
      }
      made = button->window();
      buttons_.push_back(std::move(button));
      break;
    }
  }

  built_[index].window = made;
  if (c.container == Container::XTab1) {
    // Controls on the strip are handed to it by name, with whether they take the focus.
    tabStrip_->AddTabControl(c.name, made, TakesFocus(c));
  }
  return true;
}

// Where windows overlap (WebBrowser1 over the strip's corner) the one stacked higher shows.
void FormsRuntime::ArrangeStacking() const {
  // Each window goes to the bottom in turn, so the first in StackingOrder ends on top: for A, B, C
  // the stack is A over B over C.
  for (std::size_t index : StackingOrder(description_)) {
    if (HWND window = built_[index].window) {
      ::SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

int FormsRuntime::ActiveTab() const { return tabStrip_ ? tabStrip_->activeTab() : kNoTab; }

std::optional<std::size_t> FormsRuntime::ControlWithFocus() const {
  // Walks up from the focused window, so a focused window inside a control still finds that
  // control; reaching the form, or no focus at all, gives none.
  for (HWND w = ::GetFocus(); w && w != form_.window(); w = ::GetParent(w)) {
    for (std::size_t i = 0; i < built_.size(); ++i) {
      if (built_[i].window == w) return i;
    }
  }
  return std::nullopt;
}

void FormsRuntime::FocusTabStop(std::optional<std::size_t> from, bool backwards) const {
  const auto next = NextTabStop(description_, from, ActiveTab(), backwards);
  // No next stop, or a stop without a window, leaves the focus where it is.
  if (next && built_[*next].window) ::SetFocus(built_[*next].window);
}

void FormsRuntime::OnActivate(bool active, bool minimized) {
  if (!active) {
    RememberFocus();
    return;
  }
  if (!minimized) GiveFocusBack();
}

void FormsRuntime::RememberFocus() {
  // Deactivation comes before the focus leaves: it is still where the user left it.
  if (const auto focused = ControlWithFocus()) focusBeforeDeactivation_ = focused;
}

void FormsRuntime::GiveFocusBack() const {
  const auto to = FocusOnActivation(description_, focusBeforeDeactivation_, ActiveTab());
  if (to && built_[*to].window) ::SetFocus(built_[*to].window);
}

bool FormsRuntime::OnTabKey(const MSG& message) const {
  // The dialog manager would never stop on the strip, which holds controls of its own, and would
  // go on into the controls of hidden tabs: Tab is ours.
  if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
  // Only a Tab aimed at the form or one of its children; windows outside it keep their usual
  // handling.
  if (message.hwnd != form_.window() && !::IsChild(form_.window(), message.hwnd)) return false;
  // Asks the control as the dialog manager would, passing the key and the message itself.
  const LRESULT wants = ::SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                       reinterpret_cast<LPARAM>(&message));
  if (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
  // A negative GetKeyState value, the high bit set, means Shift is down.
  FocusTabStop(ControlWithFocus(), ::GetKeyState(VK_SHIFT) < 0);
  return true;
}

bool FormsRuntime::OnReturnKey(const MSG& message) const {
  // The dialog manager sends Enter to the default button only, and a window that is no dialog has
  // none: the button with the focus is the one Enter chooses.
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN) return false;
  // Unlike Tab, Enter on the form itself is left alone: only a child can be a push button.
  if (!::IsChild(form_.window(), message.hwnd)) return false;
  const LRESULT code = ::SendMessageA(message.hwnd, WM_GETDLGCODE, message.wParam,
                                      reinterpret_cast<LPARAM>(&message));
  // Only push buttons answer with one of these two codes; any other control gets Enter as usual.
  if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  ::SendMessageA(message.hwnd, BM_CLICK, 0, 0);
  return true;
}

BrowserPane* FormsRuntime::Pane(std::string_view name) const {
  // The transparent comparator lets a string_view look up the map without building a string.
  auto found = panes_.find(name);
  return found == panes_.end() ? nullptr : found->second.get();
}

TimerControl* FormsRuntime::Timer(std::string_view name) const {
  auto found = timers_.find(name);
  return found == timers_.end() ? nullptr : found->second.get();
}

void FormsRuntime::Raise(std::string_view control, std::string_view event) {
  // After Fail, or outside Run, every event is dropped.
  if (ended_ || !handlers_) return;
  const EventBinding* binding = FindBinding(control, event);
  if (!binding || !binding->handler) return;
  // Handlers trap nothing; whatever leaves one is fatal.
  try {
    (handlers_->*(binding->handler))();
  } catch (const std::exception& e) {
    // The message names the handler and, for a std::exception, adds its text; Fail then ends the
    // program so no later event is raised.
    Fail("Run-time error in " + binding->handlerName + ":\n\n" + e.what());
  } catch (...) {
    Fail("Run-time error in " + binding->handlerName + ".");
  }
}

void FormsRuntime::OnControlEvent(int controlId, std::string_view event) {
  const int index = controlId - kFirstControlId;
  // An id below 100 or past the last control gives no event; id 103 names control 3.
  if (index < 0 || index >= static_cast<int>(built_.size()) || !built_[index].description) return;
  Raise(built_[index].description->name, event);
}

void FormsRuntime::OnTimer(UINT_PTR timerId) {
  const auto index = static_cast<std::size_t>(timerId - kFirstControlId);
  // The subtraction is unsigned, so an id below the base would wrap to a huge index; the first
  // test rejects it.
  if (timerId < kFirstControlId || index >= built_.size() || !built_[index].description) return;
  Raise(built_[index].description->name, kEventTimer);
}

void FormsRuntime::Fail(const std::string& text) {
  // Only the first failure is reported; a later call, such as one from a handler run during the
  // message box, returns at once.
  if (ended_) return;
  ended_ = true;
  exitCode_ = 1;
  // The timers stop before the box appears, so no tick arrives while it waits.
  for (auto& timer : timers_) timer.second->put_Enabled(false);
  ::MessageBoxA(form_.window(), text.c_str(), description_.window.name.c_str(),
                MB_OK | MB_ICONERROR);
  ::PostQuitMessage(exitCode_);
}

int FormsRuntime::Run(DunvelloForm& form) {
  handlers_ = &form;
  // Load runs before the window is shown; when it fails the window stays hidden and the loop only
  // waits for the quit Fail posted.
  Raise(description_.window.name, kEventLoad);
  if (!ended_) {
    ::ShowWindow(form_.window(), SW_SHOWNORMAL);
    ::UpdateWindow(form_.window());
    FocusTabStop(std::nullopt, false);
  }
  MSG message{};
  // GetMessageA returns 0 for WM_QUIT and -1 on error; both end the loop.
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Tab and Enter are tried first because IsDialogMessageA would otherwise consume them with
    // dialog rules.
    if (OnTabKey(message) || OnReturnKey(message) || ::IsDialogMessageA(form_.window(), &message)) {
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  handlers_ = nullptr;
  // WM_QUIT carries the code given to PostQuitMessage, 0 from WM_DESTROY; after a failure
  // exitCode_, 1, is returned instead.
  return ended_ ? exitCode_ : static_cast<int>(message.wParam);
}

}  // namespace tips_window::win32
