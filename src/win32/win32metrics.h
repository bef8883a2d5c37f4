#pragma once

#include "scaling.h"
#include "untMain.h"

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// The scaling rule at the given pixels per inch, with GDI measuring the definition's font.
TFormScale FormScaleAt(const TFormDef &form, int pixelsPerInch);

HFONT CreateFormFont(const TFontDef &font, int height);

// The system's SystemParametersInfoW, through which the form asks whether High Contrast is on:
// a test puts its own answer here, since Wine never reports High Contrast.
using TSystemParameters = BOOL WINAPI(UINT action, UINT param, PVOID value, UINT winIni);
inline TSystemParameters *SystemParameters = &SystemParametersInfoW;

// Whether the user has High Contrast on: then every colour is the system's.
bool HighContrast();

// The pixels per inch of the monitor the window is on; the system's before Windows 10 1607.
int WindowDpi(HWND hwnd);

// AdjustWindowRectEx with the frame metrics of that DPI where Windows has them per DPI.
void AdjustFrameForDpi(RECT &rect, DWORD style, DWORD exStyle, int dpi);

// What the text needs in that font: the width of the caption and the font's height.
SIZE TextExtent(HFONT font, std::string_view text);

// Where the realised control draws its text at its current size, in its client area: an
// edit's formatting rectangle (its margins taken off), a button's inside its frame, a check
// box's after its check mark, a label's whole client area.
RECT TextRectOf(HWND control, TControlClass type, HFONT font);

// The smallest size, from `start` on, at which the realised control, in that font, shows every
// text of LongestTexts() whole, an edit's with the caret after it, and its check mark too.
SIZE FittedSize(HWND control, const TControlDef &def, HFONT font, SIZE start);

} // namespace tuvo::win32
