/*
 * Drives the real form through fake controls that write every request into one shared log, and
 * checks the two calculations, the HEX switch and the Enter key. A test sets the texts without
 * logging, calls a handler and compares log and texts, so the order of reads and writes is checked
 * along with the result. The second half compares the stored form definition with its expected
 * values, and the last test joins the two by calling a handler found in the definition.
 */
#include "untMain.h"

#include "conversion.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using tuvo::EConvertError;
using tuvo::TfrmMain;
using tuvo::TShiftState;
using tuvo::TShiftStateItem;
using tuvo::TWord;

// One list of what every fake control was asked, in order, e.g. "edtA2.Text",
// "edtTUVO.SetText 601", "edtA1.SetMaxLength 2", "chkbxHex.Checked".
using TLog = std::vector<std::string>;

// Logs what comes through the interface, while the lower-case methods serve the tests and leave
// the log alone. The length limit is only recorded: SetText does not cut to it.
class FakeEdit final : public tuvo::IEdit
{
public:
    FakeEdit(std::string name, std::string text, TLog &log)
        : name_(std::move(name))
        , text_(std::move(text))
        , log_(log)
    { }

    std::string Text() const override
    {
        // Possible in a const method because log_ is a reference: the fake stays unchanged, the
        // log it refers to grows.
        log_.push_back(name_ + ".Text");
        return text_;
    }
    void SetText(std::string_view text) override
    {
        log_.push_back(name_ + ".SetText " + std::string(text));
        text_ = text;
    }
    void SetMaxLength(int maxLength) override
    {
        log_.push_back(name_ + ".SetMaxLength " + std::to_string(maxLength));
        maxLength_ = maxLength;
    }

    // For the test itself: not logged.
    const std::string &text() const { return text_; }
    void setText(std::string_view text) { text_ = text; }
    int maxLength() const { return maxLength_; }

private:
    std::string name_;
    std::string text_;
    // The same limit that switching HEX off sets, so for that row the log, not this number, proves
    // that the call was made.
    int maxLength_ = 3;
    TLog &log_;
};

// The form has a single check box, so its name is fixed in the entry instead of being passed in.
class FakeCheckBox final : public tuvo::ICheckBox
{
public:
    explicit FakeCheckBox(TLog &log)
        : log_(log)
    { }

    bool Checked() const override
    {
        log_.push_back("chkbxHex.Checked");
        return checked_;
    }
    void setChecked(bool checked) { checked_ = checked; }

private:
    bool checked_ = false;
    TLog &log_;
};

// Matches SetText and SetMaxLength alike, so a test that expects no writes also rules out a
// changed limit.
bool IsWrite(const std::string &entry)
{
    return entry.find(".Set") != std::string::npos;
}

// A read has no argument, so its entry ends with the method name. A write goes on with a blank and
// the text, as in "edtTUVO.SetText 601", and does not match.
bool IsTextRead(const std::string &entry)
{
    return entry.ends_with(".Text");
}

// The form with the stored default texts; each test sets what it needs.
class FormTest : public testing::Test
{
protected:
    // Goes past the log, so that it holds only what the handlers asked for.
    void SetTexts(std::string_view a1, std::string_view a2, std::string_view tuvo)
    {
        edtA1.setText(a1);
        edtA2.setText(a2);
        edtTUVO.setText(tuvo);
    }

    // Filters a copy and leaves the log whole. Nothing clears the log during a test, so this
    // covers all handler calls made so far.
    TLog Writes() const
    {
        TLog writes;
        std::copy_if(log.begin(), log.end(), std::back_inserter(writes), IsWrite);
        return writes;
    }

    TLog TextReads() const
    {
        TLog reads;
        std::copy_if(log.begin(), log.end(), std::back_inserter(reads), IsTextRead);
        return reads;
    }

    // Runs `handler` expecting EConvertError; returns its message.
    template<typename Handler> std::optional<std::string> ErrorOf(Handler &&handler)
    {
        // Only EConvertError is caught. Any other exception leaves this function and fails the
        // test instead of passing for a conversion error.
        try {
            handler();
        } catch (const EConvertError &e) {
            return e.Message();
        }
        return std::nullopt;
    }

    void ExpectTexts(std::string_view a1, std::string_view a2, std::string_view tuvo) const
    {
        EXPECT_EQ(edtA1.text(), a1);
        EXPECT_EQ(edtA2.text(), a2);
        EXPECT_EQ(edtTUVO.text(), tuvo);
    }

    // Declared first because the fakes keep a reference to it. Members are built in this order,
    // and the form comes last since it is built on all four controls.
    TLog log;
    FakeEdit edtA1 {"edtA1", "248", log};
    FakeEdit edtA2 {"edtA2", "23", log};
    FakeEdit edtTUVO {"edtTUVO", "601", log};
    FakeCheckBox chkbxHex {log};
    // Building the form must not ask the controls anything: the key tests expect an empty log
    // afterwards.
    TfrmMain form {edtA1, edtA2, edtTUVO, chkbxHex};
};

// ---------------------------------------------------------------------------------------------
// Value calculation

struct ValueRow
{
    // The name becomes part of the test's name, so it has to be unique within its table and made
    // of letters and digits.
    std::string_view name;
    bool hex;
    std::string_view a1;
    std::string_view a2;
    std::string_view tuvo; // the value field afterwards
    std::string_view error; // or the message, and then nothing is written
};

class ValueCalculation : public FormTest, public testing::WithParamInterface<ValueRow>
{ };

TEST_P(ValueCalculation, WritesOnlyTheValueField)
{
    const ValueRow &row = GetParam();
    // No calculation can produce "old", so a field that still shows it was not written.
    SetTexts(row.a1, row.a2, "old");
    chkbxHex.setChecked(row.hex);

    // The sender is null in these tests, so the handlers have to manage without it.
    const auto error = ErrorOf([&] { form.btnCalcTUVOClick(nullptr); });

    // An empty error column means that the row expects success.
    if (row.error.empty()) {
        ASSERT_EQ(error, std::nullopt);
        EXPECT_EQ(Writes(), TLog {"edtTUVO.SetText " + std::string(row.tuvo)});
        // A2 is read before A1, each once.
        EXPECT_EQ(TextReads(), (TLog {"edtA2.Text", "edtA1.Text"}));
        ExpectTexts(row.a1, row.a2, row.tuvo);
    } else {
        // The message is compared without a closing full stop, which is only added for the error
        // box.
        EXPECT_EQ(error, std::string(row.error));
        EXPECT_EQ(Writes(), TLog {});
        ExpectTexts(row.a1, row.a2, "old");
    }
}

// Below 248 A1 is the value itself, from 248 on the value is (A1 - 248) * 256 + A2 + 248: 249 and
// 97 give 256 + 97 + 248 = 601. Both bytes are first cut to 8 bits, so 300 becomes 44 and -1
// becomes 255, which with A2 = 0 gives 7 * 256 + 248 = 2040. A2 has to be a number even when A1 =
// 12 makes it unused.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ValueCalculation,
    testing::Values(ValueRow {"TwoByte601", false, "249", "97", "601", ""},
                    ValueRow {"DefaultTexts271", false, "248", "23", "271", ""},
                    ValueRow {"SingleByte", false, "100", "0", "100", ""},
                    ValueRow {"Largest", false, "255", "255", "2295", ""},
                    ValueRow {"A1CutTo8Bits", false, "300", "0", "44", ""},
                    ValueRow {"A1999CutTo231", false, "999", "0", "231", ""},
                    ValueRow {"A1HexSyntax", false, "$F8", "0", "248", ""},
                    ValueRow {"A1MinusOneIs255", false, "-1", "0", "2040", ""},
                    ValueRow {"A2CutTo8Bits", false, "248", "256", "248", ""},
                    ValueRow {"A2MinusOneIs255", false, "248", "-1", "503", ""},
                    ValueRow {"LeadingBlanks", false, " 249", "  97", "601", ""},
                    ValueRow {"BadA2CountsEvenUnused", false, "12", "abc", "",
                              "'abc' is not a valid integer value"},
                    ValueRow {"EmptyA2", false, "249", "", "", "'' is not a valid integer value"},
                    ValueRow {"BadA1", false, "x", "97", "", "'x' is not a valid integer value"},
                    ValueRow {"BothBadNamesA2", false, "a1?", "a2?", "",
                              "'a2?' is not a valid integer value"},
                    ValueRow {"TrailingBlankA1", false, "249 ", "97", "",
                              "'249 ' is not a valid integer value"},
                    ValueRow {"HexDigitsInDecimalMode", false, "F9", "61", "",
                              "'F9' is not a valid integer value"}),
    RowName<ValueRow>);

// Hex reading is looser and stricter than decimal reading at once. An empty text counts as 0, so
// f9 alone gives 256 + 0 + 248 = 504, but a $, a sign or a leading blank is an error. The result
// is still written in decimal.
INSTANTIATE_TEST_SUITE_P(
    Hex, ValueCalculation,
    testing::Values(ValueRow {"TwoByte601", true, "F9", "61", "601", ""},
                    ValueRow {"LowerCase", true, "f9", "61", "601", ""},
                    ValueRow {"EmptyA2IsZero", true, "f9", "", "504", ""},
                    ValueRow {"BothEmpty", true, "", "", "0", ""},
                    ValueRow {"SingleByte", true, "64", "00", "100", ""},
                    ValueRow {"Largest", true, "FF", "FF", "2295", ""},
                    // A decimal text left from before the switch is read as hex and cut.
                    ValueRow {"LeftoverDecimalCut", true, "248", "23", "72", ""},
                    ValueRow {"BadA2", true, "F9", "G", "", "No Hex-Number"},
                    ValueRow {"BadA2CountsEvenUnused", true, "12", "xyz", "", "No Hex-Number"},
                    ValueRow {"BadA1", true, "$F8", "0", "", "No Hex-Number"},
                    ValueRow {"SignIsNoHexDigit", true, "-1", "0", "", "No Hex-Number"},
                    ValueRow {"BlankIsNoHexDigit", true, "F9", " 1", "", "No Hex-Number"}),
    RowName<ValueRow>);

// A2 is converted first, so its text is the one named. In hex mode the message names no text and
// cannot tell which field was bad.
TEST_F(FormTest, ValueCalculationReportsA2WhenBothAreBad)
{
    SetTexts("1 x", "2 y", "601");
    EXPECT_EQ(ErrorOf([&] { form.btnCalcTUVOClick(nullptr); }),
              "'2 y' is not a valid integer value");
    chkbxHex.setChecked(true);
    EXPECT_EQ(ErrorOf([&] { form.btnCalcTUVOClick(nullptr); }), "No Hex-Number");
    // Covers both failed attempts, since the log still holds everything from the first one.
    EXPECT_EQ(Writes(), TLog {});
}

// ---------------------------------------------------------------------------------------------
// Byte calculation

struct BytesRow
{
    // As in the value table, a filled error column means that a1 and a2 are not used and nothing
    // may be written.
    std::string_view name;
    bool hex;
    std::string_view tuvo;
    std::string_view a1; // the byte fields afterwards
    std::string_view a2;
    std::string_view error;
};

class ByteCalculation : public FormTest, public testing::WithParamInterface<BytesRow>
{ };

TEST_P(ByteCalculation, WritesA1ThenA2)
{
    const BytesRow &row = GetParam();
    // Two different texts, so that a byte written into the wrong field would show.
    SetTexts("old1", "old2", row.tuvo);
    chkbxHex.setChecked(row.hex);

    const auto error = ErrorOf([&] { form.btnCalcBytesClick(nullptr); });

    if (row.error.empty()) {
        ASSERT_EQ(error, std::nullopt);
        // The whole list of writes is compared, so the order counts and the value field must not
        // be written back.
        EXPECT_EQ(Writes(),
                  (TLog {"edtA1.SetText " + std::string(row.a1),
                         "edtA2.SetText " + std::string(row.a2)}));
        // One read is enough for both bytes, and the old byte texts play no part.
        EXPECT_EQ(TextReads(), TLog {"edtTUVO.Text"});
        ExpectTexts(row.a1, row.a2, row.tuvo);
    } else {
        EXPECT_EQ(error, std::string(row.error));
        EXPECT_EQ(Writes(), TLog {});
        ExpectTexts("old1", "old2", row.tuvo);
    }
}

// From 248 on the value is split after taking off 248: 601 - 248 = 353 gives A1 = 248 + 1 and A2 =
// 97. The value is first cut to 16 bits, so 66137 becomes 601 and -1 becomes 65535. Above 2295 A1
// no longer fits and is cut to 8 bits: 2296 - 248 = 2048 = 8 * 256, and 248 + 8 = 256 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Decimal, ByteCalculation,
    testing::Values(
        BytesRow {"TwoByte601", false, "601", "249", "97", ""},
        BytesRow {"SingleByteWritesZeroA2", false, "100", "100", "0", ""},
        BytesRow {"Zero", false, "0", "0", "0", ""},
        BytesRow {"LastSingleByte", false, "247", "247", "0", ""},
        BytesRow {"FirstTwoByte", false, "248", "248", "0", ""},
        BytesRow {"Largest", false, "2295", "255", "255", ""},
        BytesRow {"AboveRangeWraps", false, "2296", "0", "0", ""},
        BytesRow {"MinusOneIs65535", false, "-1", "247", "7", ""},
        BytesRow {"CutTo16Bits", false, "66137", "249", "97", ""},
        BytesRow {"LeadingBlank", false, " 601", "249", "97", ""},
        BytesRow {"HexSyntax", false, "$259", "249", "97", ""},
        BytesRow {"TrailingBlank", false, "601 ", "", "", "'601 ' is not a valid integer value"},
        BytesRow {"Empty", false, "", "", "", "'' is not a valid integer value"},
        BytesRow {"Letters", false, "abc", "", "", "'abc' is not a valid integer value"}),
    RowName<BytesRow>);

// Both bytes are written with two digits in capitals, so 10 becomes 0A and an unused A2 becomes
// 00, where decimal mode writes a plain 0.
INSTANTIATE_TEST_SUITE_P(
    Hex, ByteCalculation,
    testing::Values(BytesRow {"TwoByte601", true, "601", "F9", "61", ""},
                    BytesRow {"SingleBytePadded", true, "100", "64", "00", ""},
                    BytesRow {"Zero", true, "0", "00", "00", ""},
                    BytesRow {"SmallPadded", true, "10", "0A", "00", ""},
                    BytesRow {"Largest", true, "2295", "FF", "FF", ""},
                    BytesRow {"MinusOneIs65535", true, "-1", "F7", "07", ""},
                    // The value field stays decimal in HEX mode: "F9" is no number there.
                    BytesRow {"ValueStaysDecimal", true, "F9", "", "",
                              "'F9' is not a valid integer value"},
                    BytesRow {"Empty", true, "", "", "", "'' is not a valid integer value"}),
    RowName<BytesRow>);

// HEX mode is asked of the check box at each calculation; nothing is remembered.
TEST_F(FormTest, ModeIsAskedEachTime)
{
    // A1 reads as 41 in decimal and as 0x41 = 65 in hex. Both lie below 248, so A2 does not count
    // and the value equals A1.
    SetTexts("41", "10", "601");
    form.btnCalcTUVOClick(nullptr);
    EXPECT_EQ(edtTUVO.text(), "41");
    chkbxHex.setChecked(true);
    form.btnCalcTUVOClick(nullptr);
    EXPECT_EQ(edtTUVO.text(), "65");
    form.btnCalcBytesClick(nullptr);
    // 65 is 41 in hex, so the text of A1 is the same as before, but A2 now shows the two-digit 00.
    ExpectTexts("41", "00", "65");
    chkbxHex.setChecked(false);
    form.btnCalcBytesClick(nullptr);
    // The same value gives decimal texts again as soon as the box is unchecked, without
    // chkbxHexClick having been called.
    ExpectTexts("65", "0", "65");
}

// ---------------------------------------------------------------------------------------------
// HEX switch

struct SwitchRow
{
    std::string_view name;
    bool checked;
    int maxLength;
};

class HexSwitch : public FormTest, public testing::WithParamInterface<SwitchRow>
{ };

// A byte needs at most two hex digits (FF) or three decimal ones (255), hence the limits 2 and 3.
TEST_P(HexSwitch, SetsBothLimitsAndLeavesTheTexts)
{
    const SwitchRow &row = GetParam();
    SetTexts("248", "23", "601");
    chkbxHex.setChecked(row.checked);

    form.chkbxHexClick(nullptr);

    const std::string limit = std::to_string(row.maxLength);
    // Compares the whole log, not just the writes: the box is asked once, and no text is read or
    // written.
    EXPECT_EQ(
        log,
        (TLog {"chkbxHex.Checked", "edtA1.SetMaxLength " + limit, "edtA2.SetMaxLength " + limit}));
    EXPECT_EQ(edtA1.maxLength(), row.maxLength);
    EXPECT_EQ(edtA2.maxLength(), row.maxLength);
    ExpectTexts("248", "23", "601");
}

INSTANTIATE_TEST_SUITE_P(Switch, HexSwitch,
                         testing::Values(SwitchRow {"CheckedLimitsTo2", true, 2},
                                         SwitchRow {"UncheckedLimitsTo3", false, 3}),
                         RowName<SwitchRow>);

// The new limit of 2 does not shorten the three characters already in A1, so the calculation still
// meets the full text.
TEST_F(FormTest, SwitchingOnLeavesDecimalTextsToBeReadAsHex)
{
    chkbxHex.setChecked(true);
    form.chkbxHexClick(nullptr);
    form.btnCalcTUVOClick(nullptr);
    // 0x248 cut to 0x48 = 72, a single byte.
    ExpectTexts("248", "23", "72");
}

// ---------------------------------------------------------------------------------------------
// Keys

struct KeyRow
{
    std::string_view name;
    TWord key;
    TShiftState shift;
    // Says whether the key starts a calculation. If not, the handler must leave the controls
    // completely alone.
    bool calculates;
};

class KeyDown : public FormTest, public testing::WithParamInterface<KeyRow>
{ };

// Only 13 calculates, whatever modifiers are held. The rows around it include its neighbours 12
// and 14 and the line feed, 10.
const std::vector<KeyRow> kKeyRows = {
    {"Enter", 13, {}, true},
    {"ShiftEnter", 13, {TShiftStateItem::ssShift}, true},
    {"CtrlEnter", 13, {TShiftStateItem::ssCtrl}, true},
    {"AltEnter", 13, {TShiftStateItem::ssAlt}, true},
    {"AllModifiersEnter",
     13,
     {TShiftStateItem::ssShift, TShiftStateItem::ssAlt, TShiftStateItem::ssCtrl},
     true},
    {"NoKey", 0, {}, false},
    {"Tab", 9, {}, false},
    {"LineFeed", 10, {}, false},
    {"Twelve", 12, {}, false},
    {"Fourteen", 14, {}, false},
    {"Escape", 27, {}, false},
    {"Space", 32, {}, false},
    {"DigitOne", '1', {}, false},
    {"LetterM", 'M', {TShiftStateItem::ssCtrl}, false},
    // 13 in its low byte only: the whole 16-bit code counts.
    {"ThirteenPlus256", 13 + 256, {}, false},
    {"Largest", 0xFFFF, {TShiftStateItem::ssShift}, false},
};

// The handler bears the name of edtA1, but the definition binds it to edtA2 as well, so this
// covers Enter in either field.
TEST_P(KeyDown, InByteFieldsRunsTheValueCalculationOnEnter)
{
    const KeyRow &row = GetParam();
    SetTexts("249", "97", "old");
    TWord key = row.key;

    form.edtA1KeyDown(nullptr, key, row.shift);

    // The handler gets the key by reference and could change it. It has to come back as it was,
    // for Enter too.
    EXPECT_EQ(key, row.key);
    if (row.calculates) {
        EXPECT_EQ(Writes(), TLog {"edtTUVO.SetText 601"});
    } else {
        // Stricter than checking for no writes: for other keys not even a text or the check box
        // may be read.
        EXPECT_EQ(log, TLog {});
    }
}

// The counterpart for the value field: Enter there runs the calculation in the other direction and
// writes the two bytes.
TEST_P(KeyDown, InValueFieldRunsTheByteCalculationOnEnter)
{
    const KeyRow &row = GetParam();
    SetTexts("old1", "old2", "601");
    TWord key = row.key;

    form.edtTUVOKeyDown(nullptr, key, row.shift);

    EXPECT_EQ(key, row.key);
    if (row.calculates) {
        EXPECT_EQ(Writes(), (TLog {"edtA1.SetText 249", "edtA2.SetText 97"}));
    } else {
        EXPECT_EQ(log, TLog {});
    }
}

// Each row runs through both tests above, so the two key handlers are held to the same rule.
INSTANTIATE_TEST_SUITE_P(Keys, KeyDown, testing::ValuesIn(kKeyRows), RowName<KeyRow>);

// The key handlers do not catch the error themselves. It reaches their caller, just as it does
// from a button click.
TEST_F(FormTest, EnterLetsTheConversionErrorOut)
{
    // Each handler has its own bad text to fail on: abc for the value calculation, the trailing
    // blank in the value field for the byte calculation.
    SetTexts("249", "abc", "601 ");
    TWord key = tuvo::vkReturn;
    EXPECT_EQ(ErrorOf([&] { form.edtA1KeyDown(nullptr, key, {}); }),
              "'abc' is not a valid integer value");
    EXPECT_EQ(ErrorOf([&] { form.edtTUVOKeyDown(nullptr, key, {}); }),
              "'601 ' is not a valid integer value");
    EXPECT_EQ(key, tuvo::vkReturn);
    EXPECT_EQ(Writes(), TLog {});
}

// No state is kept between two key presses: the second one calculates and writes again, although
// the result is the same.
TEST_F(FormTest, HeldEnterRepeatsTheCalculation)
{
    SetTexts("249", "97", "old");
    TWord key = tuvo::vkReturn;
    form.edtA1KeyDown(nullptr, key, {});
    form.edtA1KeyDown(nullptr, key, {});
    EXPECT_EQ(Writes(), (TLog {"edtTUVO.SetText 601", "edtTUVO.SetText 601"}));
}

// ---------------------------------------------------------------------------------------------
// The stored definition

using tuvo::TColor;
using tuvo::TControlClass;
using tuvo::TControlDef;
using tuvo::TKeyEvent;
using tuvo::TNotifyEvent;

// Holds the properties that differ from control to control. Those that follow from the class are
// worked out in the test instead.
struct ControlRow
{
    std::string_view name;
    TControlClass cls;
    int left, top, width, height;
    std::string_view text;
    // 0 for the controls that are not edits.
    int maxLength;
    // -1 for a control that is not a tab stop.
    int tabOrder;
    TNotifyEvent onClick;
    TKeyEvent onKeyDown;
    std::string_view description;
};

class StoredControl : public testing::TestWithParam<ControlRow>
{ };

TEST_P(StoredControl, IsAsDefined)
{
    const ControlRow &row = GetParam();
    const TControlDef *control = tuvo::FindControl(row.name);
    // Has to be an ASSERT: it leaves the test when the name is not found, before the pointer is
    // used below.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Name, row.name);
    EXPECT_EQ(control->Class, row.cls);
    EXPECT_EQ(control->Left, row.left);
    EXPECT_EQ(control->Top, row.top);
    EXPECT_EQ(control->Width, row.width);
    EXPECT_EQ(control->Height, row.height);
    EXPECT_EQ(control->Text, row.text);
    EXPECT_EQ(control->MaxLength, row.maxLength);
    EXPECT_EQ(control->TabOrder, row.tabOrder);
    EXPECT_TRUE(control->OnClick == row.onClick);
    EXPECT_TRUE(control->OnKeyDown == row.onKeyDown);
    EXPECT_EQ(control->Description, row.description);
    EXPECT_FALSE(control->Checked);
    // Follows from the class, so the table has no column for it: only the manifest component is
    // invisible, and in the next line only labels size themselves.
    EXPECT_EQ(control->Visible, row.cls != TControlClass::TXPManifest);
    EXPECT_EQ(control->AutoSize, row.cls == TControlClass::TLabel);
    // No accelerators anywhere.
    EXPECT_EQ(control->Text.find('&'), std::string_view::npos);
}

// Label4 is missing here because it has a font of its own and is checked separately below. The
// texts are compared as stored, without any calculation: the stored 248 and 23 would give 271,
// while the value field starts with 601.
INSTANTIATE_TEST_SUITE_P(
    Definition, StoredControl,
    testing::Values(ControlRow {"Label1", TControlClass::TLabel, 8, 16, 13, 13, "A1", 0, -1,
                                nullptr, nullptr, ""},
                    ControlRow {"Label2", TControlClass::TLabel, 8, 40, 13, 13, "A2", 0, -1,
                                nullptr, nullptr, ""},
                    ControlRow {"Label3", TControlClass::TLabel, 176, 16, 29, 13, "TUVO", 0, -1,
                                nullptr, nullptr, ""},
                    ControlRow {"edtA1", TControlClass::TEdit, 24, 16, 25, 21, "248", 3, 0, nullptr,
                                &TfrmMain::edtA1KeyDown, ""},
                    ControlRow {"edtA2", TControlClass::TEdit, 24, 40, 25, 21, "23", 3, 1, nullptr,
                                &TfrmMain::edtA1KeyDown, ""},
                    ControlRow {"chkbxHex", TControlClass::TCheckBox, 56, 16, 41, 17, "HEX", 0, 2,
                                &TfrmMain::chkbxHexClick, nullptr,
                                "Switches A1 and A2 between decimal and hexadecimal"},
                    ControlRow {"btnCalcTUVO", TControlClass::TButton, 104, 16, 65, 25, "= >", 0, 3,
                                &TfrmMain::btnCalcTUVOClick, nullptr,
                                "Calculates the TUVO value from A1 and A2"},
                    ControlRow {"btnCalcBytes", TControlClass::TButton, 104, 40, 65, 25, "< =", 0,
                                4, &TfrmMain::btnCalcBytesClick, nullptr,
                                "Calculates A1 and A2 from the TUVO value"},
                    ControlRow {"edtTUVO", TControlClass::TEdit, 176, 32, 33, 21, "601", 4, 5,
                                nullptr, &TfrmMain::edtTUVOKeyDown, ""},
                    ControlRow {"XPManifest1", TControlClass::TXPManifest, 0, 0, 0, 0, "", 0, -1,
                                nullptr, nullptr, ""}),
    RowName<ControlRow>);

// Checked apart from the table for the sake of its font columns. For the text it is enough that
// there is one.
TEST(StoredDefinition, WebAddressLabelHasItsOwnGreyFont)
{
    const TControlDef *label = tuvo::FindControl("Label4");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Class, TControlClass::TLabel);
    EXPECT_EQ(label->Left, 112);
    EXPECT_EQ(label->Top, 0);
    EXPECT_EQ(label->Width, 98);
    EXPECT_EQ(label->Height, 13);
    EXPECT_FALSE(label->Text.empty());
    EXPECT_EQ(label->TabOrder, -1);
    EXPECT_TRUE(label->OnClick == nullptr);
    EXPECT_TRUE(label->OnKeyDown == nullptr);
    // The grey only counts as the label's own colour because it does not take over the font of the
    // form.
    EXPECT_FALSE(label->ParentFont);
    EXPECT_EQ(label->FontColor, TColor::clGray);
    EXPECT_TRUE(label->FocusControl.empty());
    EXPECT_TRUE(label->Description.empty());
}

// The control's name is added to the message, since the loop would otherwise not show which one
// failed.
TEST(StoredDefinition, OnlyTheWebAddressHasItsOwnFont)
{
    for (const TControlDef &control : tuvo::FormDefinition().Controls)
        EXPECT_EQ(control.ParentFont, control.Name != "Label4") << control.Name;
}

// The link is kept as a name, so renaming an edit means changing the FocusControl of its label
// too.
TEST(StoredDefinition, LabelsAreBuddiesOfTheirEdits)
{
    EXPECT_EQ(tuvo::FindControl("Label1")->FocusControl, "edtA1");
    EXPECT_EQ(tuvo::FindControl("Label2")->FocusControl, "edtA2");
    EXPECT_EQ(tuvo::FindControl("Label3")->FocusControl, "edtTUVO");
}

TEST(StoredDefinition, HoldsExactlyTheElevenControls)
{
    // A set, so the comparison does not depend on the stored order.
    std::set<std::string_view> names;
    for (const TControlDef &control : tuvo::FormDefinition().Controls)
        names.insert(control.Name);
    EXPECT_EQ(names,
              (std::set<std::string_view> {"Label1", "Label2", "Label3", "Label4", "edtA1", "edtA2",
                                           "chkbxHex", "btnCalcTUVO", "btnCalcBytes", "edtTUVO",
                                           "XPManifest1"}));
    // A name stored twice would vanish in the set, but it would make the list longer than the set.
    EXPECT_EQ(tuvo::FormDefinition().Controls.size(), names.size());
    // The form itself is not one of its controls. The next two lines show that the search minds
    // upper and lower case and that an empty name finds nothing.
    EXPECT_EQ(tuvo::FindControl("frmMain"), nullptr);
    EXPECT_EQ(tuvo::FindControl("edta1"), nullptr);
    EXPECT_EQ(tuvo::FindControl(""), nullptr);
}

TEST(StoredDefinition, TabOrderRunsThroughTheSixControls)
{
    // One empty slot for each tab position. A slot that stays empty shows up in the final
    // comparison.
    std::vector<std::string_view> order(6);
    for (const TControlDef &control : tuvo::FormDefinition().Controls) {
        // Controls with -1 are no tab stops and have no slot.
        if (control.TabOrder >= 0) {
            // Guards the indexing in the next two lines: a position of 6 or more ends the test
            // here.
            ASSERT_LT(control.TabOrder, 6) << control.Name;
            // A slot that is already filled means that two controls share one position.
            ASSERT_TRUE(order[static_cast<std::size_t>(control.TabOrder)].empty()) << control.Name;
            order[static_cast<std::size_t>(control.TabOrder)] = control.Name;
        }
    }
    EXPECT_EQ(order,
              (std::vector<std::string_view> {"edtA1", "edtA2", "chkbxHex", "btnCalcTUVO",
                                              "btnCalcBytes", "edtTUVO"}));
}

// Sorting by TabOrder alone would put the controls with -1 first. They have to come last and keep
// the order in which they are stored.
TEST(StoredDefinition, WindowLayersVisitTheTabStopsFirstThenTheRestInStoredOrder)
{
    std::vector<std::string_view> order;
    for (const TControlDef *control : tuvo::ControlsInTabOrder(tuvo::FormDefinition()))
        order.push_back(control->Name);
    EXPECT_EQ(order,
              (std::vector<std::string_view> {"edtA1", "edtA2", "chkbxHex", "btnCalcTUVO",
                                              "btnCalcBytes", "edtTUVO", "Label1", "Label2",
                                              "Label3", "Label4", "XPManifest1"}));
}

TEST(StoredDefinition, FormProperties)
{
    const tuvo::TFormDef &form = tuvo::FormDefinition();
    EXPECT_EQ(form.Name, "frmMain");
    EXPECT_EQ(form.ClassName, "TfrmMain");
    EXPECT_EQ(form.Caption, "TUVO Calc");
    EXPECT_EQ(form.Left, 390);
    EXPECT_EQ(form.Top, 215);
    EXPECT_EQ(form.ClientWidth, 217);
    EXPECT_EQ(form.ClientHeight, 73);
    EXPECT_EQ(form.BorderStyle, tuvo::TBorderStyle::bsSingle);
    EXPECT_TRUE(form.BorderIcons.biSystemMenu);
    EXPECT_TRUE(form.BorderIcons.biMinimize);
    EXPECT_FALSE(form.BorderIcons.biMaximize);
    EXPECT_EQ(form.Color, TColor::clBtnFace);
    EXPECT_EQ(form.Font.Name, "MS Sans Serif");
    // A negative height gives the height of the characters without the internal leading, as
    // Windows fonts are requested. 11 pixels at 96 per inch are about 8 points.
    EXPECT_EQ(form.Font.Height, -11);
    EXPECT_EQ(form.Font.Charset, 1); // DEFAULT_CHARSET
    EXPECT_EQ(form.Font.Color, TColor::clWindowText);
    EXPECT_EQ(form.Position, tuvo::TPosition::poMainFormCenter);
    EXPECT_EQ(form.PixelsPerInch, 96);
    EXPECT_EQ(form.TextHeight, 13);
}

// The frame and the place the window layers take from the definition.
TEST(StoredDefinition, FixedFrameAtItsStoredPlace)
{
    const tuvo::TFormDef &form = tuvo::FormDefinition();
    EXPECT_FALSE(tuvo::Sizeable(form.BorderStyle));
    // The stored Left and Top come back as they are, although Position asks for centring.
    EXPECT_EQ(tuvo::MainFormPosition(form), (tuvo::TPoint {390, 215}));
    // Centred on the main form, which it is: a form stored elsewhere opens there.
    tuvo::TFormDef moved = form;
    // Changes a copy, so the definition shared with the other tests stays as it is. The values lie
    // outside a usual screen on purpose of the check: neither may be pulled back into view.
    moved.Left = -20;
    moved.Top = 4000;
    EXPECT_EQ(tuvo::MainFormPosition(moved), (tuvo::TPoint {-20, 4000}));
}

// The definition binds real handlers: driving the form through them does what clicking would.
TEST_F(FormTest, BoundHandlersDriveTheForm)
{
    SetTexts("249", "97", "old");
    // A pointer to a member function, so it needs a form to be called on. This is how a stored
    // binding and a living form come together.
    const TNotifyEvent click = tuvo::FindControl("btnCalcTUVO")->OnClick;
    (form.*click)(nullptr);
    EXPECT_EQ(edtTUVO.text(), "601");
}

} // namespace
