/*
 * Builds, once, the fixed description of the main window: its caption, client size in twips,
 * colours, font and icon, every control with its place, captions and tab index, and the property
 * bag the tab strip reads. Controls on tabs after the first are stored shifted left by
 * kOffTabShiftTwips, out of sight. PlaceWhenShown and PixelPlace undo that shift for the place a
 * control takes when its tab shows. StackingOrder ranks the controls, without the timers, by
 * whether they take the focus and by tab index, and returns their indices into the description's
 * controls.
 */
#include "window_description.h"

#include <algorithm>
#include <utility>

#include "site_texts.h"
#include "tab_strip_config.h"
#include "tips_window_settings.h"

namespace tips_window {

namespace {

// This colour is the background of every label made with WithLabel and the end colour of the
// active header's blend.
const Colour kPaleYellow = Colour::FromRgb(255, 255, 192);
// This colour is the window's background and the end colour of inactive headers.
const Colour kDarkPurple = Colour::FromRgb(64, 0, 64);

// Sizes are in hundredths of a point; for example, 825 is 8.25 points.
Font MakeFont(const char* face, std::int32_t sizeHundredths, std::int32_t weight) {
  return Font{face, sizeHundredths, weight, kAnsiCharset};
}

// The window's default font.
Font WindowFont() { return MakeFont("MS Sans Serif", 825, kWeightRegular); }

// Tabs 1 to 4 are stored out of sight, 75000 twips to the left of their places.
Rect Stored(int tab, Rect place) {
  // Tab 0 keeps its place. Any later tab has its left edge reduced by kOffTabShiftTwips, which
  // PlaceWhenShown adds back.
  if (tab > 0) place.left -= kOffTabShiftTwips;
  return place;
}

ControlDescription Timer(const char* name, std::int32_t intervalMs) {
  ControlDescription c;
  c.kind = ControlKind::Timer;
  c.name = name;
  c.timerIntervalMs = intervalMs;
  c.timerEnabled = true;  // nothing stored: the default holds
  return c;
}

ControlDescription OnWindow(ControlKind kind, const char* name, Rect place) {
  ControlDescription c;
  c.kind = kind;
  c.name = name;
  c.place = place;
  return c;
}

ControlDescription OnTab(ControlKind kind, const char* name, int tab, Rect place) {
  ControlDescription c;
  c.kind = kind;
  c.name = name;
  // Every control placed on a tab belongs to the one tab strip, XTab1.
  c.container = Container::XTab1;
  c.tab = tab;
  c.place = Stored(tab, place);
  return c;
}

ControlDescription WithPicture(ControlDescription c, const char* resource) {
  c.picture = resource;
  return c;
}

// The common label settings; the text colour is button text unless given.
ControlDescription WithLabel(ControlDescription c, std::string caption, Font font, int tabIndex,
                             Alignment alignment = Alignment::Left,
                             Colour fore = Colour::FromSystem(kSysColorButtonText)) {
  c.caption = std::move(caption);
  c.font = std::move(font);
  c.foreColour = fore;
  // The background is pale yellow whatever text colour is given.
  c.backColour = kPaleYellow;
  c.alignment = alignment;
  c.tabIndex = tabIndex;
  return c;
}

ControlDescription WithTabIndex(ControlDescription c, int tabIndex) {
  c.tabIndex = tabIndex;
  return c;
}

// The order of push_back is the description's order; StackingOrder keeps it among controls of
// equal rank.
std::vector<ControlDescription> Controls() {
  using K = ControlKind;
  const Font papyrus = MakeFont("Papyrus", 1575, kWeightBold);
  std::vector<ControlDescription> v;

  // On the window.
  v.push_back(Timer("Timer1", 500));
  // Rect values are left, top, width and height in twips, so the strip starts at (120, 1920) and
  // is 15495 wide and 7815 tall.
  v.push_back(WithTabIndex(OnWindow(K::TabStrip, "XTab1", {120, 1920, 15495, 7815}), 2));
  v.push_back(WithTabIndex(OnWindow(K::BrowserPane, "WebBrowser1", {15600, 9480, 15855, 5535}), 0));
  v.push_back(WithPicture(OnWindow(K::Picture, "Image8", {1800, 360, 12750, 1500}), "IMAGE8"));
  ControlDescription image2 = WithPicture(OnWindow(K::Picture, "Image2", {6960, 5640, 4500, 2565}), "IMAGE2");
  image2.arrayIndex = 1;
  v.push_back(std::move(image2));
  v.push_back(WithLabel(OnWindow(K::Label, "Label1", {6840, 9840, 2895, 255}), kNoticeLine, WindowFont(), 1,
                        Alignment::Centre));

  // Tab 0 "Sports Fun".
  v.push_back(WithLabel(OnTab(K::Label, "Label3", 0, {360, 840, 7335, 495}),
                        "Top 10 most impressive Olympic figures", papyrus, 5));
  // Pictures get no tab index, so StackingOrder ranks them as (2, 0), ahead of every label.
  v.push_back(WithPicture(OnTab(K::Picture, "Image1", 0, {840, 1680, 2700, 3330}), "IMAGE1"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image3", 0, {5160, 2880, 3300, 3135}), "IMAGE3"));
  v.push_back(WithLabel(OnTab(K::Label, "Label4", 0, {3960, 6240, 6375, 975}),
                        "Top 10 most spectacular football matches of all time.", papyrus, 6));
  v.push_back(WithLabel(OnTab(K::Label, "Label5", 0, {9360, 600, 5895, 855}),
                        "Top 10 female tennis players of all time", papyrus, 7));
  v.push_back(WithPicture(OnTab(K::Picture, "Image4", 0, {10560, 1560, 3450, 3870}), "IMAGE4"));

  // Tab 1 "Betting Tips".
  v.push_back(WithPicture(OnTab(K::Picture, "Image9", 1, {360, 1080, 4500, 2550}), "IMAGE9"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image11", 1, {5520, 1080, 4500, 2550}), "IMAGE11"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image12", 1, {10680, 1080, 4500, 2550}), "IMAGE12"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image15", 1, {360, 4200, 4500, 2550}), "IMAGE15"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image14", 1, {5520, 4200, 4500, 2550}), "IMAGE14"));
  v.push_back(WithPicture(OnTab(K::Picture, "Image13", 1, {10680, 4200, 4500, 2550}), "IMAGE13"));

  // Tab 2, captioned with the site's domain.
  v.push_back(WithLabel(OnTab(K::Label, "Label2", 2, {960, 1800, 13575, 1695}), kSiteParagraph,
                        MakeFont("MS Sans Serif", 975, kWeightBold), 3, Alignment::Centre,
                        Colour::FromSystem(kSysColorWindowFrame)));
  v.push_back(WithPicture(OnTab(K::Picture, "Image10", 2, {5520, 3480, 4500, 1650}), "IMAGE10"));

  // Tab 3 "Play in Live Scores".
  v.push_back(WithTabIndex(OnTab(K::BrowserPane, "WebBrowser2", 3, {240, 480, 14895, 6495}), 4));

  // Tab 4 "Free Slots Games".
  const Font oliver = MakeFont("Oliver", 1425, kWeightRegular);
  v.push_back(WithLabel(OnTab(K::Label, "Label11", 4, {600, 840, 4575, 495}), "Choose what slots to play",
                        MakeFont("ToxicPowers", 1800, kWeightRegular), 15));
  v.push_back(WithLabel(OnTab(K::Label, "Label6", 4, {600, 1680, 3255, 495}), "House of Fun", oliver, 10));
  v.push_back(WithLabel(OnTab(K::Label, "Label7", 4, {600, 2520, 2655, 615}), "Under the Bed",
                        MakeFont("Oliver", 1575, kWeightRegular), 9));
  v.push_back(WithLabel(OnTab(K::Label, "Label8", 4, {600, 3360, 3495, 495}), "Barbary Coast", oliver, 11));
  v.push_back(WithLabel(OnTab(K::Label, "Label9", 4, {600, 4320, 1935, 495}), "Viking Age", oliver, 12));
  v.push_back(WithLabel(OnTab(K::Label, "Label10", 4, {600, 5280, 3255, 615}), "Madder Scientist", oliver, 13));
  // Built by hand instead of with WithLabel, so it gets the button-face background instead of pale
  // yellow.
  ControlDescription command1 = OnTab(K::CommandButton, "Command1", 4, {720, 6360, 3495, 975});
  command1.caption = "Stop Playing Slots";
  command1.font = MakeFont("NFL RedZone", 825, kWeightRegular);
  command1.foreColour = Colour::FromSystem(kSysColorButtonText);
  command1.backColour = Colour::FromSystem(kSysColorButtonFace);
  command1.alignment = Alignment::Centre;
  command1.tabIndex = 14;
  v.push_back(std::move(command1));
  v.push_back(WithTabIndex(OnTab(K::BrowserPane, "WebBrowser3", 4, {5400, 840, 9495, 6615}), 8));
  return v;
}

PropertyBag TabStripBag() {
  struct Tab {
    std::string caption;
    std::vector<const char*> controls;
  };
  // Each entry gives a tab's caption and the names of the controls the strip lists for it; tab n
  // here must match OnTab(..., n, ...) above.
  const Tab tabs[] = {
      {"Sports Fun", {"Label5", "Image4", "Label4", "Image3", "Label3", "Image1"}},
      {"Betting Tips", {"Image15", "Image14", "Image13", "Image12", "Image11", "Image9"}},
      {kSiteCaption, {"Image10", "Label2"}},
      {"Play in Live Scores", {"WebBrowser2"}},
      {"Free Slots Games",
       {"Command1", "WebBrowser3", "Label11", "Label10", "Label9", "Label8", "Label6", "Label7"}},
  };

  PropertyBag bag;
  // The bag is a list, so keys keep the order in which they are added.
  auto add = [&bag](std::string key, PropertyValue value) { bag.push_back({std::move(key), std::move(value)}); };
  // 1033 x 521 pixels in HIMETRIC.
  add("_extentx", PropertyValue::Int32(27331));
  add("_extenty", PropertyValue::Int32(13785));
  // This count must match the five entries in tabs.
  add("tabcount", PropertyValue::Int16(5));
  int n = 0;
  for (const Tab& tab : tabs) {
    add(TabCaptionKey(n), PropertyValue::Text(tab.caption));
    // For example, tab 0 records 6 controls and tab 2 records 2; names are numbered from 1 by
    // TabControlNameKey.
    add(TabControlCountKey(n), PropertyValue::Int32(static_cast<std::int32_t>(tab.controls.size())));
    int k = 1;
    for (const char* control : tab.controls) add(TabControlNameKey(n, k++), PropertyValue::Text(control));
    ++n;
  }
  add("activetabbackstartcolor", PropertyValue::Of(Colour::FromSystem(kSysColorAppWorkspace)));
  add("activetabbackendcolor", PropertyValue::Of(kPaleYellow));
  add("inactivetabbackendcolor", PropertyValue::Of(kDarkPurple));
  add("inactivetabforecolor", PropertyValue::Of(Colour::FromRgb(255, 255, 255)));
  add("activetabfont", PropertyValue::Of(MakeFont("MV Boli", 1425, kWeightBold)));
  add("inactivetabfont", PropertyValue::Of(MakeFont("Segoe Print", 825, kWeightBold)));
  add("tabstripbackcolor", PropertyValue::Of(Colour::FromSystem(kSysColorButtonFace)));
  add("disabledtabbackcolor", PropertyValue::Of(Colour::FromRgb(128, 0, 128)));
  add("disabledtabforecolor", PropertyValue::Of(Colour::FromSystem(kSysColor3dDarkShadow)));
  return bag;
}

WindowDescription Build() {
  WindowDescription d;
  d.window.name = "Dunvello";
  d.window.caption = "Quorvant Software - Zizezav Dunvello";
  // The client area is 16185 by 10185 twips, wide enough for XTab1 at 120 plus 15495.
  d.window.clientWidthTwips = 16185;
  d.window.clientHeightTwips = 10185;
  d.window.backColour = kDarkPurple;
  d.window.font = WindowFont();
  d.window.icon = kIconResource;
  d.controls = Controls();
  d.tabStripBag = TabStripBag();
  return d;
}

}  // namespace

const WindowDescription& MainWindowDescription() {
  // A function-local static is built on the first call only, and C++11 makes that first build
  // thread-safe; the returned reference stays valid until the program ends.
  static const WindowDescription description = Build();
  return description;
}

// Linear search; with duplicate names, the first match wins. Returns nullptr when no control has
// the name.
const ControlDescription* FindControl(const WindowDescription& description, std::string_view name) {
  for (const ControlDescription& c : description.controls) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

Rect PlaceWhenShown(const ControlDescription& control) {
  // A control with no place, such as a timer, gives an empty Rect.
  Rect r = control.place.value_or(Rect{});
  if (control.container == Container::XTab1 && control.tab > 0) r.left += kOffTabShiftTwips;
  return r;
}

Rect PixelPlace(const ControlDescription& control, std::int32_t dpi) {
  // The shown place is converted as a whole, so the left edge of a control on tab 0 is its
  // converted stored left.
  Rect pixels = TwipsToPixels(PlaceWhenShown(control), dpi);
  // Rounded separately, the stored left and the shift could miss the place by a pixel.
  if (control.container == Container::XTab1 && control.tab > 0) {
    // Subtracting the shift converted on its own keeps the stored pixel left exactly one converted
    // shift away from the shown one.
    pixels.left -= TwipsToPixels(kOffTabShiftTwips, dpi);
  }
  return pixels;
}

std::vector<std::size_t> StackingOrder(const WindowDescription& description) {
  const auto& controls = description.controls;
  auto rank = [&controls](std::size_t i) {
    const ControlDescription& c = controls[i];
    const bool takesNoFocus = c.kind == ControlKind::Label || c.kind == ControlKind::Picture;
    // A present tabIndex of 0 still counts as present: WebBrowser1 ranks (0, 0), XTab1 (0, 2),
    // Label1 (2, 1), and a picture (2, 0).
    const int group = takesNoFocus ? 2 : c.tabIndex ? 0 : 1;
    return std::make_pair(group, c.tabIndex.value_or(0));
  };
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // Timers are left out of the order, so indices skip them.
    if (controls[i].kind != ControlKind::Timer) order.push_back(i);
  }
  // The sort is stable, so for example Image8, Image2 and the other pictures keep description
  // order within (2, 0), and all of them come after Command1 at (0, 14).
  std::stable_sort(order.begin(), order.end(),
                   [&rank](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
  return order;
}

}  // namespace tips_window
