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
// to the handlers. Every control but a label without a description has its messages pass
// through OnMessage first, and a described control answers assistive technology with its
// description (see DescribedObject).
class TWinControl : public TObject
{
public:
    TWinControl(IControlEvents &events, const TControlDef &def, HWND hwnd);
    ~TWinControl() override;

    IControlEvents &Events() const { return events_; }
    const TControlDef &Def() const { return def_; }
    HWND Handle() const { return hwnd_; }

protected:
    // What the control does with a message before, or instead of, its window class.
    virtual LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    // The window class's own handling.
    LRESULT CallBase(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;
    // The arrow keys move the focus along the tab order; false where the message is not theirs.
    bool ArrowKeys(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) const;

private:
    // The object is found from the window's own data: the system's subclass chains look up a
    // window property for each message, which under Wine is a round trip to its server, a few
    // hundred of them before the first paint.
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Unsubclass();

    IControlEvents &events_;
    const TControlDef &def_;
    HWND hwnd_;
    WNDPROC base_ = nullptr; // while the messages pass through OnMessage
    std::wstring description_;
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
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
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

private:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The focused button shows the default frame however it got the focus.
class TWinButton final : public TWinControl
{
public:
    TWinButton(IControlEvents &events, const TControlDef &def, HWND hwnd);

private:
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
};

} // namespace tuvo::win32
