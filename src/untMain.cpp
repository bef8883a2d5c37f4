#include "untMain.h"

#include "conversion.h"

#include <algorithm>
#include <array>

namespace tuvo {

namespace {

// The fields' MaxLength: a byte takes three decimal digits or two hex digits, the value four.
constexpr int kByteFieldMaxLength = 3;
constexpr int kHexByteFieldMaxLength = 2;
constexpr int kValueFieldMaxLength = 4;

// How many digits NumberToHex writes for a byte, "00" to "FF".
constexpr int kHexDigitsPerByte = 2;

constexpr std::array<TControlDef, 11> kControls = {{
    {.Name = "Label1",
     .Class = TControlClass::TLabel,
     .Left = 8,
     .Top = 16,
     .Width = 13,
     .Height = 13,
     .Text = "A1",
     .AutoSize = true,
     .FocusControl = kEdtA1},
    {.Name = "Label2",
     .Class = TControlClass::TLabel,
     .Left = 8,
     .Top = 40,
     .Width = 13,
     .Height = 13,
     .Text = "A2",
     .AutoSize = true,
     .FocusControl = kEdtA2},
    {.Name = "Label3",
     .Class = TControlClass::TLabel,
     .Left = 176,
     .Top = 16,
     .Width = 29,
     .Height = 13,
     .Text = "TUVO",
     .AutoSize = true,
     .FocusControl = kEdtTUVO},
    {.Name = "Label4",
     .Class = TControlClass::TLabel,
     .Left = 112,
     .Top = 0,
     .Width = 98,
     .Height = 13,
     .Text = "tuvocalc.example",
     .AutoSize = true,
     .ParentFont = false,
     .FontColor = TColor::clGray},
    {.Name = kEdtA1,
     .Class = TControlClass::TEdit,
     .Left = 24,
     .Top = 16,
     .Width = 25,
     .Height = 21,
     .Text = "248",
     .MaxLength = kByteFieldMaxLength,
     .TabOrder = 0,
     .OnKeyDown = &TfrmMain::edtA1KeyDown},
    {.Name = kEdtA2,
     .Class = TControlClass::TEdit,
     .Left = 24,
     .Top = 40,
     .Width = 25,
     .Height = 21,
     .Text = "23",
     .MaxLength = kByteFieldMaxLength,
     .TabOrder = 1,
     .OnKeyDown = &TfrmMain::edtA1KeyDown},
    {.Name = kChkbxHex,
     .Class = TControlClass::TCheckBox,
     .Left = 56,
     .Top = 16,
     .Width = 41,
     .Height = 17,
     .Text = "HEX",
     .TabOrder = 2,
     .OnClick = &TfrmMain::chkbxHexClick,
     .Description = "Switches A1 and A2 between decimal and hexadecimal"},
    {.Name = "btnCalcTUVO",
     .Class = TControlClass::TButton,
     .Left = 104,
     .Top = 16,
     .Width = 65,
     .Height = 25,
     .Text = "= >",
     .TabOrder = 3,
     .OnClick = &TfrmMain::btnCalcTUVOClick,
     .Description = "Calculates the TUVO value from A1 and A2"},
    {.Name = "btnCalcBytes",
     .Class = TControlClass::TButton,
     .Left = 104,
     .Top = 40,
     .Width = 65,
     .Height = 25,
     .Text = "< =",
     .TabOrder = 4,
     .OnClick = &TfrmMain::btnCalcBytesClick,
     .Description = "Calculates A1 and A2 from the TUVO value"},
    {.Name = kEdtTUVO,
     .Class = TControlClass::TEdit,
     .Left = 176,
     .Top = 32,
     .Width = 33,
     .Height = 21,
     .Text = "601",
     .MaxLength = kValueFieldMaxLength,
     .TabOrder = 5,
     .OnKeyDown = &TfrmMain::edtTUVOKeyDown},
    // Carries the application manifest into the program; nothing of it is shown.
    {.Name = "XPManifest1", .Class = TControlClass::TXPManifest, .Visible = false},
}};

constexpr TFormDef kForm = {
    .Name = "frmMain",
    .ClassName = "TfrmMain",
    .Caption = "TUVO Calc",
    .Left = 390,
    .Top = 215,
    .ClientWidth = 217,
    .ClientHeight = 73,
    .BorderStyle = TBorderStyle::bsSingle,
    .BorderIcons = {.biSystemMenu = true, .biMinimize = true, .biMaximize = false},
    .Color = TColor::clBtnFace,
    .Font = {.Name = "MS Sans Serif",
             .Height = -11,
             .Charset = kDefaultCharset,
             .Color = TColor::clWindowText},
    .Position = TPosition::poMainFormCenter,
    .PixelsPerInch = 96,
    .TextHeight = 13,
    .Controls = kControls,
};

} // namespace

const TFormDef &FormDefinition()
{
    return kForm;
}

const TControlDef *FindControl(std::string_view name)
{
    const auto it
        = std::ranges::find_if(kControls, [name](const TControlDef &c) { return c.Name == name; });
    return it == kControls.end() ? nullptr : &*it;
}

TfrmMain::TfrmMain(IEdit &a1, IEdit &a2, IEdit &value, ICheckBox &hex)
    : edtA1(a1)
    , edtA2(a2)
    , edtTUVO(value)
    , chkbxHex(hex)
{ }

void TfrmMain::btnCalcTUVOClick(TObject * /*Sender*/)
{
    // A2 before A1, and A2 even when it plays no part: a bad A2 is always the one reported.
    const auto read = chkbxHex.Checked() ? &HexToNumber : &TextToNumber;
    const std::int32_t a2 = read(edtA2.Text());
    const std::int32_t a1 = read(edtA1.Text());
    // Only the low 8 bits of each enter the codec: "300" is taken as 44, "-1" as 255.
    const std::uint16_t value
        = BytesToTUVO(static_cast<std::uint8_t>(a1), static_cast<std::uint8_t>(a2));
    edtTUVO.SetText(NumberToText(value));
}

void TfrmMain::btnCalcBytesClick(TObject * /*Sender*/)
{
    const std::int32_t number = TextToNumber(edtTUVO.Text());
    const std::uint16_t pair = TUVOToBytes(static_cast<std::uint16_t>(number));
    const auto a1 = static_cast<std::int32_t>(pair & 0xFFu);
    const auto a2 = static_cast<std::int32_t>(pair >> 8u);
    if (chkbxHex.Checked()) {
        edtA1.SetText(NumberToHex(a1, kHexDigitsPerByte));
        edtA2.SetText(NumberToHex(a2, kHexDigitsPerByte));
    } else {
        edtA1.SetText(NumberToText(a1));
        edtA2.SetText(NumberToText(a2));
    }
}

void TfrmMain::chkbxHexClick(TObject * /*Sender*/)
{
    // The texts stay as they are: a decimal "248" is afterwards read as hex 248.
    const int maxLength = chkbxHex.Checked() ? kHexByteFieldMaxLength : kByteFieldMaxLength;
    edtA1.SetMaxLength(maxLength);
    edtA2.SetMaxLength(maxLength);
}

void TfrmMain::edtA1KeyDown(TObject * /*Sender*/, TWord &Key, TShiftState /*Shift*/)
{
    // Any modifier with Enter counts as Enter; Key is left as it is for the edit's own handling.
    if (Key == vkReturn)
        btnCalcTUVOClick(this);
}

void TfrmMain::edtTUVOKeyDown(TObject * /*Sender*/, TWord &Key, TShiftState /*Shift*/)
{
    if (Key == vkReturn)
        btnCalcBytesClick(this);
}

} // namespace tuvo
