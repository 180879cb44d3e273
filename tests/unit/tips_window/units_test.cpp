#include "units.h"

#include <gtest/gtest.h>

#include <string>

namespace tips_window {
namespace {

// Places and font heights at the screen's logical resolution: one scale for both, so that a label's
// box grows with its text; at 96 dpi exactly the design's pixels (15 twips to a pixel).
TEST(Units, PlacesAndFontsScaleTogether) {
  struct {
    std::int32_t dpi;
    std::int32_t twips;
    std::int32_t pixels;
    std::int32_t hundredths;
    std::int32_t fontHeight;
  } cases[] = {
      // The client area's width and height; Label1's height with the window's 8.25 pt font.
      {96, 16185, 1079, 825, -11},   {120, 16185, 1349, 825, -14},   {144, 16185, 1619, 825, -17},
      {96, 10185, 679, 975, -13},    {120, 10185, 849, 975, -16},    {144, 10185, 1019, 975, -20},
      {96, 255, 17, 1425, -19},      {120, 255, 21, 1425, -24},      {144, 255, 26, 1425, -29},
      // The off-tab shift, and a control stored left of it, rounded the same way on both sides of 0.
      {96, 75000, 5000, 1575, -21},  {120, 75000, 6250, 1575, -26},  {144, 75000, 7500, 1575, -32},
      {96, -74040, -4936, 1800, -24}, {120, -74040, -6170, 1800, -30}, {144, -74040, -7404, 1800, -36},
      {96, 15, 1, 825, -11},         {120, 6, 1, 825, -14},           {144, -5, 0, 825, -17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + " dpi, " + std::to_string(c.twips) + " twips, " +
                 std::to_string(c.hundredths) + " hundredths of a point");
    EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels);
    EXPECT_EQ(LogFontHeight(c.hundredths, c.dpi), c.fontHeight);
  }
}

}  // namespace
}  // namespace tips_window
