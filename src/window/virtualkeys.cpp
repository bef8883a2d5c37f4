#include "virtualkeys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tuvo {

namespace {

using TKeyCode = std::pair<Qt::Key, TWord>;

// Keys of the keypad besides its digits, which Qt reports as the main block's with
// KeypadModifier. Without Num Lock they report as Home, Left, ... and take those codes from the
// main table, as on Windows.
constexpr auto kKeypad = std::to_array<TKeyCode>({
    {Qt::Key_Asterisk, 0x6A}, // VK_MULTIPLY
    {Qt::Key_Plus, 0x6B}, // VK_ADD
    {Qt::Key_Minus, 0x6D}, // VK_SUBTRACT
    {Qt::Key_Period, 0x6E}, // VK_DECIMAL
    {Qt::Key_Comma, 0x6E}, // the decimal key of layouts with a decimal comma
    {Qt::Key_Slash, 0x6F}, // VK_DIVIDE
    {Qt::Key_Enter, vkReturn},
});

constexpr auto kKeys = std::to_array<TKeyCode>({
    {Qt::Key_Backspace, 0x08}, // VK_BACK
    {Qt::Key_Tab, 0x09},
    {Qt::Key_Backtab, 0x09}, // Shift+Tab
    {Qt::Key_Clear, 0x0C}, // the keypad's 5 without Num Lock
    {Qt::Key_Return, vkReturn},
    {Qt::Key_Enter, vkReturn},
    {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},
    {Qt::Key_Alt, 0x12}, // VK_MENU
    {Qt::Key_AltGr, 0x12}, // Windows reports AltGr as Ctrl+Alt
    {Qt::Key_Pause, 0x13},
    {Qt::Key_CapsLock, 0x14}, // VK_CAPITAL
    {Qt::Key_Escape, 0x1B},
    {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21}, // VK_PRIOR
    {Qt::Key_PageDown, 0x22}, // VK_NEXT
    {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},
    {Qt::Key_Left, 0x25},
    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},
    {Qt::Key_Print, 0x2C}, // VK_SNAPSHOT
    {Qt::Key_SysReq, 0x2C}, // Alt+Print
    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},
    // Shift and a digit of the US layout: the digit's key.
    {Qt::Key_ParenRight, '0'},
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_Meta, 0x5B}, // the Windows key, VK_LWIN
    {Qt::Key_Super_L, 0x5B},
    {Qt::Key_Super_R, 0x5C}, // VK_RWIN
    {Qt::Key_Menu, 0x5D}, // VK_APPS
    {Qt::Key_NumLock, 0x90},
    {Qt::Key_ScrollLock, 0x91},
    // The punctuation keys of the US layout, unshifted and shifted.
    {Qt::Key_Semicolon, 0xBA}, // VK_OEM_1
    {Qt::Key_Colon, 0xBA},
    {Qt::Key_Equal, 0xBB}, // VK_OEM_PLUS
    {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC}, // VK_OEM_COMMA
    {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD}, // VK_OEM_MINUS
    {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE}, // VK_OEM_PERIOD
    {Qt::Key_Greater, 0xBE},
    {Qt::Key_Slash, 0xBF}, // VK_OEM_2
    {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, // VK_OEM_3
    {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BracketLeft, 0xDB}, // VK_OEM_4
    {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC}, // VK_OEM_5
    {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, // VK_OEM_6
    {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, // VK_OEM_7
    {Qt::Key_QuoteDbl, 0xDE},
});

std::optional<TWord> Find(const auto &table, Qt::Key key)
{
    const auto it = std::ranges::find(table, key, &TKeyCode::first);
    return it == table.end() ? std::nullopt : std::optional<TWord>(it->second);
}

} // namespace

std::optional<TWord> VirtualKeyOf(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::KeypadModifier)) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<TWord>(0x60 + (key - Qt::Key_0)); // VK_NUMPAD0 on
        if (const auto code = Find(kKeypad, key))
            return code;
    }
    // Letters and digits are their own codes; so are F1 to F24, from 0x70 on.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<TWord>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<TWord>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<TWord>(0x70 + (key - Qt::Key_F1));
    return Find(kKeys, key);
}

} // namespace tuvo
