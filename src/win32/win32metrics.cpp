#include "win32metrics.h"

#include <string>

namespace tuvo::win32 {

TFormScale FormScaleAt(const TFormDef &form, int pixelsPerInch)
{
    return ScaleFor(form, pixelsPerInch, [&form](int height) {
        HFONT font = CreateFormFont(form.Font, height);
        const int textHeight = TextExtent(font, "0").cy;
        DeleteObject(font);
        return textHeight;
    });
}

HFONT CreateFormFont(const TFontDef &font, int height)
{
    return CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       static_cast<DWORD>(font.Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       std::string(font.Name).c_str());
}

namespace {

// Looked up at run time: Windows 7 and 8 have neither, and a program that imported them would
// not start there.
template<typename Function> Function *User32Function(const char *name)
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    return user32 == nullptr
        ? nullptr
        : reinterpret_cast<Function *>(reinterpret_cast<void *>(GetProcAddress(user32, name)));
}

} // namespace

int WindowDpi(HWND hwnd)
{
    using GetDpiForWindowFunction = UINT WINAPI(HWND);
    static auto *const getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) {
        const UINT dpi = getDpiForWindow(hwnd);
        if (dpi != 0)
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

void AdjustFrameForDpi(RECT &rect, DWORD style, DWORD exStyle, int dpi)
{
    using AdjustFunction = BOOL WINAPI(LPRECT, DWORD, BOOL, DWORD, UINT);
    static auto *const adjustForDpi = User32Function<AdjustFunction>("AdjustWindowRectExForDpi");
    if (adjustForDpi == nullptr
        || !adjustForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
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
