#include "win32controls.h"

#include <commctrl.h>

#include <algorithm>

namespace tuvo::win32 {

namespace {

// A message a subclass leaves alone goes on to the window's own procedure; with the window's
// last one, the subclass takes itself off the window.
LRESULT PassOn(SUBCLASSPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
               UINT_PTR id)
{
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, proc, id);
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// On a button or the check box the arrow keys move to the next (Right, Down) or the previous
// (Left, Up) control of the tab order. The dialog manager would move within the group in
// z-order instead, where the labels stand between the controls they name.
LRESULT CALLBACK ArrowKeysProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR /*data*/)
{
    switch (message) {
    case WM_GETDLGCODE:
        return DefSubclassProc(hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_UP) {
            HWND form = GetParent(hwnd);
            const BOOL previous = wParam == VK_LEFT || wParam == VK_UP ? TRUE : FALSE;
            HWND next = GetNextDlgTabItem(form, hwnd, previous);
            if (next != nullptr)
                SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            return 0;
        }
        break;
    default:
        break;
    }
    return PassOn(ArrowKeysProc, hwnd, message, wParam, lParam, id);
}

// The modifier keys held with a key-down message.
TShiftState ShiftState(UINT message, LPARAM lParam)
{
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(TShiftStateItem::ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(TShiftStateItem::ssCtrl);
    // Bit 29: the context code, set while Alt is held.
    if (GetKeyState(VK_MENU) < 0 || (message == WM_SYSKEYDOWN && (lParam & (1 << 29)) != 0))
        shift.Include(TShiftStateItem::ssAlt);
    return shift;
}

} // namespace

TWinEdit::TWinEdit(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{
    if (def.MaxLength > 0)
        SetMaxLength(def.MaxLength);
    SetWindowSubclass(hwnd, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

std::string TWinEdit::Text() const
{
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(Handle())) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextA(Handle(), text.data(), static_cast<int>(text.size()))));
    return text;
}

void TWinEdit::SetText(std::string_view text)
{
    SetWindowTextA(Handle(), std::string(text).c_str());
}

// The edit control's own limit refuses typing and pastes beyond it (a paste takes what fits)
// and never cuts text that is already there or set by SetText. A limit of 0 is the control's
// largest, as MaxLength 0 means none.
void TWinEdit::SetMaxLength(int maxLength)
{
    SendMessageA(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(std::max(maxLength, 0)), 0);
}

LRESULT CALLBACK TWinEdit::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR data)
{
    auto &edit = *reinterpret_cast<TWinEdit *>(data);
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
        // Ask for Enter and Esc, or the dialog manager takes them (for a default or cancel
        // button there is none of) before the edit sees their key-down. Tab stays the dialog
        // manager's: it moves the focus without reaching OnKeyDown.
        const auto *msg = reinterpret_cast<const MSG *>(lParam);
        if (msg != nullptr && msg->message == WM_KEYDOWN
            && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        if (edit.Def().OnKeyDown == nullptr)
            break;
        TWord key = static_cast<TWord>(wParam);
        edit.Events().KeyDown(edit, key, ShiftState(message, lParam));
        // Then the key goes on to the edit's own handling, unless the handler took it. The
        // character the key types was queued before its key-down was dispatched: it goes too.
        if (key == 0) {
            MSG typed {};
            if (message == WM_KEYDOWN)
                PeekMessageA(&typed, hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE);
            else
                PeekMessageA(&typed, hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE);
            return 0;
        }
        return DefSubclassProc(hwnd, message, key, lParam);
    }
    default:
        break;
    }
    return PassOn(Proc, hwnd, message, wParam, lParam, id);
}

TWinCheckBox::TWinCheckBox(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{
    SendMessageA(hwnd, BM_SETCHECK, def.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
    SetWindowSubclass(hwnd, ArrowKeysProc, 0, 0);
}

bool TWinCheckBox::Checked() const
{
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

TWinButton::TWinButton(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{
    SetWindowSubclass(hwnd, Proc, 0, 0);
    SetWindowSubclass(hwnd, ArrowKeysProc, 0, 0);
}

// The dialog manager moves the default frame only on keyboard navigation, not when a click
// focuses a button.
LRESULT CALLBACK TWinButton::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR /*data*/)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        SendMessageA(hwnd, BM_SETSTYLE, message == WM_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
        return result;
    }
    default:
        break;
    }
    return PassOn(Proc, hwnd, message, wParam, lParam, id);
}

} // namespace tuvo::win32
