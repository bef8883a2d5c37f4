#include "win32metrics.h"

#include "appcore.h"

#include <string>

namespace tuvo::win32 {

int TScale::operator()(int pixels) const
{
    return ScaledToTextHeight(pixels, TextHeight);
}

TScale ScaleFor(const TFormDef &form, int pixelsPerInch)
{
    if (pixelsPerInch == form.PixelsPerInch || pixelsPerInch <= 0)
        return {.FontHeight = form.Font.Height, .TextHeight = form.TextHeight};
    const int height = ScaledFontHeight(form.Font.Height, pixelsPerInch);
    HFONT font = CreateFormFont(form.Font, height);
    const int textHeight = TextExtent(font, "0").cy;
    DeleteObject(font);
    return {.FontHeight = height, .TextHeight = textHeight};
}

HFONT CreateFormFont(const TFontDef &font, int height)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       std::string(font.Name).c_str());
}

SIZE TextExtent(HFONT font, std::string_view text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size {};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRICA metrics {};
    GetTextMetricsA(dc, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

} // namespace tuvo::win32
