#include "win32metrics.h"

#include "layout.h"

#include <algorithm>
#include <array>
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

bool HighContrast()
{
    HIGHCONTRASTW contrast {};
    contrast.cbSize = sizeof contrast;
    return SystemParameters(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE
        && (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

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

namespace {

std::wstring Wide(std::string_view text)
{
    const int length
        = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(0, length)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// The screen's device context with the font selected, for as long as it lives.
class TFontDC
{
public:
    explicit TFontDC(HFONT font)
        : dc_(GetDC(nullptr))
        , old_(SelectObject(dc_, font))
    { }
    TFontDC(const TFontDC &) = delete;
    TFontDC &operator=(const TFontDC &) = delete;
    ~TFontDC()
    {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_;
};

// The check mark's side, as the button control draws it at that DPI.
int CheckMarkSize(HWND control)
{
    return MulDiv(12, WindowDpi(control), 96) + 1;
}

// The width UTF-8 text takes in the font selected into the device context, its ink included
// where the last character reaches past its advance.
int TextWidth(HDC dc, std::string_view text)
{
    const std::wstring wide = Wide(text);
    if (wide.empty())
        return 0;
    SIZE size {};
    GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &size);
    // A negative C width is ink beyond the advance; only outline fonts tell it.
    ABC abc {};
    const auto last = static_cast<UINT>(wide.back());
    if (GetCharABCWidthsW(dc, last, last, &abc) && abc.abcC < 0)
        size.cx -= abc.abcC;
    return size.cx;
}

} // namespace

RECT TextRectOf(HWND control, TControlClass type, HFONT font)
{
    RECT client {};
    GetClientRect(control, &client);
    switch (type) {
    case TControlClass::TEdit: {
        RECT format {};
        SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        // A single line is as high as the client area lets it be.
        format.bottom = client.bottom;
        return format;
    }
    case TControlClass::TButton: {
        // The frame, and the default button's outline inside it.
        const int inset = 3;
        InflateRect(&client, -inset, -inset);
        return client;
    }
    case TControlClass::TCheckBox: {
        const TFontDC dc(font);
        INT zero = 0;
        GetCharWidth32W(dc.Get(), L'0', L'0', &zero);
        client.left += CheckMarkSize(control) + zero / 2;
        return client;
    }
    default:
        return client;
    }
}

SIZE FittedSize(HWND control, const TControlDef &def, HFONT font, SIZE start)
{
    // Every measurement in one device context, the advances of the characters asked about in
    // one call: each is a round trip to the window system.
    const TFontDC dc(font);
    std::array<INT, 128> advances {};
    const bool haveAdvances
        = GetCharWidth32W(dc.Get(), 0, static_cast<UINT>(advances.size() - 1), advances.data());
    const auto advance = [&dc, &advances, haveAdvances](char c) {
        const auto code = static_cast<unsigned char>(c);
        INT width = 0;
        if (haveAdvances && code < advances.size())
            width = advances[code];
        else
            GetCharWidth32W(dc.Get(), code, code, &width);
        return static_cast<double>(width);
    };
    int textWidth = 0;
    for (const std::string &text : LongestTexts(def, advance))
        textWidth = std::max(textWidth, TextWidth(dc.Get(), text));
    // An edit shows its text unscrolled only with room for the caret after it.
    if (def.Class == TControlClass::TEdit)
        ++textWidth;
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc.Get(), &metrics);
    int textHeight = metrics.tmHeight;
    if (def.Class == TControlClass::TCheckBox)
        textHeight = std::max(textHeight, CheckMarkSize(control));

    // The text rect grows with the control one for one: sized once, measured once more.
    SIZE size = start;
    RECT current {};
    GetWindowRect(control, &current);
    bool sized = current.right - current.left == size.cx && current.bottom - current.top == size.cy;
    for (int round = 0; round < 2; ++round) {
        if (!sized) {
            SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        }
        sized = false;
        const RECT text = TextRectOf(control, def.Class, font);
        const int wider = std::max(0, textWidth - static_cast<int>(text.right - text.left));
        const int taller = std::max(0, textHeight - static_cast<int>(text.bottom - text.top));
        if (wider == 0 && taller == 0)
            break;
        size.cx += wider;
        size.cy += taller;
    }
    return size;
}

} // namespace tuvo::win32
