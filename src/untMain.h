#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tuvo {

// Whatever sends an event. The handlers only pass it on; they never look at it.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

using TWord = std::uint16_t;

// Virtual-key code of Enter, the same for the main and the keypad key.
inline constexpr TWord vkReturn = 13;

enum class TShiftStateItem : unsigned { ssShift, ssAlt, ssCtrl };

// The set of modifier keys held with a key.
class TShiftState
{
public:
    constexpr TShiftState() = default;
    constexpr TShiftState(std::initializer_list<TShiftStateItem> items)
    {
        for (const auto item : items)
            bits_ |= Bit(item);
    }

    constexpr bool Contains(TShiftStateItem item) const { return (bits_ & Bit(item)) != 0; }
    constexpr void Include(TShiftStateItem item) { bits_ |= Bit(item); }
    constexpr bool operator==(const TShiftState &) const = default;

private:
    static constexpr unsigned Bit(TShiftStateItem item)
    {
        return 1u << static_cast<unsigned>(item);
    }
    unsigned bits_ = 0;
};

// What the handlers need of an edit field. The window layer implements it on its widget; the
// limit constrains what the user adds, never text already there or written by SetText.
class IEdit
{
public:
    virtual ~IEdit() = default;
    virtual std::string Text() const = 0;
    virtual void SetText(std::string_view text) = 0;
    virtual void SetMaxLength(int maxLength) = 0;
};

// What the handlers need of a check box.
class ICheckBox
{
public:
    virtual ~ICheckBox() = default;
    virtual bool Checked() const = 0;
};

// The main form's behaviour. It keeps no numbers between events: every calculation starts again
// from the field texts, and HEX mode is asked of the check box each time.
class TfrmMain final : public TObject
{
public:
    TfrmMain(IEdit &a1, IEdit &a2, IEdit &value, ICheckBox &hex);

    void btnCalcTUVOClick(TObject *Sender);
    void btnCalcBytesClick(TObject *Sender);
    void chkbxHexClick(TObject *Sender);
    void edtA1KeyDown(TObject *Sender, TWord &Key, TShiftState Shift);
    void edtTUVOKeyDown(TObject *Sender, TWord &Key, TShiftState Shift);

private:
    IEdit &edtA1;
    IEdit &edtA2;
    IEdit &edtTUVO;
    ICheckBox &chkbxHex;
};

// The names the definition gives the controls TfrmMain works on: each window layer finds the
// controls it realised by them.
inline constexpr std::string_view kEdtA1 = "edtA1";
inline constexpr std::string_view kEdtA2 = "edtA2";
inline constexpr std::string_view kEdtTUVO = "edtTUVO";
inline constexpr std::string_view kChkbxHex = "chkbxHex";

using TNotifyEvent = void (TfrmMain::*)(TObject *Sender);
using TKeyEvent = void (TfrmMain::*)(TObject *Sender, TWord &Key, TShiftState Shift);

// The form's stored definition. The window layers take from here alone the names, texts,
// limits, tab order, colours, font, frame, position and the handler each event runs, and realise
// each field as far as their window system has the thing it describes: names become what that
// system finds a window by (Qt's object names; on Win32 the form's window class, and the
// controls' dialog item ids by row). Bounds are the definition's too: a layer departs from them
// only as far as its window system's faces or scale would otherwise clip a text.

enum class TControlClass { TLabel, TEdit, TButton, TCheckBox, TXPManifest };

// System colours stay symbolic so that each window system maps them to its own theme.
enum class TColor { clBtnFace, clWindowText, clGray };

enum class TBorderStyle { bsSingle };

// Whether the frame lets the user resize the window: bsSingle has a caption and no sizing border.
constexpr bool Sizeable(TBorderStyle style)
{
    switch (style) {
    case TBorderStyle::bsSingle:
        break;
    }
    return false;
}

enum class TPosition { poMainFormCenter };

struct TBorderIcons
{
    bool biSystemMenu = false;
    bool biMinimize = false;
    bool biMaximize = false;
};

// DEFAULT_CHARSET of the Windows font API: a face of any script, chosen by name and size.
inline constexpr int kDefaultCharset = 1;

struct TFontDef
{
    std::string_view Name {};
    int Height = 0; // negative: character height in pixels at PixelsPerInch
    int Charset = 0;
    TColor Color = TColor::clWindowText;
};

struct TControlDef
{
    std::string_view Name {};
    TControlClass Class = TControlClass::TLabel;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::string_view Text {}; // a label's, button's or check box's caption; an edit's text
    int MaxLength = 0; // edits only; 0 is no limit
    int TabOrder = -1; // -1: not in the tab order
    TNotifyEvent OnClick = nullptr;
    TKeyEvent OnKeyDown = nullptr;
    bool Visible = true;
    bool AutoSize = false; // labels fit their width to their text
    bool ParentFont = true;
    TColor FontColor = TColor::clWindowText; // used when ParentFont is off
    bool Checked = false;
    std::string_view FocusControl {}; // a label's edit, for assistive technology
    // What the control does, in words for assistive technology; empty where the caption says it.
    std::string_view Description {};
};

struct TFormDef
{
    std::string_view Name {};
    std::string_view ClassName {};
    std::string_view Caption {};
    int Left = 0; // outer frame, screen pixels
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TBorderStyle BorderStyle = TBorderStyle::bsSingle;
    TBorderIcons BorderIcons {};
    TColor Color = TColor::clBtnFace;
    TFontDef Font {};
    TPosition Position = TPosition::poMainFormCenter;
    // The screen the definition was drawn on, and the height of its font's characters there:
    // the scaling rule measures every other screen against these two.
    int PixelsPerInch = 0;
    int TextHeight = 0;
    std::span<const TControlDef> Controls {};
};

const TFormDef &FormDefinition();

struct TPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};

// Where the main form's outer frame opens at its first showing, in screen pixels.
TPoint MainFormPosition(const TFormDef &form);

// The control of that name, or nullptr.
const TControlDef *FindControl(std::string_view name);

// The controls in the order Tab visits them, then those outside the tab order in their stored
// order: the one place that order is decided for every window layer.
std::vector<const TControlDef *> ControlsInTabOrder(const TFormDef &form);

} // namespace tuvo
