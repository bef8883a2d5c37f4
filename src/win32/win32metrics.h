#pragma once

#include "untMain.h"

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// The definition's pixels on a screen of some pixels per inch: none scaled at the definition's
// own; otherwise the font height follows the pixels per inch and every position and size
// follows the new text height over the definition's.
struct TScale
{
    int FontHeight = 0;
    int TextHeight = kDesignTextHeight;

    int operator()(int pixels) const;
};

// Measures the definition's font at the given pixels per inch.
TScale ScaleFor(const TFormDef &form, int pixelsPerInch);

HFONT CreateFormFont(const TFontDef &font, int height);

// The pixels per inch of the monitor the window is on; the system's before Windows 10 1607.
int WindowDpi(HWND hwnd);

// AdjustWindowRectEx with the frame metrics of that DPI where Windows has them per DPI.
void AdjustFrameForDpi(RECT &rect, DWORD style, DWORD exStyle, int dpi);

// What the text needs in that font: the width of the caption and the font's height.
SIZE TextExtent(HFONT font, std::string_view text);

} // namespace tuvo::win32
