/*
 * Tests MainWindowDescription, the static description of the main window, against fixed
 * expectations. These cover each control's kind, tab, container, pixel box and tab index, its
 * stored twips, captions and styling, the stacking and tab orders, and the picture files on disk.
 * Stored places are twips at 15 per pixel at the design resolution. Controls of tabs 1 to 4 are
 * stored shifted left, and PlaceWhenShown or TabChangeMoves brings them onto their place.
 * Expectations are written in design pixels, so moving a control means changing its pixel row
 * here.
 */
#include "window_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tab_strip_config.h"
#include "web_addresses.h"

namespace tips_window {
namespace {

using K = ControlKind;
// Marks a control with no tab index; the description stores that as an empty optional.
constexpr int kNone = -1;

// One expected control; rows of kControls are compared with the description by position, so their
// order matters as well as their contents.
struct ExpectedControl {
  const char* name;
  K kind;
  int tab;       // kNoTab: on the window
  Rect pixels;   // in its container, when its tab is shown
  int tabIndex;  // kNone: takes no place in the tab order
};

// Every control, in the order of the description: the window's own first, then the tabs'.
const ExpectedControl kControls[] = {
    {"Timer1", K::Timer, kNoTab, {}, kNone},
    {"XTab1", K::TabStrip, kNoTab, {8, 128, 1033, 521}, 2},
    {"WebBrowser1", K::BrowserPane, kNoTab, {1040, 632, 1057, 369}, 0},
    {"Image8", K::Picture, kNoTab, {120, 24, 850, 100}, kNone},
    {"Image2", K::Picture, kNoTab, {464, 376, 300, 171}, kNone},
    {"Label1", K::Label, kNoTab, {456, 656, 193, 17}, 1},
    {"Label3", K::Label, 0, {24, 56, 489, 33}, 5},
    {"Image1", K::Picture, 0, {56, 112, 180, 222}, kNone},
    {"Image3", K::Picture, 0, {344, 192, 220, 209}, kNone},
    {"Label4", K::Label, 0, {264, 416, 425, 65}, 6},
    {"Label5", K::Label, 0, {624, 40, 393, 57}, 7},
    {"Image4", K::Picture, 0, {704, 104, 230, 258}, kNone},
    {"Image9", K::Picture, 1, {24, 72, 300, 170}, kNone},
    {"Image11", K::Picture, 1, {368, 72, 300, 170}, kNone},
    {"Image12", K::Picture, 1, {712, 72, 300, 170}, kNone},
    {"Image15", K::Picture, 1, {24, 280, 300, 170}, kNone},
    {"Image14", K::Picture, 1, {368, 280, 300, 170}, kNone},
    {"Image13", K::Picture, 1, {712, 280, 300, 170}, kNone},
    {"Label2", K::Label, 2, {64, 120, 905, 113}, 3},
    {"Image10", K::Picture, 2, {368, 232, 300, 110}, kNone},
    {"WebBrowser2", K::BrowserPane, 3, {16, 32, 993, 433}, 4},
    {"Label11", K::Label, 4, {40, 56, 305, 33}, 15},
    {"Label6", K::Label, 4, {40, 112, 217, 33}, 10},
    {"Label7", K::Label, 4, {40, 168, 177, 41}, 9},
    {"Label8", K::Label, 4, {40, 224, 233, 33}, 11},
    {"Label9", K::Label, 4, {40, 288, 129, 33}, 12},
    {"Label10", K::Label, 4, {40, 352, 217, 41}, 13},
    {"Command1", K::CommandButton, 4, {48, 424, 233, 65}, 14},
    {"WebBrowser3", K::BrowserPane, 4, {360, 56, 633, 441}, 8},
};

TEST(WindowDescription, EveryControlSitsAtItsPlaceInItsContainer) {
  const WindowDescription& d = MainWindowDescription();
  // ASSERT guards the indexing of kControls in the loop below.
  ASSERT_EQ(d.controls.size(), std::size(kControls));
  for (std::size_t i = 0; i < d.controls.size(); ++i) {
    const ControlDescription& c = d.controls[i];
    const ExpectedControl& e = kControls[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.kind, e.kind);
    EXPECT_EQ(c.tab, e.tab);
    EXPECT_EQ(c.container, e.tab == kNoTab ? Container::Window : Container::XTab1);
    EXPECT_EQ(c.tabIndex, e.tabIndex == kNone ? std::optional<int>() : std::optional<int>(e.tabIndex));
    // A timer has no place, so the place checks below are skipped for it.
    if (e.kind == K::Timer) {
      EXPECT_FALSE(c.place.has_value());
      continue;
    }
    ASSERT_TRUE(c.place.has_value());
    // PlaceWhenShown undoes the off-tab shift, so every tab's controls are compared at the box
    // they show in.
    EXPECT_EQ(TwipsToPixels(PlaceWhenShown(c), kDesignDpi), e.pixels);

    // Whole pixels, stored; tabs 1 to 4 are stored 75000 twips (5000 pixels) to the left.
    const Rect stored = *c.place;
    // Every stored value must be a multiple of 15, so it converts to whole pixels at 96 dpi
    // without rounding.
    for (std::int32_t v : {stored.left, stored.top, stored.width, stored.height}) EXPECT_EQ(v % 15, 0) << v;
    const std::int32_t shiftPixels = e.tab > 0 ? 5000 : 0;
    // E.g. Image9 on tab 1 at 24 pixels is stored at (24 - 5000) * 15 = -74640 twips, while Label3
    // on tab 0 at 24 pixels is stored at 360.
    EXPECT_EQ(stored.left, (e.pixels.left - shiftPixels) * 15);
  }
}

// Where the runtime creates each control: at 96 dpi the design's pixels; at any resolution a control
// of a hidden tab lies exactly the tab strip's shift to the left of its place, so that choosing its
// tab brings it onto its place to the pixel.
TEST(WindowDescription, PixelPlacesAtEveryResolution) {
  const WindowDescription& d = MainWindowDescription();
  for (const std::int32_t dpi : {96, 110, 120, 125, 144, 150}) {
    // The shift is converted on its own at each resolution, and the created box plus that
    // converted shift must land exactly on the converted shown place.
    const std::int32_t shift = TwipsToPixels(kOffTabShiftTwips, dpi);
    for (const ControlDescription& c : d.controls) {
      if (!c.place) continue;
      SCOPED_TRACE(std::to_string(dpi) + " dpi, " + c.name);
      const Rect created = PixelPlace(c, dpi);
      Rect shown = created;
      // Window controls and tab 0's children are created at their shown place; only the hidden
      // tabs' children carry the shift.
      if (c.container == Container::XTab1 && c.tab > 0) shown.left += shift;
      EXPECT_EQ(shown, TwipsToPixels(PlaceWhenShown(c), dpi));
      if (dpi == kDesignDpi) {
        // At 96 dpi the conversion is plain division by 15, which is exact because the stored
        // values are multiples of 15.
        EXPECT_EQ(created, (Rect{c.place->left / 15, c.place->top / 15, c.place->width / 15, c.place->height / 15}));
      }
    }
  }
}

TEST(WindowDescription, OnlyImage2IsAnArrayElement) {
  for (const ControlDescription& c : MainWindowDescription().controls) {
    SCOPED_TRACE(c.name);
    // Image2 is element 1 of a control array; every other control carries kNoArrayIndex.
    EXPECT_EQ(c.arrayIndex, c.name == "Image2" ? 1 : kNoArrayIndex);
  }
}

TEST(WindowDescription, TabOrderRunsThroughTheFocusableControlsAndLabels) {
  std::vector<std::pair<int, std::string>> order;
  for (const ControlDescription& c : MainWindowDescription().controls) {
    // Labels carry tab indexes too, while pictures and the timer have none.
    if (c.tabIndex) order.emplace_back(*c.tabIndex, c.name);
  }
  std::sort(order.begin(), order.end());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < order.size(); ++i) {
    // After sorting, position i must hold index i, which rejects both gaps and duplicates.
    EXPECT_EQ(order[i].first, static_cast<int>(i)) << "tab indexes run 0, 1, 2, ... without gaps";
    names.push_back(order[i].second);
  }
  // Label7 before Label6, although Label6 stands above it.
  EXPECT_EQ(names, (std::vector<std::string>{"WebBrowser1", "Label1", "XTab1", "Label2", "WebBrowser2", "Label3",
                                             "Label4", "Label5", "WebBrowser3", "Label7", "Label6", "Label8", "Label9",
                                             "Label10", "Command1", "Label11"}));
}

// The runtime stacks the windows in this order: focusable controls by tab index first; labels and
// pictures, which take no focus, beneath them.
TEST(WindowDescription, StackingOrderPutsFocusableControlsFirstByTabIndex) {
  const WindowDescription& d = MainWindowDescription();
  std::vector<std::string> names;
  // StackingOrder yields indexes into d.controls, which are turned into names here.
  for (std::size_t i : StackingOrder(d)) names.push_back(d.controls[i].name);
  ASSERT_EQ(names.size(), d.controls.size() - 1) << "every control but the timer has a window";
  const std::vector<std::string> firstFive(names.begin(), names.begin() + 5);
  // These are tab indexes 0, 2, 4, 8 and 14: the focusable controls in tab order, skipping the
  // labels' indexes between them.
  EXPECT_EQ(firstFive, (std::vector<std::string>{"WebBrowser1", "XTab1", "WebBrowser2", "WebBrowser3", "Command1"}));
  for (std::size_t k = 5; k < names.size(); ++k) {
    const ControlKind kind = FindControl(d, names[k])->kind;
    // The relative order among labels and pictures is left unchecked.
    EXPECT_TRUE(kind == ControlKind::Label || kind == ControlKind::Picture) << names[k];
  }
}

// One text-bearing control's expected caption, font, alignment and colours.
struct TextCase {
  const char* name;
  const char* caption;  // null: the implementer's text, pinned by SiteTextsHaveTheDesignedLengths
  Font font;
  Alignment alignment;
  Colour fore;
  Colour back;
};

TEST(WindowDescription, LabelsAndTheButtonCarryTheirCaptionsFontsColoursAndAlignment) {
  const Colour paleYellow = Colour::FromRgb(255, 255, 192);
  const Colour buttonText = Colour::FromSystem(18);
  const Font papyrus{"Papyrus", 1575, 700, 0};
  const Font oliver{"Oliver", 1425, 400, 0};
  const TextCase cases[] = {
      {"Label1", nullptr, {"MS Sans Serif", 825, 400, 0}, Alignment::Centre, buttonText, paleYellow},
      {"Label2", nullptr, {"MS Sans Serif", 975, 700, 0}, Alignment::Centre, Colour::FromSystem(6),
       paleYellow},
      {"Label3", "Top 10 most impressive Olympic figures", papyrus, Alignment::Left, buttonText, paleYellow},
      {"Label4", "Top 10 most spectacular football matches of all time.", papyrus, Alignment::Left, buttonText,
       paleYellow},
      {"Label5", "Top 10 female tennis players of all time", papyrus, Alignment::Left, buttonText, paleYellow},
      {"Label11", "Choose what slots to play", {"ToxicPowers", 1800, 400, 0}, Alignment::Left, buttonText,
       paleYellow},
      {"Label6", "House of Fun", oliver, Alignment::Left, buttonText, paleYellow},
      {"Label7", "Under the Bed", {"Oliver", 1575, 400, 0}, Alignment::Left, buttonText, paleYellow},
      {"Label8", "Barbary Coast", oliver, Alignment::Left, buttonText, paleYellow},
      {"Label9", "Viking Age", oliver, Alignment::Left, buttonText, paleYellow},
      {"Label10", "Madder Scientist", oliver, Alignment::Left, buttonText, paleYellow},
      {"Command1", "Stop Playing Slots", {"NFL RedZone", 825, 400, 0}, Alignment::Centre, buttonText,
       Colour::FromSystem(15)},
  };
  const WindowDescription& d = MainWindowDescription();
  for (const TextCase& e : cases) {
    SCOPED_TRACE(e.name);
    const ControlDescription* c = FindControl(d, e.name);
    ASSERT_NE(c, nullptr);
    // Label1 and Label2 skip the caption check; the next test checks their captions by length.
    if (e.caption) {
      EXPECT_EQ(c->caption, e.caption);
    }
    EXPECT_EQ(c->caption.find('&'), std::string::npos) << "no access-key markers";
    ASSERT_TRUE(c->font.has_value());
    EXPECT_EQ(*c->font, e.font);
    EXPECT_EQ(c->alignment, e.alignment);
    EXPECT_EQ(c->foreColour, std::optional<Colour>(e.fore));
    EXPECT_EQ(c->backColour, std::optional<Colour>(e.back));
  }
  // The eleven labels and the button: nothing else has a caption.
  int captioned = 0;
  // Every control is counted, so a caption on a picture, a pane or the strip would raise the count
  // above the twelve cases.
  for (const ControlDescription& c : d.controls) captioned += c.caption.empty() ? 0 : 1;
  EXPECT_EQ(captioned, static_cast<int>(std::size(cases)));
}

// The notice line and the site paragraph are our own words; their lengths and the one typographic
// apostrophe (Windows-1252 0x92) are the design's.
TEST(WindowDescription, SiteTextsHaveTheDesignedLengths) {
  const struct {
    const char* name;
    std::size_t length;
    std::size_t apostrophes;
  } cases[] = {{"Label1", 37, 0}, {"Label2", 739, 1}};
  for (const auto& e : cases) {
    SCOPED_TRACE(e.name);
    const ControlDescription* c = FindControl(MainWindowDescription(), e.name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->caption.size(), e.length);
    // std::count returns a signed difference type, and the cast lets it compare with the size_t
    // expectation.
    EXPECT_EQ(static_cast<std::size_t>(std::count(c->caption.begin(), c->caption.end(), '\x92')), e.apostrophes);
    EXPECT_NE(c->caption.find("dunvellotips.example"), std::string::npos) << "names the product site";
  }
}

TEST(WindowDescription, TheWindowAndTheCommonLabelSettings) {
  const WindowDescription& d = MainWindowDescription();
  EXPECT_EQ(d.window.name, "Dunvello");
  EXPECT_EQ(d.window.caption, "Quorvant Software - Zizezav Dunvello");
  // 1079 and 679 pixels are 16185 and 10185 twips, which are exact multiples of 15 as the next two
  // checks require.
  EXPECT_EQ(TwipsToPixels(d.window.clientWidthTwips, kDesignDpi), 1079);
  EXPECT_EQ(TwipsToPixels(d.window.clientHeightTwips, kDesignDpi), 679);
  EXPECT_EQ(d.window.clientWidthTwips % 15, 0);
  EXPECT_EQ(d.window.clientHeightTwips % 15, 0);
  EXPECT_EQ(d.window.backColour, Colour::FromRgb(64, 0, 64));
  EXPECT_EQ(d.window.font, (Font{"MS Sans Serif", 825, 400, 0}));
  EXPECT_EQ(d.window.icon, kIconResource);

  EXPECT_TRUE(d.labelStyle.wordWrap);
  EXPECT_FALSE(d.labelStyle.useMnemonic);

  // The timer's interval and enabled flag live on its control entry, not on the window.
  const ControlDescription* timer = FindControl(d, "Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->timerIntervalMs, 500);
  EXPECT_TRUE(timer->timerEnabled);
}

TEST(WindowDescription, OnlyWebBrowser1ReachesOutsideTheClientArea) {
  const WindowDescription& d = MainWindowDescription();
  const Rect client{0, 0, TwipsToPixels(d.window.clientWidthTwips, kDesignDpi),
                    TwipsToPixels(d.window.clientHeightTwips, kDesignDpi)};
  for (const ControlDescription& c : d.controls) {
    if (c.container != Container::Window || !c.place) continue;
    SCOPED_TRACE(c.name);
    const Rect r = TwipsToPixels(*c.place, kDesignDpi);
    const bool inside = r.left >= 0 && r.top >= 0 && r.left + r.width <= client.width &&
                        r.top + r.height <= client.height;
    EXPECT_EQ(inside, c.name != "WebBrowser1");
  }
  // Its visible corner: 39 x 47 pixels.
  const Rect pane = TwipsToPixels(*FindControl(d, "WebBrowser1")->place, kDesignDpi);
  // The pane starts at 1040,632 in a 1079 by 679 client area, so 39 by 47 pixels of it lie inside.
  EXPECT_EQ(client.width - pane.left, 39);
  EXPECT_EQ(client.height - pane.top, 47);
}

// The size of a baseline JPEG, from its SOF0 segment; false for anything else (progressive among them).
bool ReadBaselineJpegSize(const std::string& path, int& width, int& height, int& components) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A JPEG must start with the SOI marker FF D8. Segments follow, each an FF byte, a marker byte
  // and a big-endian length that counts its own two bytes.
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return false;
    const unsigned char marker = b[i + 1];
    // E.g. an APP0 segment at offset 2 with length 16 moves i to 2 + 2 + 16 = 20.
    const std::size_t length = static_cast<std::size_t>(b[i + 2] << 8 | b[i + 3]);
    if (marker == 0xC0) {
      // The SOF0 body holds the sample precision, which must be 8 here, then a two-byte big-endian
      // height, a two-byte width and the component count.
      if (i + 10 > b.size() || b[i + 4] != 8) return false;
      height = b[i + 5] << 8 | b[i + 6];
      width = b[i + 7] << 8 | b[i + 8];
      components = b[i + 9];
      return true;
    }
    // The other start-of-frame markers (progressive, lossless, arithmetic) reject the file; C4, C8
    // and CC are not frames and are skipped like any other segment.
    if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) return false;
    i += 2 + length;
  }
  // Reached when the segments run out before any SOF0 is found.
  return false;
}

std::string PictureFile(const std::string& resource) {
  // The files are named after their control: IMAGE10 is image10_<subject>.jpg.
  std::string stem = resource;
  // Lowercased so that IMAGE10 matches image10_...; the unsigned char parameter keeps tolower away
  // from negative values.
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char ch) { return std::tolower(ch); });
  for (const char* file : {"image1_figure_skater", "image2_horse_racing", "image3_football_match",
                           "image4_tennis_player", "image8_banner", "image9_cycling", "image10_site_logo",
                           "image11_skiing", "image12_basketball", "image13_cricket", "image14_stadium",
                           "image15_tennis_ball"}) {
    // The trailing underscore makes the prefix exact: image1 matches image1_figure_skater but not
    // image10_site_logo.
    if (std::string(file).rfind(stem + "_", 0) == 0) return std::string(DUNVELLO_PICTURES_DIR "/") + file + ".jpg";
  }
  // An empty path tells the caller that no file matched; the test asserts against it.
  return "";
}

TEST(WindowDescription, EachPictureIsABaselineColourJpegOfExactlyItsBox) {
  int pictures = 0;
  for (const ControlDescription& c : MainWindowDescription().controls) {
    if (c.kind != K::Picture) {
      EXPECT_TRUE(c.picture.empty()) << c.name;
      continue;
    }
    ++pictures;
    SCOPED_TRACE(c.name);
    // substr(5) drops "Image", so Image10 expects the resource IMAGE10.
    EXPECT_EQ(c.picture, "IMAGE" + c.name.substr(5));
    const std::string file = PictureFile(c.picture);
    ASSERT_FALSE(file.empty());
    int width = 0, height = 0, components = 0;
    ASSERT_TRUE(ReadBaselineJpegSize(file, width, height, components)) << file;
    // Three components means a colour JPEG rather than greyscale.
    EXPECT_EQ(components, 3);
    const Rect box = TwipsToPixels(*c.place, kDesignDpi);
    // The file's pixel size must equal the control's box at the design resolution.
    EXPECT_EQ(width, box.width);
    EXPECT_EQ(height, box.height);
  }
  // The twelve are Image1 to Image4, Image8, and Image9 to Image15.
  EXPECT_EQ(pictures, 12);
}

TEST(WindowDescription, SlotGameLabelsShowTheirGamesNames) {
  for (const GuestPlayGame& game : GuestPlayGames()) {
    SCOPED_TRACE(game.label);
    const ControlDescription* label = FindControl(MainWindowDescription(), game.label);
    ASSERT_NE(label, nullptr);
    // Each game's label must show that game's caption and sit on tab 4, which ties the game list
    // to the label texts.
    EXPECT_EQ(label->caption, game.caption);
    EXPECT_EQ(label->tab, 4);
  }
}


}  // namespace
}  // namespace tips_window
