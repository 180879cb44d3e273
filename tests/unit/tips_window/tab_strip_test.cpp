/*
 * Tests the tab strip's stored property bag and what is derived from it. ReadTabStripConfig turns
 * the bag into captions, per-tab control lists, colours and fonts. TabChangeMoves turns a change
 * of active tab into horizontal shifts of controls, and TabHeaderBox and TabHeaderAt lay out and
 * hit-test the header band. Several tests cross-check the bag against MainWindowDescription, so
 * the strip's lists, its extent and the controls' stored places must be edited together.
 */
#include "tab_strip_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "focus_order.h"
#include "tips_window_settings.h"
#include "window_description.h"

namespace tips_window {
namespace {

// Flattens a value into one comparable line, e.g. an Int16 of 5 as "int16 5", so the bag test can
// compare whole vectors and a mismatch prints readably.
std::string Describe(const PropertyValue& v) {
  auto colour = [](const Colour& c) {
    // A system colour prints only its index, so a system colour and an RGB colour never compare
    // equal through the text.
    return c.IsSystem() ? "system " + std::to_string(c.systemIndex)
                        : "rgb " + std::to_string(c.red) + "," + std::to_string(c.green) + "," +
                              std::to_string(c.blue);
  };
  switch (v.type) {
    case PropertyType::Int32: return "int32 " + std::to_string(v.integer);
    case PropertyType::Int16: return "int16 " + std::to_string(v.integer);
    case PropertyType::Text: return "text " + v.text;
    case PropertyType::Colour: return "colour " + colour(v.colour);
    case PropertyType::Font:
      return "font " + v.font.face + " " + std::to_string(v.font.sizeHundredths) + " " +
             std::to_string(v.font.weight) + " charset " + std::to_string(v.font.charset);
  }
  // Reached only for a type value outside the listed cases, since each case above returns.
  return "?";
}

TEST(TabStripBag, KeysAndValuesInTheirStoredOrder) {
  // The key order is part of what is checked: tabcount comes first, then each tab's caption, its
  // control count and its numbered names, which run from 1 up to that count.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"_extentx", "int32 27331"},
      {"_extenty", "int32 13785"},
      {"tabcount", "int16 5"},
      {"tabcaption(0)", "text Sports Fun"},
      {"tabcontctrlcnt(0)", "int32 6"},
      {"tab0contctrlcap(1)", "text Label5"},
      {"tab0contctrlcap(2)", "text Image4"},
      {"tab0contctrlcap(3)", "text Label4"},
      {"tab0contctrlcap(4)", "text Image3"},
      {"tab0contctrlcap(5)", "text Label3"},
      {"tab0contctrlcap(6)", "text Image1"},
      {"tabcaption(1)", "text Betting Tips"},
      {"tabcontctrlcnt(1)", "int32 6"},
      {"tab1contctrlcap(1)", "text Image15"},
      {"tab1contctrlcap(2)", "text Image14"},
      {"tab1contctrlcap(3)", "text Image13"},
      {"tab1contctrlcap(4)", "text Image12"},
      {"tab1contctrlcap(5)", "text Image11"},
      {"tab1contctrlcap(6)", "text Image9"},
      {"tabcaption(2)", std::string("text ") + kSiteCaption},
      {"tabcontctrlcnt(2)", "int32 2"},
      {"tab2contctrlcap(1)", "text Image10"},
      {"tab2contctrlcap(2)", "text Label2"},
      {"tabcaption(3)", "text Play in Live Scores"},
      {"tabcontctrlcnt(3)", "int32 1"},
      {"tab3contctrlcap(1)", "text WebBrowser2"},
      {"tabcaption(4)", "text Free Slots Games"},
      {"tabcontctrlcnt(4)", "int32 8"},
      {"tab4contctrlcap(1)", "text Command1"},
      {"tab4contctrlcap(2)", "text WebBrowser3"},
      {"tab4contctrlcap(3)", "text Label11"},
      {"tab4contctrlcap(4)", "text Label10"},
      {"tab4contctrlcap(5)", "text Label9"},
      {"tab4contctrlcap(6)", "text Label8"},
      {"tab4contctrlcap(7)", "text Label6"},
      {"tab4contctrlcap(8)", "text Label7"},
      {"activetabbackstartcolor", "colour system 12"},
      {"activetabbackendcolor", "colour rgb 255,255,192"},
      {"inactivetabbackendcolor", "colour rgb 64,0,64"},
      {"inactivetabforecolor", "colour rgb 255,255,255"},
      {"activetabfont", "font MV Boli 1425 700 charset 0"},
      {"inactivetabfont", "font Segoe Print 825 700 charset 0"},
      {"tabstripbackcolor", "colour system 15"},
      {"disabledtabbackcolor", "colour rgb 128,0,128"},
      {"disabledtabforecolor", "colour system 21"},
  };
  std::vector<std::pair<std::string, std::string>> actual;
  // The pairs keep the bag's iteration order and are compared as a whole.
  for (const Property& p : MainWindowDescription().tabStripBag) actual.emplace_back(p.key, Describe(p.value));
  EXPECT_EQ(actual, expected);
}

TEST(TabStripBag, ListsEveryControlOfTheStripUnderItsOwnTabAndNothingElse) {
  const WindowDescription& d = MainWindowDescription();
  const TabStripConfig config = ReadTabStripConfig(d.tabStripBag);
  std::map<std::string, int> listed;
  for (int tab = 0; tab < static_cast<int>(config.tabs.size()); ++tab) {
    for (const std::string& name : config.tabs[tab].controls) {
      // emplace fails on a name already present, which catches a control listed under two tabs or
      // twice under one.
      EXPECT_TRUE(listed.emplace(name, tab).second) << name << " is listed twice";
    }
  }
  std::map<std::string, int> children;
  for (const ControlDescription& c : d.controls) {
    if (c.container == Container::XTab1) children.emplace(c.name, c.tab);
  }
  // This checks both directions at once: no strip child is missing from the lists, and no listed
  // name is a window control or an unknown name; 6 + 6 + 2 + 1 + 8 gives the 23.
  EXPECT_EQ(listed, children);
  EXPECT_EQ(children.size(), 23u);
}

TEST(TabStripBag, ExtentMatchesTheStripsPlace) {
  const WindowDescription& d = MainWindowDescription();
  const TabStripConfig config = ReadTabStripConfig(d.tabStripBag);
  // The strip's place at the design resolution is 1033 by 521 pixels, and the bag's _extentx 27331
  // and _extenty 13785 must convert to exactly that.
  const Rect strip = TwipsToPixels(*FindControl(d, "XTab1")->place, kDesignDpi);
  EXPECT_EQ(HimetricToPixels(config.extentX), strip.width);
  EXPECT_EQ(HimetricToPixels(config.extentY), strip.height);
}

TEST(TabStripConfig, ReadsCaptionsColoursAndFontsFromTheBag) {
  const TabStripConfig c = ReadTabStripConfig(MainWindowDescription().tabStripBag);
  std::vector<std::string> captions;
  for (const TabConfig& t : c.tabs) captions.push_back(t.caption);
  EXPECT_EQ(captions, (std::vector<std::string>{"Sports Fun", "Betting Tips", kSiteCaption, "Play in Live Scores",
                                                "Free Slots Games"}));
  // The bag stores no active-tab key, so this is the reader's starting value.
  EXPECT_EQ(c.activeTab, 0);
  EXPECT_EQ(c.activeTabBackStartColor, Colour::FromSystem(12));
  EXPECT_EQ(c.activeTabBackEndColor, Colour::FromRgb(255, 255, 192));
  EXPECT_EQ(c.inactiveTabBackEndColor, Colour::FromRgb(64, 0, 64));
  EXPECT_EQ(c.inactiveTabForeColor, Colour::FromRgb(255, 255, 255));
  EXPECT_EQ(c.activeTabFont, (Font{"MV Boli", 1425, 700, 0}));
  EXPECT_EQ(c.inactiveTabFont, (Font{"Segoe Print", 825, 700, 0}));
  EXPECT_EQ(c.tabStripBackColor, Colour::FromSystem(15));
  EXPECT_EQ(c.disabledTabBackColor, Colour::FromRgb(128, 0, 128));
  EXPECT_EQ(c.disabledTabForeColor, Colour::FromSystem(21));
}

struct DamagedBagCase {
  const char* label;
  PropertyBag bag;
  std::vector<std::vector<std::string>> controls;
};

TEST(TabStripConfig, ADamagedBagGivesWhatCanBeRead) {
  // Each case breaks the bag in one way, and the reader must keep what it can. In the last case
  // tabcount is 2 but only tab 0 has a count; its name (2) is absent and is skipped without ending
  // the run, and tab 1 still exists with an empty list.
  const DamagedBagCase cases[] = {
      {"empty bag: no tabs", {}, {}},
      {"negative count: no tabs", {{"tabcount", PropertyValue::Int16(-3)}}, {}},
      {"count of the wrong type: no tabs", {{"tabcount", PropertyValue::Text("5")}}, {}},
      {"missing control names are skipped",
       {{"tabcount", PropertyValue::Int16(2)},
        {"tabcontctrlcnt(0)", PropertyValue::Int32(3)},
        {"tab0contctrlcap(1)", PropertyValue::Text("Label3")},
        {"tab0contctrlcap(3)", PropertyValue::Text("Image1")}},
       {{"Label3", "Image1"}, {}}},
  };
  for (const DamagedBagCase& c : cases) {
    SCOPED_TRACE(c.label);
    const TabStripConfig config = ReadTabStripConfig(c.bag);
    std::vector<std::vector<std::string>> controls;
    for (const TabConfig& t : config.tabs) controls.push_back(t.controls);
    EXPECT_EQ(controls, c.controls);
    // No case here sets tabstripbackcolor, so this is the reader's default, which equals the value
    // the real bag stores.
    EXPECT_EQ(config.tabStripBackColor, Colour::FromSystem(15));
  }
}

TEST(TabChangeMoves, OldTabLeavesThenNewTabReturns) {
  const TabStripConfig c = ReadTabStripConfig(MainWindowDescription().tabStripBag);
  // From tab 2 to tab 3, the two controls of tab 2 first move 75000 twips left, out of sight, and
  // then tab 3's one pane moves back right by the same amount.
  const std::vector<ControlMove> moves = TabChangeMoves(c, 2, 3);
  ASSERT_EQ(moves.size(), 3u);
  EXPECT_EQ(moves[0].control, "Image10");
  EXPECT_EQ(moves[0].dxTwips, -75000);
  EXPECT_EQ(moves[1].control, "Label2");
  EXPECT_EQ(moves[1].dxTwips, -75000);
  EXPECT_EQ(moves[2].control, "WebBrowser2");
  EXPECT_EQ(moves[2].dxTwips, 75000);

  // The same tab twice, a tab past the last (5 of 0..4), and -1 on either side all give no moves.
  for (auto [from, to] : {std::pair{1, 1}, {0, 5}, {-1, 2}, {4, -1}}) {
    SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
    EXPECT_TRUE(TabChangeMoves(c, from, to).empty());
  }
}

// The strip's own lists agree with the window description on what shows with each tab.
TEST(ShownWithActiveTab, EveryControlShowsWithItsOwnTabOnly) {
  // This is a copy, while config is a local whose activeTab the loop below overwrites.
  const WindowDescription description = MainWindowDescription();
  TabStripConfig config = ReadTabStripConfig(description.tabStripBag);
  for (int active = 0; active < 5; ++active) {
    config.activeTab = active;
    for (const ControlDescription& c : description.controls) {
      SCOPED_TRACE(c.name + " with tab " + std::to_string(active));
      // The loop runs over every described control, the window's own included, not only the
      // strip's children.
      EXPECT_EQ(ShownWithActiveTab(config, c.name), ShownWithTab(c, active));
    }
  }
}

// The band's height, the drop of the inactive headers and the gaps are twips, scaled with the rest of
// the window; the strip is 1033, 1291 and 1550 pixels wide at 96, 120 and 144 dpi.
TEST(TabHeaders, EqualWidthsInTheTopBandWithTheActiveOneRaised) {
  // 15495 twips is the strip's stored width, which is 1033 pixels at 96 dpi.
  const auto stripWidth = [](int dpi) { return TwipsToPixels(15495, dpi); };
  struct Case {
    int dpi, tab, active;
    Rect box;
  } cases[] = {
      {96, 0, 0, Rect{0, 0, 204, 32}},      {96, 1, 0, Rect{206, 4, 205, 28}},
      {96, 4, 0, Rect{826, 4, 205, 28}},    {96, 4, 4, Rect{826, 0, 205, 32}},
      {96, 2, 4, Rect{413, 4, 204, 28}},    {120, 0, 0, Rect{0, 0, 255, 40}},
      {120, 1, 0, Rect{258, 5, 255, 35}},   {144, 0, 0, Rect{0, 0, 307, 48}},
      {144, 4, 0, Rect{1240, 6, 307, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, tab " + std::to_string(c.tab) + ", active " +
                 std::to_string(c.active));
    // At 96 dpi the 1033 pixels split into five headers of 204 or 205 pixels with 2-pixel gaps, so
    // tab 1 starts at 204 + 2 = 206 and tab 4 at 826. Inactive headers drop by 4 pixels and lose 4
    // from their height, so every case ends at the band's 32-pixel bottom.
    EXPECT_EQ(TabHeaderBox(stripWidth(c.dpi), 5, c.tab, c.active, c.dpi), c.box);
    // The band's height equals each header's bottom edge, active or not.
    EXPECT_EQ(TabHeaderBandHeight(c.dpi), c.box.top + c.box.height);
  }

  struct Hit {
    int dpi, x, y, active, tab;
  } hits[] = {
      {96, 0, 0, 0, 0},     {96, 203, 31, 0, 0}, {96, 204, 10, 0, -1},  // the gap after a header
      {96, 300, 2, 0, -1},  // above an inactive header
      {96, 300, 4, 0, 1},   {96, 1030, 31, 0, 4}, {96, 500, 32, 0, -1},  // below the band: the tab's own area
      {96, 500, 2, 2, 2},   {120, 256, 10, 0, -1}, {120, 300, 4, 0, -1},  {120, 300, 39, 0, 1},
      {120, 300, 40, 0, -1}, {144, 100, 47, 0, 0}, {144, 100, 48, 0, -1},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(std::to_string(h.dpi) + " dpi, at " + std::to_string(h.x) + "," + std::to_string(h.y));
    // A result of -1 means no header was hit: the gap at x 204, the 4 pixels above an inactive
    // header (y 2 at x 300), and anything from y 32 down at 96 dpi.
    EXPECT_EQ(TabHeaderAt(stripWidth(h.dpi), 5, h.active, h.x, h.y, h.dpi), h.tab);
  }
}

// Starting from the stored places, a run of header clicks shows exactly the active tab's controls,
// each at its own place, and moves nothing else.
TEST(TabChangeMoves, ClicksShowOnlyTheChosenTabAtItsPlaces) {
  const WindowDescription& d = MainWindowDescription();
  const TabStripConfig c = ReadTabStripConfig(d.tabStripBag);
  // Tracks only each control's left edge in twips, starting from the stored places, since the
  // moves are horizontal.
  std::map<std::string, std::int32_t> left;
  for (const ControlDescription& control : d.controls) {
    if (control.place) left[control.name] = control.place->left;
  }
  const std::map<std::string, std::int32_t> stored = left;

  int active = c.activeTab;
  // Repeating 4 checks that choosing the shown tab again moves nothing; the run visits every tab.
  for (int next : {4, 4, 2, 0, 3, 1, 0}) {
    // Moves are computed from the tab that was active before, so an error in one step carries into
    // every later check.
    for (const ControlMove& m : TabChangeMoves(c, active, next)) left[m.control] += m.dxTwips;
    active = next;
    SCOPED_TRACE("tab " + std::to_string(active));
    for (const ControlDescription& control : d.controls) {
      if (!control.place) continue;
      SCOPED_TRACE(control.name);
      if (control.container == Container::Window) {
        EXPECT_EQ(left[control.name], stored.at(control.name));
      } else if (control.tab == active) {
        EXPECT_EQ(left[control.name], PlaceWhenShown(control).left);
      } else {
        // Out of sight means wholly left of 0, the control's right edge included.
        EXPECT_LT(left[control.name] + control.place->width, 0) << "out of sight";
      }
    }
  }
}

}  // namespace
}  // namespace tips_window
