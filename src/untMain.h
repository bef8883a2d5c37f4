#pragma once

#include "formcontrols.h"
#include "formdefinition.h"

#include <string_view>

namespace tuvo {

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

// The form's stored definition.
const TFormDef &FormDefinition();

// The control of that name, or nullptr.
const TControlDef *FindControl(std::string_view name);

} // namespace tuvo
