#pragma once

#include "untMain.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace tuvo::win32 {

class TWinControl;

// Where a control's events go: the form that owns it runs the bound handler.
class IControlEvents
{
public:
    virtual ~IControlEvents() = default;
    // A key down in an edit; a handler that sets key to 0 keeps it from the edit.
    virtual void KeyDown(TWinControl &control, TWord &key, TShiftState shift) = 0;
};

// A child window realising one row of the form's definition, and the sender its events pass
// to the handlers.
class TWinControl : public TObject
{
public:
    TWinControl(IControlEvents &events, const TControlDef &def, HWND hwnd)
        : events_(events)
        , def_(def)
        , hwnd_(hwnd)
    { }

    IControlEvents &Events() const { return events_; }
    const TControlDef &Def() const { return def_; }
    HWND Handle() const { return hwnd_; }

private:
    IControlEvents &events_;
    const TControlDef &def_;
    HWND hwnd_;
};

// Every key down goes to the definition's OnKeyDown first, then to the edit.
class TWinEdit final : public TWinControl, public IEdit
{
public:
    TWinEdit(IControlEvents &events, const TControlDef &def, HWND hwnd);

    std::string Text() const override;
    void SetText(std::string_view text) override;
    void SetMaxLength(int maxLength) override;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data);
    std::size_t KeptCharacters() const;
    LRESULT Unlimited(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;
    LRESULT Typed(HWND hwnd, WPARAM wParam, LPARAM lParam) const;
    void Paste(HWND hwnd) const;

    int limit_ = 0; // in characters; 0: none
};

class TWinCheckBox final : public TWinControl, public ICheckBox
{
public:
    TWinCheckBox(IControlEvents &events, const TControlDef &def, HWND hwnd);

    bool Checked() const override;
};

// The focused button shows the default frame however it got the focus.
class TWinButton final : public TWinControl
{
public:
    TWinButton(IControlEvents &events, const TControlDef &def, HWND hwnd);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR data);
};

} // namespace tuvo::win32
