#pragma once

#include "formcontrols.h"

#include <span>
#include <string_view>
#include <vector>

namespace tuvo {

class TfrmMain;

using TNotifyEvent = void (TfrmMain::*)(TObject *Sender);
using TKeyEvent = void (TfrmMain::*)(TObject *Sender, TWord &Key, TShiftState Shift);

// What the form's stored definition (FormDefinition() in untMain.h) holds. The window layers
// take from it alone the names, texts,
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

struct TPoint
{
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint &) const = default;
};

// Where the main form's outer frame opens at its first showing, in screen pixels.
TPoint MainFormPosition(const TFormDef &form);

// The controls in the order Tab visits them, then those outside the tab order in their stored
// order: the one place that order is decided for every window layer.
std::vector<const TControlDef *> ControlsInTabOrder(const TFormDef &form);

} // namespace tuvo
