#include "win32form.h"

#include "callhandler.h"
#include "controlid.h"
#include "layout.h"
#include "win32accessible.h"
#include "win32text.h"

#include <algorithm>
#include <stdexcept>

namespace tuvo::win32 {

namespace {

// Under High Contrast the form follows the system's colours only, as every other window does:
// text in the window text colour on the window colour, the grey in the system's grey text.
// Otherwise the stored colours: -1 is the stored grey, which is no system colour.
int SystemColorOf(TColor color, bool highContrast)
{
    switch (color) {
    case TColor::clBtnFace:
        return highContrast ? COLOR_WINDOW : COLOR_BTNFACE;
    case TColor::clWindowText:
        return COLOR_WINDOWTEXT;
    case TColor::clGray:
        return highContrast ? COLOR_GRAYTEXT : -1;
    }
    return COLOR_WINDOWTEXT;
}

COLORREF ColorOf(TColor color)
{
    const int system = SystemColorOf(color, HighContrast());
    return system < 0 ? RGB(128, 128, 128) : GetSysColor(system);
}

// Brushes of the system, which nobody deletes: the system colours' own, and the stock grey.
HBRUSH BrushOf(TColor color)
{
    const int system = SystemColorOf(color, HighContrast());
    return system < 0 ? static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)) // RGB(128, 128, 128)
                      : GetSysColorBrush(system);
}

TColor FontColorOf(const TFormDef &form, const TControlDef &control)
{
    return control.ParentFont ? form.Font.Color : control.FontColor;
}

// The order the children are created in, which is their z-order and the dialog manager's order:
// the tab order, each label just before the edit it names (screen readers name an edit after
// the static text before it), then what names nothing, out of the arrow keys' and Tab's way.
std::vector<const TControlDef *> CreationOrder(const TFormDef &form)
{
    const std::vector<const TControlDef *> tabOrder = ControlsInTabOrder(form);
    std::vector<const TControlDef *> order;
    for (const TControlDef *def : tabOrder) {
        if (def->TabOrder < 0)
            break;
        for (const TControlDef &label : form.Controls) {
            if (!label.FocusControl.empty() && label.FocusControl == def->Name)
                order.push_back(&label);
        }
        order.push_back(def);
    }
    for (const TControlDef *def : tabOrder) {
        if (std::find(order.begin(), order.end(), def) == order.end())
            order.push_back(def);
    }
    return order;
}

} // namespace

TWinForm::TWinForm(const TFormDef &form, HWND owner, HICON bigIcon, HICON smallIcon,
                   TCallbacks callbacks)
    : form_(form)
    , callbacks_(std::move(callbacks))
{
    const std::string className(form_.ClassName);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // The system's dialog manager runs the window (DefDlgProc needs DLGWINDOWEXTRA): Tab,
    // Shift+Tab and the arrow keys, selection on keyboard entry, the default frame following
    // the focused button, and the focus kept across a message box.
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.hInstance = instance;
    windowClass.hIcon = bigIcon; // also the window's icons, as the application window's class
    windowClass.hIconSm = smallIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The dialog manager paints with the brush WM_CTLCOLORDLG gives, this one where it does not.
    windowClass.hbrBackground = BrushOf(form_.Color);
    windowClass.lpszClassName = className.c_str();
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register the form's window class");

    // Its size waits for the pixels per inch of the monitor it opens on.
    const TPoint place = MainFormPosition(form_);
    CreateWindowExA(kExStyle, className.c_str(), std::string(form_.Caption).c_str(), Style(),
                    place.X, place.Y, 0, 0, owner, nullptr, instance, this);
    if (hwnd_ == nullptr)
        throw std::runtime_error("cannot create the form's window");
    const int dpi = WindowDpi(hwnd_);
    Rescale(dpi); // no controls yet: the font and the scale
    CreateControls();
    Arrange();
    const SIZE frame = FrameSize(dpi);
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DWORD TWinForm::Style() const
{
    DWORD style = WS_CAPTION | WS_CLIPSIBLINGS;
    if (Sizeable(form_.BorderStyle))
        style |= WS_THICKFRAME;
    if (form_.BorderIcons.biSystemMenu)
        style |= WS_SYSMENU;
    if (form_.BorderIcons.biMinimize)
        style |= WS_MINIMIZEBOX;
    if (form_.BorderIcons.biMaximize)
        style |= WS_MAXIMIZEBOX;
    return style;
}

SIZE TWinForm::FrameSize(int dpi) const
{
    RECT frame = {0, 0, client_.cx, client_.cy};
    AdjustFrameForDpi(frame, Style(), kExStyle, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

RECT TWinForm::BoundsOf(const TControlDef &def) const
{
    const int left = scale_(def.Left);
    const int top = scale_(def.Top);
    if (def.AutoSize) {
        const SIZE text = TextExtent(font_, def.Text);
        return {left, top, left + text.cx, top + text.cy};
    }
    return {left, top, left + scale_(def.Width), top + scale_(def.Height)};
}

void TWinForm::Rescale(int dpi)
{
    HFONT old = font_;
    dpi_ = dpi;
    scale_ = FormScaleAt(form_, dpi);
    font_ = CreateFormFont(form_.Font, scale_.FontHeight);
    client_ = {scale_(form_.ClientWidth), scale_(form_.ClientHeight)};
    for (const auto &control : controls_) {
        if (control)
            SendMessageA(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    }
    if (!controls_.empty())
        Arrange();
    if (old != nullptr)
        DeleteObject(old);
}

void TWinForm::Arrange()
{
    std::vector<HWND> windows;
    std::vector<TBounds> stored;
    std::vector<TSize> sizes;
    for (const auto &control : controls_) {
        if (!control)
            continue;
        const RECT bounds = BoundsOf(control->Def());
        const SIZE fitted = FittedSize(control->Handle(), control->Def(), font_,
                                       {bounds.right - bounds.left, bounds.bottom - bounds.top});
        windows.push_back(control->Handle());
        stored.push_back(
            {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top});
        sizes.push_back({fitted.cx, fitted.cy});
    }
    const TLayout layout = FitLayout(stored, sizes, scale_(form_.ClientWidth),
                                     scale_(form_.ClientHeight), scale_(kFitMinGap));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const TBounds &b = layout.Controls[i];
        SetWindowPos(windows[i], nullptr, b.Left, b.Top, b.Width, b.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (shown_) // before that, the first showing draws everything
            InvalidateRect(windows[i], nullptr, TRUE);
    }
    client_ = {layout.ClientWidth, layout.ClientHeight};
}

TWinForm::~TWinForm()
{
    if (hwnd_ != nullptr)
        DestroyWindow(hwnd_);
    DeleteObject(font_);
}

void TWinForm::CreateControls()
{
    const auto rows = form_.Controls;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    bool inTabOrder = true;
    bool newGroup = true;
    controls_.resize(rows.size());
    for (const TControlDef *entry : CreationOrder(form_)) {
        const TControlDef &def = *entry;
        const auto row = static_cast<std::size_t>(entry - rows.data());
        // The tab order with its labels is one group, what names nothing another.
        if (inTabOrder && def.TabOrder < 0 && def.FocusControl.empty()) {
            inTabOrder = false;
            newGroup = true;
        }
        const wchar_t *windowClass = nullptr;
        DWORD style = WS_CHILD | (def.Visible ? WS_VISIBLE : 0) | (newGroup ? WS_GROUP : 0);
        DWORD exStyle = 0;
        switch (def.Class) {
        case TControlClass::TLabel:
            windowClass = L"STATIC";
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case TControlClass::TEdit:
            windowClass = L"EDIT";
            style |= ES_LEFT | ES_AUTOHSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case TControlClass::TButton:
            windowClass = L"BUTTON";
            style |= BS_PUSHBUTTON;
            break;
        case TControlClass::TCheckBox:
            windowClass = L"BUTTON";
            style |= BS_AUTOCHECKBOX;
            break;
        case TControlClass::TXPManifest:
            continue; // it stands for the manifest resource; nothing of it is shown
        }
        if (def.TabOrder >= 0)
            style |= WS_TABSTOP;
        newGroup = false;

        const RECT bounds = BoundsOf(def);
        // Wide-character windows: an edit then holds any text, not only the ANSI code page's.
        HWND hwnd = CreateWindowExW(
            exStyle, windowClass, WideOf(def.Text).c_str(), style, bounds.left, bounds.top,
            bounds.right - bounds.left, bounds.bottom - bounds.top, hwnd_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(row))), instance, nullptr);
        if (hwnd == nullptr)
            throw std::runtime_error("cannot create control " + std::string(def.Name));
        SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

        IControlEvents &events = *this;
        std::unique_ptr<TWinControl> control;
        switch (def.Class) {
        case TControlClass::TEdit:
            control = std::make_unique<TWinEdit>(events, def, hwnd);
            break;
        case TControlClass::TButton:
            control = std::make_unique<TWinButton>(events, def, hwnd);
            break;
        case TControlClass::TCheckBox:
            control = std::make_unique<TWinCheckBox>(events, def, hwnd);
            break;
        default:
            control = std::make_unique<TWinControl>(events, def, hwnd);
            break;
        }
        controls_[row] = std::move(control);
    }

    const auto find = [this](std::string_view name) -> TWinControl & {
        for (const auto &control : controls_) {
            if (control && control->Def().Name == name)
                return *control;
        }
        throw std::logic_error("the form's definition has no " + std::string(name));
    };
    const auto edit
        = [&find](std::string_view name) -> IEdit & { return dynamic_cast<IEdit &>(find(name)); };
    frmMain_.emplace(results_.Watch(kEdtA1, edit(kEdtA1)), results_.Watch(kEdtA2, edit(kEdtA2)),
                     results_.Watch(kEdtTUVO, edit(kEdtTUVO)),
                     dynamic_cast<ICheckBox &>(find(kChkbxHex)));
    // A label of no size, the last child, so that it names no control.
    announcer_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                                 0, 0, 0, hwnd_, nullptr, instance, nullptr);
}

void TWinForm::AddTips()
{
    tooltip_ = CreateTooltip(hwnd_);
    for (const auto &control : controls_) {
        if (control && !control->Def().Description.empty())
            AddTip(tooltip_, control->Handle(), control->Def().Description);
    }
}

void TWinForm::Show(int showCommand)
{
    ShowWindow(hwnd_, showCommand);
    if (!shown_) {
        shown_ = true;
        // Through the dialog manager, so the edit's text is selected as on keyboard entry.
        const HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
        if (first != nullptr)
            SendMessageA(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    }
    // The form and every control drawn now, in their final state, before the message loop
    // runs again: painted from the loop, each control would reach the screen on its own.
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

TWinControl *TWinForm::ControlOf(HWND hwnd) const
{
    const auto it = std::find_if(controls_.begin(), controls_.end(), [hwnd](const auto &control) {
        return control && control->Handle() == hwnd;
    });
    return it == controls_.end() ? nullptr : it->get();
}

// The one place where our code is entered from a window message: nothing thrown by a handler
// unwinds into the system's frames.
void TWinForm::Call(const std::function<void()> &handler)
{
    CallHandler(
        [this, &handler] {
            handler();
            // A calculation writes fields away from the focus: its results are told.
            if (const std::string words = results_.TakeAnnouncement();
                !words.empty() && announcer_ != nullptr) {
                Announce(announcer_, words, announcerMarked_);
            }
        },
        [this](const std::string &text) { callbacks_.ShowError(text); });
}

bool TWinForm::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result)
{
    switch (message) {
    case WM_COMMAND: {
        // IDOK and IDCANCEL, which the dialog manager sends for Enter outside an edit or a
        // button and for Esc, end nothing: there is no default or cancel button.
        TWinControl *control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (HIWORD(wParam) == BN_CLICKED && control != nullptr && control->Def().OnClick) {
            const TNotifyEvent onClick = control->Def().OnClick;
            Call([this, onClick, control] { ((*frmMain_).*onClick)(control); });
        }
        result = 0;
        return true;
    }
    case WM_CTLCOLORDLG:
        result = reinterpret_cast<LRESULT>(BrushOf(form_.Color));
        return true;
    case WM_CTLCOLORSTATIC: {
        // Labels and the check box: the font's colour on the form's.
        TWinControl *control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (control == nullptr
            || (control->Def().Class != TControlClass::TLabel
                && control->Def().Class != TControlClass::TCheckBox))
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ColorOf(FontColorOf(form_, control->Def())));
        SetBkColor(dc, ColorOf(form_.Color));
        result = reinterpret_cast<LRESULT>(BrushOf(form_.Color));
        return true;
    }
    case WM_CTLCOLOREDIT: {
        // Edits: the font's colour on the system's edit background.
        TWinControl *control = ControlOf(reinterpret_cast<HWND>(lParam));
        if (control == nullptr)
            return false;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ColorOf(FontColorOf(form_, control->Def())));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        return true;
    }
    case WM_GETDPISCALEDSIZE: {
        // Sent to a per-monitor (v2) aware window before a move to a monitor of another DPI: the
        // size by the scaling rule, which the rectangle of WM_DPICHANGED then has.
        // The controls are fitted at that DPI now: the move follows at once.
        const int dpi = static_cast<int>(wParam);
        Rescale(dpi);
        *reinterpret_cast<SIZE *>(lParam) = FrameSize(dpi);
        result = TRUE;
        return true;
    }
    case WM_DPICHANGED: {
        // The suggested place, at the fitted size: the suggestion's own size where the system
        // asked for it through WM_GETDPISCALEDSIZE, otherwise the old size scaled.
        const int dpi = HIWORD(wParam);
        if (dpi != dpi_)
            Rescale(dpi);
        const RECT &suggested = *reinterpret_cast<const RECT *>(lParam);
        const SIZE frame = FrameSize(dpi);
        SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        result = 0;
        return true;
    }
    case WM_SETCURSOR:
        // The mouse is over the form for the first time: only now can a tooltip be asked for.
        // Made at start, the tooltip window cost the first paint a top-level window of its own.
        if (tooltip_ == nullptr)
            AddTips();
        return false;
    case WM_SYSCOLORCHANGE:
    case WM_SETTINGCHANGE:
        // The system's colours, or High Contrast, changed: every control repaints in the
        // colours the form now gives it.
        RedrawWindow(hwnd_, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return false;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && callbacks_.Minimize) {
            callbacks_.Minimize();
            result = 0;
            return true;
        }
        return false;
    case WM_CLOSE:
        // The dialog manager would turn a close into IDCANCEL. Where closing the form ends the
        // program, the form is hidden and its windows are left for the system to destroy as the
        // process ends: destroying each control on its own cost the close time for nothing
        // anyone sees.
        if (callbacks_.Closed) {
            ShowWindow(hwnd_, SW_HIDE);
            callbacks_.Closed();
        } else {
            DestroyWindow(hwnd_);
        }
        result = 0;
        return true;
    case WM_DESTROY:
        if (callbacks_.Closed)
            callbacks_.Closed();
        return false;
    default:
        return false;
    }
}

LRESULT CALLBACK TWinForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *self
            = static_cast<TWinForm *>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto *self = reinterpret_cast<TWinForm *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefDlgProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
    }
    LRESULT result = 0;
    if (self->OnMessage(message, wParam, lParam, result))
        return result;
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

void TWinForm::KeyDown(TWinControl &control, TWord &key, TShiftState shift)
{
    const TKeyEvent onKeyDown = control.Def().OnKeyDown;
    if (onKeyDown == nullptr)
        return;
    Call([this, onKeyDown, &control, &key, shift] {
        ((*frmMain_).*onKeyDown)(&control, key, shift);
    });
}

} // namespace tuvo::win32
