// The Win32 layer's edit with the key-down rows every window layer runs: key-down messages as a
// keyboard delivers them, through the same message loop as the program's (the dialog manager,
// then TranslateMessage and DispatchMessage), into an edit of the form's definition inside a
// window run by the system's dialog manager.
#include "win32controls.h"

#include "keydown_rows.h"
#include "table_rows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using tuvo::TShiftState;
using tuvo::TWord;
using tuvo::test::TKey;
using tuvo::test::TKeyDownCall;
using tuvo::test::TKeyDownRow;
using tuvo::win32::TWinControl;
using tuvo::win32::TWinEdit;

// The key the keyboard driver reports, and whether it is one of the extended keys.
struct Win32Input
{
    WORD vk;
    bool extended;
};

Win32Input Win32InputOf(TKey key)
{
    switch (key) {
    case TKey::Return:
        return {VK_RETURN, false};
    case TKey::KeypadEnter:
        return {VK_RETURN, true};
    case TKey::A:
        return {'A', false};
    case TKey::Digit7:
        return {'7', false};
    case TKey::Keypad7:
        return {VK_NUMPAD7, false};
    case TKey::Space:
        return {VK_SPACE, false};
    case TKey::Backspace:
        return {VK_BACK, false};
    case TKey::Delete:
        return {VK_DELETE, true};
    case TKey::Left:
        return {VK_LEFT, true};
    case TKey::Home:
        return {VK_HOME, true};
    case TKey::F1:
        return {VK_F1, false};
    case TKey::F5:
        return {VK_F5, false};
    case TKey::Escape:
        return {VK_ESCAPE, false};
    }
    return {0, false};
}

class Recorder final : public tuvo::win32::IControlEvents
{
public:
    void KeyDown(TWinControl & /*control*/, TWord &key, TShiftState shift) override
    {
        calls.push_back({key, shift});
        // Only the row's own key is cleared, not the modifiers pressed before it.
        if (clearAt != 0 && calls.size() == clearAt)
            key = 0;
    }

    std::vector<TKeyDownCall> calls;
    std::size_t clearAt = 0;
};

class KeyDown : public testing::TestWithParam<TKeyDownRow>
{
protected:
    void SetUp() override
    {
        // The system's dialog class: the same dialog manager as the form's own window class.
        dialog_ = CreateWindowExA(WS_EX_CONTROLPARENT, "#32770", "keys",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 200, 80, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(dialog_, nullptr);
        HWND hwnd
            = CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 8, 8,
                              100, 21, dialog_, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(hwnd, nullptr);
        const tuvo::TControlDef *def = tuvo::FindControl("edtA1");
        ASSERT_NE(def, nullptr);
        ASSERT_NE(def->OnKeyDown, nullptr);
        edit_ = std::make_unique<TWinEdit>(recorder_, *def, hwnd);
        // Room for the longest text of a row, whatever the definition's limit.
        edit_->SetMaxLength(0);
        SetFocus(hwnd);
    }

    void TearDown() override
    {
        SetKeyboardState(std::array<BYTE, 256> {}.data());
        if (dialog_ != nullptr)
            DestroyWindow(dialog_);
    }

    // One key down with the keyboard state a keyboard would have, then everything it leads to.
    void Press(WORD vk, bool extended, std::array<BYTE, 256> state)
    {
        SetKeyboardState(state.data());
        const bool alt = (state[VK_MENU] & 0x80) != 0;
        const bool ctrl = (state[VK_CONTROL] & 0x80) != 0;
        // With Alt and without Ctrl a key is a system key; bit 29 says Alt is held.
        const UINT message = alt && !ctrl ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC)) << 16)
            | (extended ? LPARAM {1} << 24 : 0) | (alt ? LPARAM {1} << 29 : 0);
        PostMessageA(edit_->Handle(), message, vk, lParam);
        MSG msg {};
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (IsDialogMessageA(dialog_, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND dialog_ = nullptr;
    Recorder recorder_;
    std::unique_ptr<TWinEdit> edit_;
};

TEST_P(KeyDown, ReachesOnKeyDownThenTheEdit)
{
    const TKeyDownRow &row = GetParam();
    SetWindowTextA(edit_->Handle(), std::string(row.before).c_str());
    SendMessageA(edit_->Handle(), EM_SETSEL, static_cast<WPARAM>(row.cursor), row.cursor);
    recorder_.clearAt = row.clear ? row.calls.size() : 0;

    std::array<BYTE, 256> state {};
    state[VK_NUMLOCK] = 0x01; // on, as the keypad's digits need
    const auto hold = [&](WORD vk) {
        state[vk] = 0x80;
        Press(vk, false, state);
    };
    if (row.modifiers.shift)
        hold(VK_SHIFT);
    if (row.modifiers.ctrl)
        hold(VK_CONTROL);
    if (row.modifiers.alt)
        hold(VK_MENU);
    const Win32Input input = Win32InputOf(row.key);
    Press(input.vk, input.extended, state);

    EXPECT_EQ(recorder_.calls, row.calls) << "OnKeyDown got " << Describe(recorder_.calls);
    EXPECT_EQ(edit_->Text(), row.after);
    const auto selection = static_cast<DWORD>(SendMessageA(edit_->Handle(), EM_GETSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), row.cursorAfter);
    EXPECT_EQ(HIWORD(selection), row.cursorAfter) << "nothing is selected";
    EXPECT_TRUE(IsWindow(dialog_)) << "the key closed the window";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, testing::ValuesIn(tuvo::test::KeyDownRows()),
                         RowName<TKeyDownRow>);

} // namespace
