// Colours and fonts of the description turned into GDI values.
#pragma once

#include <windows.h>

#include "common/win32/scoped_win.h"
#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

// An RGB colour as it is; a system colour through GetSysColor, so it follows the user's scheme.
COLORREF ToColorRef(const Colour& colour);

// CreateFontIndirectA for a face, size and weight at `dpi`, the scale of the window's places.
ScopedGdiObject CreateFontFor(const Font& font, int dpi);

ScopedGdiObject CreateSolidBrushFor(const Colour& colour);

// GetDeviceCaps(LOGPIXELSY) of the screen: its logical dots per inch (96 unless the user chose
// larger text); 96 when it cannot be read.
int ScreenDpiY();

}  // namespace tips_window::win32
