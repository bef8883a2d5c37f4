#pragma once

#include "untMain.h"

#include <QKeyEvent>

#include <optional>

namespace tuvo {

// The virtual-key code a handler receives for a key Qt reports: the code a Windows keyboard
// gives the same key, for the keys of a standard keyboard. Letters are their upper-case letter
// and the digits of the main block their digit, whatever Shift does to them; the keypad's keys
// have codes of their own, except its Enter, which is Enter. Punctuation has the codes of the
// US layout. A key outside the table (a media key, a letter of another alphabet) has none.
std::optional<TWord> VirtualKeyOf(Qt::Key key, Qt::KeyboardModifiers modifiers);

inline std::optional<TWord> VirtualKeyOf(const QKeyEvent &event)
{
    return VirtualKeyOf(static_cast<Qt::Key>(event.key()), event.modifiers());
}

} // namespace tuvo
