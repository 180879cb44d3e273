// The main window as data: the window's settings, every control with its stored place, caption, font,
// colours, alignment, tab index and picture, and the tab strip's saved property bag. The forms
// runtime builds the real windows from this and nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "property_bag.h"
#include "units.h"

namespace tips_window {

enum class ControlKind { Timer, TabStrip, BrowserPane, Picture, Label, CommandButton };

// Where a control sits: on the window's client area, or on a tab of the tab strip `XTab1`, its place
// then measured from the strip's top-left corner.
enum class Container { Window, XTab1 };

enum class Alignment { Left, Centre };

constexpr int kNoTab = -1;
constexpr int kNoArrayIndex = -1;

struct ControlDescription {
  ControlKind kind = ControlKind::Label;
  std::string name;                  // designer name, e.g. "Image10"
  int arrayIndex = kNoArrayIndex;    // element of a control array (`Image2` is element 1)
  Container container = Container::Window;
  int tab = kNoTab;                  // 0 to 4 when the container is `XTab1`
  std::optional<Rect> place;         // twips as STORED: tabs 1 to 4 sit 75000 to the left; none for a timer
  std::string caption;               // Windows-1252 bytes; labels and the button only
  std::optional<Font> font;          // labels and the button
  std::optional<Colour> foreColour;  // labels and the button
  std::optional<Colour> backColour;  // labels and the button
  Alignment alignment = Alignment::Left;
  std::optional<int> tabIndex;       // none for pictures and the timer
  std::string picture;               // resource name of the JPEG, pictures only
  std::int32_t timerIntervalMs = 0;  // timer only
  bool timerEnabled = false;         // timer only
};

// Settings every label shares. Every label is also opaque, borderless and exactly its stored size:
// the runtime's labels know no other way.
struct LabelStyle {
  bool wordWrap = true;      // broken at word boundaries, cut off where taller than the box
  bool useMnemonic = false;  // "&" is drawn as it is
};

struct WindowSettings {
  std::string name;                  // "Dunvello"
  std::string caption;
  std::int32_t clientWidthTwips = 0;
  std::int32_t clientHeightTwips = 0;
  Colour backColour;
  Font font;                         // the default font; `Label1` uses it
  std::string icon;                  // resource name of the application icon
  // The frame (sizable, with every title-bar button) and the start position (Windows's choice) are
  // the runtime's only kind of window, so they are not settings.
};

struct WindowDescription {
  WindowSettings window;
  LabelStyle labelStyle;
  std::vector<ControlDescription> controls;  // in the order of the description
  PropertyBag tabStripBag;                   // the saved state of `XTab1`
};

// The one window of the program.
const WindowDescription& MainWindowDescription();

// Null when there is no control of that name.
const ControlDescription* FindControl(const WindowDescription& description, std::string_view name);

// The control's place in its container when its tab is active: the stored place, with the 75000-twip
// shift undone for a control of tabs 1 to 4. Twips.
Rect PlaceWhenShown(const ControlDescription& control);

// The control's place in pixels at `dpi`, where the runtime creates it. A control of tabs 1 to 4
// lies the off-tab shift's pixels to the left of its shown place, so that the tab strip, moving it
// by as many pixels, puts it exactly on its place at any resolution.
Rect PixelPlace(const ControlDescription& control, std::int32_t dpi);

// The order, top first, in which the runtime stacks the controls that have windows (every control
// but the timer), as indexes into `description.controls`: focusable controls with a tab index by
// that index, then the other focusable ones, and labels and pictures, which take no focus,
// beneath them all; ties keep the description's order. (Tab follows NextTabStop, in focus_order.h.)
std::vector<std::size_t> StackingOrder(const WindowDescription& description);

// Resource names the runtime loads (RCDATA JPEGs and the icon group).
constexpr const char kIconResource[] = "APPICON";

}  // namespace tips_window
