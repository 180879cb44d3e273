// Units and value types of the window description: places in twips, colours, fonts.
#pragma once

#include <cstdint>
#include <string>

namespace tips_window {

// Twips and points become pixels at the screen's logical resolution (dots per inch), places and
// font sizes alike, so that the whole window scales together. The design's pixels hold at 96 dpi,
// where a pixel is 15 twips; every stored place is a whole number of them.
constexpr std::int32_t kTwipsPerInch = 1440;
constexpr std::int32_t kDesignDpi = 96;

// To the nearest pixel, halves rounded up (below zero too): adding a whole number of pixels' worth
// of twips adds exactly that many pixels.
constexpr std::int32_t TwipsToPixels(std::int32_t twips, std::int32_t dpi) {
  const std::int64_t scaled = static_cast<std::int64_t>(twips) * dpi + kTwipsPerInch / 2;
  const std::int64_t quotient = scaled / kTwipsPerInch;
  return static_cast<std::int32_t>(scaled % kTwipsPerInch < 0 ? quotient - 1 : quotient);
}

// HIMETRIC (hundredths of a millimetre) to pixels at 96 dpi, rounded to the nearest pixel.
constexpr std::int32_t HimetricToPixels(std::int32_t himetric) {
  return (himetric * kDesignDpi + 1270) / 2540;
}

// Left, top, width and height, in twips unless a name says otherwise.
struct Rect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

constexpr bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}
constexpr bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

constexpr Rect TwipsToPixels(const Rect& twips, std::int32_t dpi) {
  return {TwipsToPixels(twips.left, dpi), TwipsToPixels(twips.top, dpi),
          TwipsToPixels(twips.width, dpi), TwipsToPixels(twips.height, dpi)};
}

// A fixed RGB colour or an index into the system colour table (which follows the user's scheme).
struct Colour {
  enum class Kind : std::uint8_t { Rgb, System };

  Kind kind = Kind::Rgb;
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::int32_t systemIndex = 0;  // COLOR_* index, for Kind::System

  static constexpr Colour FromRgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {Kind::Rgb, r, g, b, 0};
  }
  static constexpr Colour FromSystem(std::int32_t index) { return {Kind::System, 0, 0, 0, index}; }

  constexpr bool IsSystem() const { return kind == Kind::System; }
  // The COLORREF layout (0x00BBGGRR) of an RGB colour.
  constexpr std::uint32_t ColorRef() const {
    return static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
           static_cast<std::uint32_t>(blue) << 16;
  }
  // The OLE_COLOR form: a system colour has the high bit set and its index below.
  constexpr std::uint32_t OleColor() const {
    return IsSystem() ? 0x80000000u | static_cast<std::uint32_t>(systemIndex) : ColorRef();
  }
};

constexpr bool operator==(const Colour& a, const Colour& b) {
  return a.kind == b.kind &&
         (a.IsSystem() ? a.systemIndex == b.systemIndex
                       : a.red == b.red && a.green == b.green && a.blue == b.blue);
}
constexpr bool operator!=(const Colour& a, const Colour& b) { return !(a == b); }

// System colour indexes the description uses.
constexpr std::int32_t kSysColorWindowFrame = 6;
constexpr std::int32_t kSysColorAppWorkspace = 12;
constexpr std::int32_t kSysColorButtonFace = 15;
constexpr std::int32_t kSysColorButtonText = 18;
constexpr std::int32_t kSysColor3dDarkShadow = 21;

constexpr std::int32_t kWeightRegular = 400;
constexpr std::int32_t kWeightBold = 700;
constexpr std::uint8_t kAnsiCharset = 0;

// A face, a size in hundredths of a point (8.25 pt is 825, kept exact), a weight and a character set.
// No font of the window is italic, underlined or struck through.
struct Font {
  std::string face;
  std::int32_t sizeHundredths = 0;
  std::int32_t weight = kWeightRegular;
  std::uint8_t charset = kAnsiCharset;
};

inline bool operator==(const Font& a, const Font& b) {
  return a.face == b.face && a.sizeHundredths == b.sizeHundredths && a.weight == b.weight &&
         a.charset == b.charset;
}
inline bool operator!=(const Font& a, const Font& b) { return !(a == b); }

// The LOGFONT height for a font at `dpi`: negative, so that it is the character height, rounded to
// the nearest pixel (8.25 pt at 96 dpi is -11).
constexpr std::int32_t LogFontHeight(std::int32_t sizeHundredths, std::int32_t dpi) {
  return -((sizeHundredths * dpi + 3600) / 7200);
}

}  // namespace tips_window
