// Colours and fonts of the description turned into GDI values.
#pragma once

#include <windows.h>

#include "common/win32/scoped_win.h"
#include "units.h"

namespace tips_window::win32 {

using common::win32::ScopedGdiObject;

// An RGB colour as it is; a system colour through GetSysColor, so it follows the user's scheme.
COLORREF ToColorRef(const Colour& colour);

// CreateFontIndirectA for a face, size and weight at the screen's vertical resolution.
ScopedGdiObject CreateFontFor(const Font& font);

ScopedGdiObject CreateSolidBrushFor(const Colour& colour);

// The screen's dots per inch (96 unless the user chose larger text).
int ScreenDpiY();

}  // namespace tips_window::win32
