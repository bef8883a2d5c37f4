#pragma once

#include "scaling.h"
#include "untMain.h"

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// The scaling rule at the given pixels per inch, with GDI measuring the definition's font.
TFormScale FormScaleAt(const TFormDef &form, int pixelsPerInch);

HFONT CreateFormFont(const TFontDef &font, int height);

// The pixels per inch of the monitor the window is on; the system's before Windows 10 1607.
int WindowDpi(HWND hwnd);

// AdjustWindowRectEx with the frame metrics of that DPI where Windows has them per DPI.
void AdjustFrameForDpi(RECT &rect, DWORD style, DWORD exStyle, int dpi);

// What the text needs in that font: the width of the caption and the font's height.
SIZE TextExtent(HFONT font, std::string_view text);

} // namespace tuvo::win32
