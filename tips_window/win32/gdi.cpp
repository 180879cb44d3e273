/*
 * Turns the runtime's colours and fonts into GDI values and objects, with sizes scaled by the
 * screen's vertical dpi.
 */
#include "gdi.h"

#include <cstring>

namespace tips_window::win32 {

COLORREF ToColorRef(const Colour& colour) {
  // A system colour is read at each call, so it follows the current colour scheme.
  if (colour.IsSystem()) return ::GetSysColor(colour.systemIndex);
  return RGB(colour.red, colour.green, colour.blue);
}

int ScreenDpiY() {
  HDC screen = ::GetDC(nullptr);
  int dpi = screen ? ::GetDeviceCaps(screen, LOGPIXELSY) : kDesignDpi;
  if (screen) ::ReleaseDC(nullptr, screen);
  // A missing screen DC or a zero or negative answer falls back to the design dpi.
  return dpi > 0 ? dpi : kDesignDpi;
}

ScopedGdiObject CreateFontFor(const Font& font, int dpi) {
  LOGFONTA lf{};
  lf.lfHeight = LogFontHeight(font.sizeHundredths, dpi);
  lf.lfWeight = font.weight;
  lf.lfCharSet = font.charset;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // At most LF_FACESIZE - 1 characters are copied; the zeroed LOGFONTA keeps the last byte a
  // terminator.
  std::strncpy(lf.lfFaceName, font.face.c_str(), LF_FACESIZE - 1);
  return ScopedGdiObject(::CreateFontIndirectA(&lf));
}

ScopedGdiObject CreateSolidBrushFor(const Colour& colour) {
  return ScopedGdiObject(::CreateSolidBrush(ToColorRef(colour)));
}

}  // namespace tips_window::win32
