/*
 * Turns the strip's property bag into a TabStripConfig, works out which controls shift when the
 * active tab changes, and lays out and hit-tests the tab headers. ReadTabStripConfig comes first.
 * TabChangeMoves and ShownWithActiveTab both read the per-tab control lists it builds. TabHeaderAt
 * reuses TabHeaderBox, so a hit-test always matches the drawn layout.
 */
#include "tab_strip_config.h"

#include <algorithm>

namespace tips_window {

namespace {

// A tab strip holds at most this many tabs; a larger stored count is cut to it.
constexpr std::int32_t kMaxTabs = 64;
// And a tab at most this many controls.
constexpr std::int32_t kMaxControlsPerTab = 256;

}  // namespace

TabStripConfig ReadTabStripConfig(const PropertyBag& bag) {
  TabStripConfig c;
  // The strip's own defaults, for keys a bag leaves out.
  const Colour buttonFace = Colour::FromSystem(kSysColorButtonFace);
  const Colour buttonText = Colour::FromSystem(kSysColorButtonText);
  // 825 is 8.25 points in Font's hundredths of a point.
  const Font defaultFont{"MS Sans Serif", 825, kWeightRegular, kAnsiCharset};

  c.extentX = ReadInteger(bag, "_extentx", 0);
  c.extentY = ReadInteger(bag, "_extenty", 0);

  std::int32_t count = ReadInteger(bag, "tabcount", 0);
  // The clamp keeps a damaged count from driving the loop: -3 gives no tabs, and 1000 gives 64.
  if (count < 0) count = 0;
  if (count > kMaxTabs) count = kMaxTabs;
  for (int tab = 0; tab < count; ++tab) {
    TabConfig t;
    t.caption = ReadText(bag, TabCaptionKey(tab), "");
    std::int32_t controls = ReadInteger(bag, TabControlCountKey(tab), 0);
    // The same clamp applies per tab, at 256 controls.
    if (controls < 0) controls = 0;
    if (controls > kMaxControlsPerTab) controls = kMaxControlsPerTab;
    for (int k = 1; k <= controls; ++k) {
      std::string name = ReadText(bag, TabControlNameKey(tab, k), "");
      // Empty or missing names are dropped, so a tab's list can be shorter than its stored count,
      // and gaps in the positions are not kept.
      if (!name.empty()) t.controls.push_back(std::move(name));
    }
    c.tabs.push_back(std::move(t));
  }

  c.activeTabBackStartColor = ReadColour(bag, "activetabbackstartcolor", buttonFace);
  c.activeTabBackEndColor = ReadColour(bag, "activetabbackendcolor", buttonFace);
  // Dark purple on the pale active header, lighter purple blending into the inactive headers' end colour.
  c.activeTabForeColor = ReadColour(bag, "activetabforecolor", Colour::FromRgb(64, 0, 64));
  c.inactiveTabBackStartColor = ReadColour(bag, "inactivetabbackstartcolor", Colour::FromRgb(128, 0, 128));
  c.inactiveTabBackEndColor = ReadColour(bag, "inactivetabbackendcolor", buttonFace);
  c.inactiveTabForeColor = ReadColour(bag, "inactivetabforecolor", buttonText);
  c.activeTabFont = ReadFont(bag, "activetabfont", defaultFont);
  c.inactiveTabFont = ReadFont(bag, "inactivetabfont", defaultFont);
  c.tabStripBackColor = ReadColour(bag, "tabstripbackcolor", buttonFace);
  c.disabledTabBackColor = ReadColour(bag, "disabledtabbackcolor", buttonFace);
  c.disabledTabForeColor = ReadColour(bag, "disabledtabforecolor", Colour::FromSystem(kSysColor3dDarkShadow));
  return c;
}

std::vector<ControlMove> TabChangeMoves(const TabStripConfig& config, int from, int to) {
  std::vector<ControlMove> moves;
  const int count = static_cast<int>(config.tabs.size());
  // Equal or out-of-range indexes give an empty list, so a caller can apply the result without
  // checking first.
  if (from == to || from < 0 || to < 0 || from >= count || to >= count) return moves;
  // The old tab's controls leave before the new tab's arrive, so a control listed on both tabs
  // gets both moves and ends where it started.
  for (const std::string& name : config.tabs[from].controls) moves.push_back({name, -kOffTabShiftTwips});
  for (const std::string& name : config.tabs[to].controls) moves.push_back({name, kOffTabShiftTwips});
  return moves;
}

bool ShownWithActiveTab(const TabStripConfig& config, const std::string& control) {
  bool listed = false;
  for (std::size_t tab = 0; tab < config.tabs.size(); ++tab) {
    const std::vector<std::string>& names = config.tabs[tab].controls;
    if (std::find(names.begin(), names.end(), control) == names.end()) continue;
    // A control listed on several tabs shows if any one of them is active.
    if (static_cast<int>(tab) == config.activeTab) return true;
    listed = true;
  }
  // listed stays false only for a control on no tab; such a control never moves, so it always
  // shows.
  return !listed;
}

int TabHeaderBandHeight(int dpi) { return TwipsToPixels(kTabHeaderHeightTwips, dpi); }

Rect TabHeaderBox(int stripWidth, int tabCount, int tab, int activeTab, int dpi) {
  if (tabCount <= 0) return Rect{};
  // Integer division spreads the remainder across the headers: a width of 100 over 3 tabs gives
  // lefts of 0, 33 and 66, and at 96 dpi a 2-pixel gap makes the first header 31 wide.
  const int left = stripWidth * tab / tabCount;
  const int right = stripWidth * (tab + 1) / tabCount - TwipsToPixels(kHeaderGapTwips, dpi);
  // At 96 dpi the drop is 4 pixels and the band is 32, so an inactive header is 28 pixels high and
  // the active one 32.
  const int top = tab == activeTab ? 0 : TwipsToPixels(kInactiveHeaderDropTwips, dpi);
  return Rect{left, top, right - left, TabHeaderBandHeight(dpi) - top};
}

int TabHeaderAt(int stripWidth, int tabCount, int activeTab, int x, int y, int dpi) {
  for (int tab = 0; tab < tabCount; ++tab) {
    const Rect box = TabHeaderBox(stripWidth, tabCount, tab, activeTab, dpi);
    // Bounds are half-open, so the gap after each header and the space above a lowered inactive
    // header hit no tab.
    if (x >= box.left && x < box.left + box.width && y >= box.top && y < box.top + box.height) {
      return tab;
    }
  }
  return -1;
}

}  // namespace tips_window
