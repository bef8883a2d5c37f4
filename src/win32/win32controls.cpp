#include "win32controls.h"

#include "win32accessible.h"
#include "win32text.h"

#include <commctrl.h>

#include <algorithm>
#include <cwchar>
#include <optional>
#include <string>

namespace tuvo::win32 {

namespace {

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

// A control's whole text.
std::wstring WideText(HWND hwnd)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The limit counts characters: a surrogate pair counts once and is never split.
std::size_t Characters(std::wstring_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(IS_LOW_SURROGATE(text[i]) && i > 0 && IS_HIGH_SURROGATE(text[i - 1])))
            ++count;
    }
    return count;
}

// Length in UTF-16 units of the first `characters` characters of text.
std::size_t UnitsOf(std::wstring_view text, std::size_t characters)
{
    std::size_t units = 0;
    for (std::size_t n = 0; n < characters && units < text.size(); ++n) {
        const bool pair = IS_HIGH_SURROGATE(text[units]) && units + 1 < text.size()
            && IS_LOW_SURROGATE(text[units + 1]);
        units += pair ? 2 : 1;
    }
    return units;
}

} // namespace

TWinControl::TWinControl(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : events_(events)
    , def_(def)
    , hwnd_(hwnd)
    , description_(DescriptionText(def.Description))
{
    // A label without a description does nothing of its own with its messages.
    if (def.Class == TControlClass::TLabel && def.Description.empty())
        return;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    base_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc)));
}

TWinControl::~TWinControl()
{
    if (base_ != nullptr && IsWindow(hwnd_))
        Unsubclass();
}

void TWinControl::Unsubclass()
{
    // Not where something else (the tooltip's relay) has put its procedure in front of ours
    // since: that one calls ours, and puts it back when it goes.
    if (GetWindowLongPtrW(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowProc)) {
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_));
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    }
    base_ = nullptr;
}

LRESULT CALLBACK TWinControl::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto &control = *reinterpret_cast<TWinControl *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        // The window's last message: it goes on as the window was before.
        const WNDPROC base = control.base_;
        control.Unsubclass();
        return CallWindowProcW(base, hwnd, message, wParam, lParam);
    }
    return control.OnMessage(hwnd, message, wParam, lParam);
}

LRESULT TWinControl::CallBase(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return CallWindowProcW(base_, hwnd, message, wParam, lParam);
}

LRESULT TWinControl::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT && !description_.empty()) {
        if (const std::optional<LRESULT> object
            = DescribedObject(hwnd, wParam, lParam, description_))
            return *object;
    }
    return CallBase(hwnd, message, wParam, lParam);
}

// On a button or the check box the arrow keys move to the next (Right, Down) or the previous
// (Left, Up) control of the tab order. The dialog manager would move within the group in
// z-order instead, where the labels stand between the controls they name.
bool TWinControl::ArrowKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                            LRESULT &result) const
{
    switch (message) {
    case WM_GETDLGCODE:
        result = CallBase(hwnd, message, wParam, lParam) | DLGC_WANTARROWS;
        return true;
    case WM_KEYDOWN:
        if (wParam == VK_RIGHT || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_UP) {
            HWND form = GetParent(hwnd);
            const BOOL previous = wParam == VK_LEFT || wParam == VK_UP ? TRUE : FALSE;
            HWND next = GetNextDlgTabItem(form, hwnd, previous);
            if (next != nullptr)
                SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
            result = 0;
            return true;
        }
        return false;
    default:
        return false;
    }
}

TWinEdit::TWinEdit(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{
    if (def.MaxLength > 0)
        SetMaxLength(def.MaxLength);
}

std::string TWinEdit::Text() const
{
    return FieldTextOf(WideText(Handle()));
}

void TWinEdit::SetText(std::string_view text)
{
    SetWindowTextW(Handle(), WideOf(text).c_str());
}

// The control's own limit, in UTF-16 units, is what other programs meet: text they set with
// WM_SETTEXT or insert with EM_REPLACESEL is the control's business. The user's typing and
// pastes meet the form's limit in characters, kept by Proc. A limit of 0 is the control's
// largest, as MaxLength 0 means none.
void TWinEdit::SetMaxLength(int maxLength)
{
    limit_ = std::max(maxLength, 0);
    SendMessageW(Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(limit_), 0);
}

// Characters the field keeps around its selection, which an insertion replaces.
std::size_t TWinEdit::KeptCharacters() const
{
    const std::wstring text = WideText(Handle());
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::wstring_view all(text);
    const std::size_t from = std::min<std::size_t>(start, all.size());
    const std::size_t to = std::clamp<std::size_t>(end, from, all.size());
    return Characters(all.substr(0, from)) + Characters(all.substr(to));
}

// Runs the control's own handling with its limit lifted: the characters were counted already.
LRESULT TWinEdit::Unlimited(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (limit_ > 0)
        SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
    const LRESULT result = CallBase(hwnd, message, wParam, lParam);
    if (limit_ > 0)
        SendMessageW(hwnd, EM_SETLIMITTEXT, static_cast<WPARAM>(limit_), 0);
    return result;
}

// A typed character within the limit in characters: the second half of a surrogate pair joins
// the first and counts nothing more. Control characters are commands (Ctrl+V, Backspace).
LRESULT TWinEdit::Typed(HWND hwnd, WPARAM wParam, LPARAM lParam) const
{
    const auto typed = static_cast<wchar_t>(wParam);
    if (limit_ == 0 || typed < L' ')
        return CallBase(hwnd, WM_CHAR, wParam, lParam);
    std::size_t adds = 1;
    if (IS_LOW_SURROGATE(typed)) {
        const std::wstring text = WideText(hwnd);
        DWORD start = 0;
        SendMessageW(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
        if (start > 0 && start <= text.size() && IS_HIGH_SURROGATE(text[start - 1]))
            adds = 0;
    }
    if (KeptCharacters() + adds > static_cast<std::size_t>(limit_))
        return 0;
    return Unlimited(hwnd, WM_CHAR, wParam, lParam);
}

// A paste takes the clipboard's text up to its first line break (a NUL ends it anyway), then
// as many characters as fit, never half a surrogate pair. EM_REPLACESEL keeps it undoable.
void TWinEdit::Paste(HWND hwnd) const
{
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(hwnd))
        return;
    std::wstring line;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto *text = static_cast<const wchar_t *>(GlobalLock(data))) {
            const std::wstring_view all(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
            // A new string rather than an assignment from the view: that one calls into the C++
            // library's wide strings, which GCC 14's brings into the program whole (21 KB).
            line = std::wstring(all.substr(0, all.find_first_of(L"\r\n")));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    std::size_t room = Characters(line);
    if (limit_ > 0) {
        const std::size_t kept = KeptCharacters();
        room = kept < static_cast<std::size_t>(limit_) ? limit_ - kept : 0;
        if (room == 0 && !line.empty())
            return;
    }
    line.resize(UnitsOf(line, room));
    Unlimited(hwnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
}

LRESULT TWinEdit::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = CallBase(hwnd, message, wParam, lParam);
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
        if (Def().OnKeyDown == nullptr)
            break;
        TWord key = static_cast<TWord>(wParam);
        Events().KeyDown(*this, key, ShiftState(message, lParam));
        // Then the key goes on to the edit's own handling, unless the handler took it. The
        // character the key types was queued before its key-down was dispatched: it goes too.
        if (key == 0) {
            MSG typed {};
            if (message == WM_KEYDOWN)
                PeekMessageW(&typed, hwnd, WM_CHAR, WM_DEADCHAR, PM_REMOVE);
            else
                PeekMessageW(&typed, hwnd, WM_SYSCHAR, WM_SYSDEADCHAR, PM_REMOVE);
            return 0;
        }
        return CallBase(hwnd, message, key, lParam);
    }
    case WM_CHAR:
        return Typed(hwnd, wParam, lParam);
    case WM_PASTE:
        Paste(hwnd);
        return 0;
    default:
        break;
    }
    return TWinControl::OnMessage(hwnd, message, wParam, lParam);
}

TWinCheckBox::TWinCheckBox(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{
    SendMessageA(hwnd, BM_SETCHECK, def.Checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TWinCheckBox::Checked() const
{
    return SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

LRESULT TWinCheckBox::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (ArrowKeys(hwnd, message, wParam, lParam, result))
        return result;
    return TWinControl::OnMessage(hwnd, message, wParam, lParam);
}

TWinButton::TWinButton(IControlEvents &events, const TControlDef &def, HWND hwnd)
    : TWinControl(events, def, hwnd)
{ }

// The dialog manager moves the default frame only on keyboard navigation, not when a click
// focuses a button.
LRESULT TWinButton::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT result = CallBase(hwnd, message, wParam, lParam);
        SendMessageA(hwnd, BM_SETSTYLE, message == WM_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON,
                     TRUE);
        return result;
    }
    default:
        break;
    }
    LRESULT result = 0;
    if (ArrowKeys(hwnd, message, wParam, lParam, result))
        return result;
    return TWinControl::OnMessage(hwnd, message, wParam, lParam);
}

} // namespace tuvo::win32
