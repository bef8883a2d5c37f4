// The Win32 form paints with the definition's colours: the form's own behind everything, its
// font's on the labels, the check box and the edits; under High Contrast with the system's only,
// measured on what the form paints, and back to its own when High Contrast goes off.
#include "controlid.h"
#include "table_rows.h"
#include "win32form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tuvo::TColor;
using tuvo::TFormDef;
using tuvo::win32::TSystemParameters;
using tuvo::win32::TWinForm;

// Finds the window through the control's row in the definition, from which its dialog id is made.
// `def` must therefore list its controls in the same order as the definition the form was built
// from. An unknown name gives nullptr.
HWND ControlOf(const TWinForm &form, const TFormDef &def, std::string_view name)
{
    for (std::size_t row = 0; row < def.Controls.size(); ++row) {
        if (def.Controls[row].Name == name)
            return GetDlgItem(form.Handle(), tuvo::win32::ControlId(row));
    }
    return nullptr;
}

// What the form answers a control's WM_CTLCOLOR* message with: the brush, and the text colour
// it leaves in the control's device context.
struct Painted
{
    // Belongs to the form or the system; the tests compare the handle and never delete it.
    HBRUSH brush;
    COLORREF text;
};

Painted Paint(const TWinForm &form, UINT message, HWND control)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A colour that no test expects, so a form that leaves the text colour alone cannot pass by
    // chance.
    SetTextColor(dc, RGB(1, 2, 3));
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        form.Handle(), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    // The text colour has to be read before the device context is deleted.
    const Painted painted {brush, GetTextColor(dc)};
    DeleteDC(dc);
    return painted;
}

class Colours : public testing::Test
{
protected:
    static TWinForm::TCallbacks Quiet()
    {
        // Errors are swallowed, so no modal box can stop the run.
        return {.ShowError = [](const std::string &) { }, .Minimize = {}, .Closed = {}};
    }
};

TEST_F(Colours, StoredSystemColoursAreTheSystems)
{
    const TFormDef &def = tuvo::FormDefinition();
    const TWinForm form(def, nullptr, nullptr, nullptr, Quiet());
    ASSERT_NE(form.Handle(), nullptr);
    // The system keeps one brush for each colour index, so comparing handles is enough to tell
    // which colour is meant.
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);

    // Sent without a device context: only the returned brush is looked at.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(form.Handle(), WM_CTLCOLORDLG, 0, 0)), face);
    const Painted label = Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "Label1"));
    EXPECT_EQ(label.brush, face);
    EXPECT_EQ(label.text, text);
    // A check box asks for its colours with WM_CTLCOLORSTATIC, as a label does, not with
    // WM_CTLCOLORBTN.
    const Painted box = Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "chkbxHex"));
    EXPECT_EQ(box.brush, face);
    EXPECT_EQ(box.text, text);
    const Painted edit = Paint(form, WM_CTLCOLOREDIT, ControlOf(form, def, "edtA1"));
    EXPECT_EQ(edit.brush, GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(edit.text, text);
    // The web address in its own grey.
    EXPECT_EQ(Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "Label4")).text,
              RGB(128, 128, 128));
}

TEST_F(Colours, AnotherColourReachesTheFormAndItsControls)
{
    // A copy, changed before the form is built from it; the shared definition stays as it is for
    // the other tests.
    TFormDef def = tuvo::FormDefinition();
    def.Color = TColor::clGray;
    def.Font.Color = TColor::clGray;
    const TWinForm form(def, nullptr, nullptr, nullptr, Quiet());
    ASSERT_NE(form.Handle(), nullptr);
    // The form is expected to hand out the stock brush itself: another brush of the same grey
    // would have a different handle.
    const auto gray = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));

    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(form.Handle(), WM_CTLCOLORDLG, 0, 0)), gray);
    const Painted label = Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "Label2"));
    EXPECT_EQ(label.brush, gray);
    EXPECT_EQ(label.text, RGB(128, 128, 128));
    EXPECT_EQ(Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "chkbxHex")).text,
              RGB(128, 128, 128));
    EXPECT_EQ(Paint(form, WM_CTLCOLOREDIT, ControlOf(form, def, "edtTUVO")).text,
              RGB(128, 128, 128));
}

TEST_F(Colours, FixedFrameAtTheStoredPlace)
{
    const TWinForm form(tuvo::FormDefinition(), nullptr, nullptr, nullptr, Quiet());
    ASSERT_NE(form.Handle(), nullptr);
    // WS_THICKFRAME is the border that lets a user resize the window.
    EXPECT_EQ(GetWindowLongPtrA(form.Handle(), GWL_STYLE) & WS_THICKFRAME, 0);
    RECT frame {};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left, 390);
    EXPECT_EQ(frame.top, 215);
}

// --- High Contrast ----------------------------------------------------------------------------

// Wine never reports High Contrast: the form's own query answers what the test says.
bool highContrastOn = false;

// Stands in for SystemParametersInfoW, so it must keep that function's signature and calling
// convention. Every action but the High Contrast query goes on to the real function.
BOOL WINAPI AnswerHighContrast(UINT action, UINT param, PVOID value, UINT winIni)
{
    if (action != SPI_GETHIGHCONTRAST)
        return SystemParametersInfoW(action, param, value, winIni);
    auto *contrast = static_cast<HIGHCONTRASTW *>(value);
    // HCF_AVAILABLE is set either way; only the "on" bit follows the test's switch.
    contrast->dwFlags = highContrastOn ? HCF_HIGHCONTRASTON | HCF_AVAILABLE : HCF_AVAILABLE;
    contrast->lpszDefaultScheme = nullptr;
    return TRUE;
}

// The colours of the system's two High Contrast schemes that the form and its controls paint
// with.
struct Palette
{
    const char *name;
    std::map<int, COLORREF> colours;
};

// In both schemes the grey text has a contrast of about 14 to 1 against the window colour. The
// form's stored grey, 128 in each channel, reaches only about 3.95 on white, below the 4.5 asked
// for, so a form that kept it would fail under "White".
const std::array<Palette, 2> kPalettes = {{
    {"Black",
     {{COLOR_WINDOW, RGB(0, 0, 0)},
      {COLOR_WINDOWTEXT, RGB(255, 255, 255)},
      {COLOR_BTNFACE, RGB(0, 0, 0)},
      {COLOR_BTNTEXT, RGB(255, 255, 255)},
      {COLOR_GRAYTEXT, RGB(63, 242, 63)},
      {COLOR_HIGHLIGHT, RGB(26, 235, 255)},
      {COLOR_HIGHLIGHTTEXT, RGB(0, 0, 0)}}},
    {"White",
     {{COLOR_WINDOW, RGB(255, 255, 255)},
      {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
      {COLOR_BTNFACE, RGB(255, 255, 255)},
      {COLOR_BTNTEXT, RGB(0, 0, 0)},
      {COLOR_GRAYTEXT, RGB(96, 0, 0)},
      {COLOR_HIGHLIGHT, RGB(55, 0, 110)},
      {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}}},
}};

// Sets a palette as the system's, and puts the earlier colours back at the end.
class TSystemColours
{
public:
    // Each colour is saved before the one call that replaces them all. The three vectors run in
    // parallel: entry i of each belongs to the same colour index.
    explicit TSystemColours(const std::map<int, COLORREF> &colours)
    {
        for (const auto &[index, colour] : colours) {
            indices_.push_back(index);
            saved_.push_back(GetSysColor(index));
            wanted_.push_back(colour);
        }
        SetSysColors(static_cast<int>(indices_.size()), indices_.data(), wanted_.data());
    }
    // A copy would put the earlier colours back a second time, and too early.
    TSystemColours(const TSystemColours &) = delete;
    TSystemColours &operator=(const TSystemColours &) = delete;
    ~TSystemColours()
    {
        SetSysColors(static_cast<int>(indices_.size()), indices_.data(), saved_.data());
    }

private:
    std::vector<int> indices_;
    std::vector<COLORREF> saved_;
    std::vector<COLORREF> wanted_;
};

// Relative luminance as WCAG defines it: each channel is made linear, then weighted by how bright
// it looks. The weights add up to 1, so black gives 0 and white 1.
double Luminance(COLORREF colour)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour))
        + 0.0722 * channel(GetBValue(colour));
}

// The order of the arguments does not matter. The result runs from 1 for equal colours to 1.05 /
// 0.05 = 21 for black and white; the 0.05 also keeps the divisor above zero.
double Contrast(COLORREF a, COLORREF b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a control shows on the screen, read back from its window: the colour most of its pixels
// have (its background) and the one that stands out most against it (its text).
struct Shot
{
    COLORREF background = 0;
    COLORREF text = 0;
    // Stays 1, with `text` black, when the control shows a single colour.
    double contrast = 1;
};

// Copies the control's client area, less `inset` pixels on each side, into a bitmap and counts its
// colours. It reads what is on the screen, so the control must be visible and already painted.
Shot ShotOf(HWND control, int inset)
{
    RECT client {};
    GetClientRect(control, &client);
    InflateRect(&client, -inset, -inset);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, so the bitmap can be walked as one array of
    // width * height values.
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC screen = GetDC(control);
    BitBlt(memory, 0, 0, width, height, screen, client.left, client.top, SRCCOPY);
    ReleaseDC(control, screen);
    // GDI may still hold the copy in its batch; it has to be carried out before the pixels are
    // read directly from memory.
    GdiFlush();

    std::map<COLORREF, int> counts;
    const auto *pixels = static_cast<const DWORD *>(bits);
    for (int i = 0; i < width * height; ++i) {
        const DWORD p = pixels[i];
        // The bitmap keeps red in the high byte of the three, a COLORREF in the low one, so the
        // channels are taken apart and put together again.
        ++counts[RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)];
    }
    // The pixels go with the bitmap, so they are counted before this; and the bitmap must be out
    // of the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);

    Shot shot;
    int most = 0;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            most = count;
            shot.background = colour;
        }
    }
    // Needs the final background, hence a second pass. Smoothed edges of letters are blends of
    // text and background and stand out less than the full text colour, so the maximum finds the
    // text.
    for (const auto &[colour, count] : counts) {
        if (Contrast(colour, shot.background) > shot.contrast) {
            shot.contrast = Contrast(colour, shot.background);
            shot.text = colour;
        }
    }
    return shot;
}

class HighContrast : public testing::TestWithParam<Palette>
{
protected:
    // Takes effect only for queries made later, so it has to be in place before a test builds its
    // form.
    void SetUp() override { tuvo::win32::SystemParameters = &AnswerHighContrast; }
    void TearDown() override
    {
        // Both are globals that outlive the test; left set, they would reach the tests that
        // follow.
        highContrastOn = false;
        tuvo::win32::SystemParameters = &SystemParametersInfoW;
    }

    static void Pump()
    {
        MSG msg {};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    // Inside a button's frame, where its text is.
    static int InsetOf(const TFormDef &def, std::string_view name)
    {
        // The 3 pixels cut off a button's frame, whose lines could otherwise stand out more than
        // the caption and be taken for its text.
        for (const auto &control : def.Controls) {
            if (control.Name == name)
                return control.Class == tuvo::TControlClass::TButton ? 3 : 0;
        }
        return 0;
    }
};

TEST_P(HighContrast, EveryTextStandsOutAndTheGreyIsTheSystemsGreyText)
{
    // Colours and switch are set before the form is built, so it starts in High Contrast. Declared
    // before the form, the palette is also destroyed after it, and the form never sees the earlier
    // colours return.
    const TSystemColours palette(GetParam().colours);
    highContrastOn = true;
    const TFormDef &def = tuvo::FormDefinition();
    TWinForm form(def, nullptr, nullptr, nullptr,
                  {.ShowError = [](const std::string &) { }, .Minimize = {}, .Closed = {}});
    // The screen is read back below, so the form has to be shown and painted first: UpdateWindow
    // paints the form itself, Pump lets the controls follow.
    ShowWindow(form.Handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(form.Handle());
    Pump();

    const COLORREF window = GetSysColor(COLOR_WINDOW);
    for (const auto &control : def.Controls) {
        if (!control.Visible)
            continue;
        const Shot shot = ShotOf(ControlOf(form, def, control.Name), InsetOf(def, control.Name));
        EXPECT_GE(shot.contrast, 4.5) << control.Name << " in " << GetParam().name;
        if (control.Class == tuvo::TControlClass::TButton)
            continue; // the system's own, in the button colours
        // Labels and the check box are on the window colour here too, though without High Contrast
        // they take the form's button face.
        EXPECT_EQ(shot.background, window) << control.Name << " in " << GetParam().name;
    }
    EXPECT_EQ(ShotOf(ControlOf(form, def, "Label4"), 0).text, GetSysColor(COLOR_GRAYTEXT));
    EXPECT_EQ(ShotOf(ControlOf(form, def, "Label1"), 0).text, GetSysColor(COLOR_WINDOWTEXT));

    // Switched off while the program runs: the stored colours are back at once.
    highContrastOn = false;
    // The switch is turned first because the form is to ask again on this message. Sent, not
    // posted, it has been handled when the call returns; only the painting is left to wait for.
    SendMessageA(form.Handle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
    UpdateWindow(form.Handle());
    Pump();
    const Shot address = ShotOf(ControlOf(form, def, "Label4"), 0);
    // Neither palette has this grey, so finding it shows that the form left the system's grey
    // text. The palette is still set, so the background expected next is the palette's button
    // face.
    EXPECT_EQ(address.text, RGB(128, 128, 128)) << GetParam().name;
    EXPECT_EQ(address.background, GetSysColor(COLOR_BTNFACE)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Palettes, HighContrast, testing::ValuesIn(kPalettes), RowName<Palette>);

} // namespace
