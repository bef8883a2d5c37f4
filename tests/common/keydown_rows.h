#pragma once

// What an edit hands its OnKeyDown handler, and what the edit then does with the key: one table
// for every window layer. Each layer's test turns a row's key and modifiers into the input of its
// own window system, presses the modifiers first (Shift, Ctrl, Alt, as a keyboard does), and
// compares the handler calls and the edit's text and cursor afterwards with the row.

#include "untMain.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tuvo::test {

// The keys the rows press, named as on the keyboard; each test maps them to its own input.
enum class TKey {
    Return,
    KeypadEnter,
    A,
    Digit7,
    Keypad7,
    Space,
    Backspace,
    Delete,
    Left,
    Home,
    F1,
    F5,
    Escape
};

struct TKeyModifiers
{
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

struct TKeyDownCall
{
    TWord key;
    TShiftState shift;
    bool operator==(const TKeyDownCall &) const = default;
};

struct TKeyDownRow
{
    std::string_view name;
    TKey key;
    TKeyModifiers modifiers;
    bool clear; // the handler sets the key to 0
    std::string_view before; // the edit's text, the cursor at `cursor`, nothing selected
    int cursor;
    std::vector<TKeyDownCall> calls; // every OnKeyDown, the modifiers' own first
    std::string_view after;
    int cursorAfter;
};

inline std::vector<TKeyDownRow> KeyDownRows()
{
    using enum TShiftStateItem;
    const TShiftState none;
    return {
        {"Enter", TKey::Return, {}, false, "12", 2, {{13, none}}, "12", 2},
        {"ShiftEnter",
         TKey::Return,
         {.shift = true},
         false,
         "12",
         2,
         {{0x10, {ssShift}}, {13, {ssShift}}},
         "12",
         2},
        {"CtrlAltKeypadEnter",
         TKey::KeypadEnter,
         {.ctrl = true, .alt = true},
         false,
         "12",
         2,
         {{0x11, {ssCtrl}}, {0x12, {ssCtrl, ssAlt}}, {13, {ssCtrl, ssAlt}}},
         "12",
         2},
        {"EnterCleared", TKey::Return, {}, true, "12", 2, {{13, none}}, "12", 2},
        {"Letter", TKey::A, {}, false, "", 0, {{'A', none}}, "a", 1},
        {"ShiftLetter",
         TKey::A,
         {.shift = true},
         false,
         "1",
         1,
         {{0x10, {ssShift}}, {'A', {ssShift}}},
         "1A",
         2},
        {"LetterCleared", TKey::A, {}, true, "1", 1, {{'A', none}}, "1", 1},
        {"Digit", TKey::Digit7, {}, false, "1", 1, {{'7', none}}, "17", 2},
        {"KeypadDigit", TKey::Keypad7, {}, false, "1", 1, {{0x67, none}}, "17", 2},
        {"KeypadDigitCleared", TKey::Keypad7, {}, true, "1", 1, {{0x67, none}}, "1", 1},
        {"Space", TKey::Space, {}, false, "1", 1, {{0x20, none}}, "1 ", 2},
        {"Backspace", TKey::Backspace, {}, false, "12", 2, {{0x08, none}}, "1", 1},
        {"BackspaceCleared", TKey::Backspace, {}, true, "12", 2, {{0x08, none}}, "12", 2},
        {"Delete", TKey::Delete, {}, false, "12", 0, {{0x2E, none}}, "2", 0},
        {"DeleteCleared", TKey::Delete, {}, true, "12", 0, {{0x2E, none}}, "12", 0},
        {"Left", TKey::Left, {}, false, "12", 2, {{0x25, none}}, "12", 1},
        {"LeftCleared", TKey::Left, {}, true, "12", 2, {{0x25, none}}, "12", 2},
        {"Home", TKey::Home, {}, false, "12", 2, {{0x24, none}}, "12", 0},
        {"F1", TKey::F1, {}, false, "12", 1, {{0x70, none}}, "12", 1},
        {"AltF5",
         TKey::F5,
         {.alt = true},
         false,
         "12",
         1,
         {{0x12, {ssAlt}}, {0x74, {ssAlt}}},
         "12",
         1},
        {"Escape", TKey::Escape, {}, false, "12", 1, {{0x1B, none}}, "12", 1},
    };
}

// A row prints as its name in GoogleTest's messages.
inline void PrintTo(const TKeyDownRow &row, std::ostream *os)
{
    *os << row.name;
}

// "16 Shift, 13 Shift", for a failure message.
inline std::string Describe(const std::vector<TKeyDownCall> &calls)
{
    std::string text;
    for (const TKeyDownCall &call : calls) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(call.key);
        if (call.shift.Contains(TShiftStateItem::ssShift))
            text += " Shift";
        if (call.shift.Contains(TShiftStateItem::ssCtrl))
            text += " Ctrl";
        if (call.shift.Contains(TShiftStateItem::ssAlt))
            text += " Alt";
    }
    return text;
}

} // namespace tuvo::test
