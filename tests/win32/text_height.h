#pragma once

// The height of the characters of the form's font at a font height, measured by the tests
// themselves (not by the window layer they check) on the screen's device context.

#include "untMain.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace tuvo::test {

inline int FormTextHeight(int fontHeight, std::string_view face = FormDefinition().Font.Name)
{
    const TFontDef &font = FormDefinition().Font;
    HFONT handle
        = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH, std::string(face).c_str());
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(handle);
    return metrics.tmHeight;
}

} // namespace tuvo::test
