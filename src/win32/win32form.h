#pragma once

#include "announcement.h"
#include "untMain.h"
#include "win32controls.h"
#include "win32metrics.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tuvo::win32 {

// The main form realised from its stored definition as a window run by the system's dialog
// manager, with one child window per control and the handlers of TfrmMain bound to them.
class TWinForm final : private IControlEvents
{
public:
    struct TCallbacks
    {
        std::function<void(const std::string &text)> ShowError;
        std::function<void()> Minimize; // the application, not the form
        // The form was closed; where this is given, its windows stay until the form object
        // goes.
        std::function<void()> Closed;
    };

    TWinForm(const TFormDef &form, HWND owner, HICON bigIcon, HICON smallIcon,
             TCallbacks callbacks);
    TWinForm(const TWinForm &) = delete;
    TWinForm &operator=(const TWinForm &) = delete;
    ~TWinForm() override;

    HWND Handle() const { return hwnd_; }

    // The first showing also puts the focus on the first control of the tab order, its text
    // selected.
    void Show(int showCommand);
    bool Shown() const { return shown_; }

private:
    static constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // What the form does on a message it handles itself; false leaves it to the dialog manager.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
    DWORD Style() const;
    // The outer frame around the fitted client area, at that DPI.
    SIZE FrameSize(int dpi) const;
    // A control's stored place in the client area at the current scale.
    RECT BoundsOf(const TControlDef &def) const;
    // The font and the scale by the scaling rule at that DPI, then the controls fitted to their
    // texts in that font.
    void Rescale(int dpi);
    // Each control in the current font, grown as far as its texts need, the others pushed
    // away by the layout both window layers share; the client area follows.
    void Arrange();
    void CreateControls();
    // The tooltip control, with a tool for each control the definition describes.
    void AddTips();
    void Call(const std::function<void()> &handler);
    void KeyDown(TWinControl &control, TWord &key, TShiftState shift) override;
    TWinControl *ControlOf(HWND hwnd) const;

    const TFormDef &form_;
    TCallbacks callbacks_;
    TFormScale scale_;
    int dpi_ = 0; // the one the font and the layout are for
    SIZE client_ {};
    HFONT font_ = nullptr;
    HWND hwnd_ = nullptr;
    bool shown_ = false;
    std::vector<std::unique_ptr<TWinControl>> controls_; // in the definition's order
    TResultWatch results_ {form_};
    HWND tooltip_ = nullptr;
    HWND announcer_ = nullptr; // where the results of a calculation are told
    bool announcerMarked_ = false;
    std::optional<TfrmMain> frmMain_;
};

} // namespace tuvo::win32
