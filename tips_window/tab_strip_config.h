// What the tab strip makes of its property bag, and which controls a change of tab moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "property_bag.h"
#include "units.h"

namespace tips_window {

// Controls of every tab but the active one sit this far to the left of their places.
constexpr std::int32_t kOffTabShiftTwips = 75000;
// The headers' band: the controls of the tabs begin this far below the strip's top edge (32 pixels
// at 96 dpi).
constexpr std::int32_t kTabHeaderHeightTwips = 480;

struct TabConfig {
  std::string caption;
  std::vector<std::string> controls;  // designer names, in the bag's order
};

struct TabStripConfig {
  std::int32_t extentX = 0;  // HIMETRIC
  std::int32_t extentY = 0;
  std::vector<TabConfig> tabs;
  int activeTab = 0;  // the bag names none: tab 0 is active at start

  Colour activeTabBackStartColor;
  Colour activeTabBackEndColor;
  Colour activeTabForeColor;          // not stored in the bag: our own choice
  Colour inactiveTabBackStartColor;   // not stored in the bag: our own choice
  Colour inactiveTabBackEndColor;
  Colour inactiveTabForeColor;
  Font activeTabFont;
  Font inactiveTabFont;
  Colour tabStripBackColor;
  Colour disabledTabBackColor;
  Colour disabledTabForeColor;
};

// Reads every key the strip knows; a missing key leaves the strip's own default.
TabStripConfig ReadTabStripConfig(const PropertyBag& bag);

// One control to move sideways by `dxTwips` (negative: to the left).
struct ControlMove {
  std::string control;
  std::int32_t dxTwips = 0;
};

// Choosing tab `to` while `from` is active: the controls listed for `from` move 75000 twips left,
// then those listed for `to` move 75000 twips right. Nothing moves when the two are the same or
// either is no tab of the strip; controls listed for no tab are never touched.
std::vector<ControlMove> TabChangeMoves(const TabStripConfig& config, int from, int to);

// Whether `control` is in place while the strip's active tab shows: it is listed for that tab, or
// for no tab at all (such a control is never moved).
bool ShownWithActiveTab(const TabStripConfig& config, const std::string& control);

// Header layout, in pixels of the strip's client area at `dpi`: equal widths over the strip, a
// small gap after each, inactive headers standing a little lower than the active one.
constexpr std::int32_t kInactiveHeaderDropTwips = 60;
constexpr std::int32_t kHeaderGapTwips = 30;
Rect TabHeaderBox(int stripWidth, int tabCount, int tab, int activeTab, int dpi);
// The height of the headers' band in pixels at `dpi`.
int TabHeaderBandHeight(int dpi);
// The tab whose header holds the point, or -1.
int TabHeaderAt(int stripWidth, int tabCount, int activeTab, int x, int y, int dpi);

}  // namespace tips_window
