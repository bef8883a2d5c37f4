// The Win32 form paints with the definition's colours: the form's own behind everything, its
// font's on the labels, the check box and the edits.
#include "controlid.h"
#include "win32form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

using tuvo::TColor;
using tuvo::TFormDef;
using tuvo::win32::TWinForm;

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
    HBRUSH brush;
    COLORREF text;
};

Painted Paint(const TWinForm &form, UINT message, HWND control)
{
    HDC dc = CreateCompatibleDC(nullptr);
    SetTextColor(dc, RGB(1, 2, 3));
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
        form.Handle(), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    const Painted painted {brush, GetTextColor(dc)};
    DeleteDC(dc);
    return painted;
}

class Colours : public testing::Test
{
protected:
    static TWinForm::TCallbacks Quiet()
    {
        return {.ShowError = [](const std::string &) { }, .Minimize = {}, .Closed = {}};
    }
};

TEST_F(Colours, StoredSystemColoursAreTheSystems)
{
    const TFormDef &def = tuvo::FormDefinition();
    const TWinForm form(def, nullptr, nullptr, nullptr, Quiet());
    ASSERT_NE(form.Handle(), nullptr);
    const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);

    EXPECT_EQ(reinterpret_cast<HBRUSH>(SendMessageA(form.Handle(), WM_CTLCOLORDLG, 0, 0)), face);
    const Painted label = Paint(form, WM_CTLCOLORSTATIC, ControlOf(form, def, "Label1"));
    EXPECT_EQ(label.brush, face);
    EXPECT_EQ(label.text, text);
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
    TFormDef def = tuvo::FormDefinition();
    def.Color = TColor::clGray;
    def.Font.Color = TColor::clGray;
    const TWinForm form(def, nullptr, nullptr, nullptr, Quiet());
    ASSERT_NE(form.Handle(), nullptr);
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
    EXPECT_EQ(GetWindowLongPtrA(form.Handle(), GWL_STYLE) & WS_THICKFRAME, 0);
    RECT frame {};
    GetWindowRect(form.Handle(), &frame);
    EXPECT_EQ(frame.left, 390);
    EXPECT_EQ(frame.top, 215);
}

} // namespace
