// What a calculation tells assistive technology: the real handlers, writing through the watch
// into plain fields.

#include "announcement.h"

#include "conversion.h"
#include "untMain.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

namespace {

using tuvo::FormDefinition;
using tuvo::IEdit;
using tuvo::TfrmMain;
using tuvo::TResultWatch;
using tuvo::TWord;

// Keeps its text and nothing else. It does not count writes, because the watch wrapped around each
// field is what notices them.
class PlainEdit final : public tuvo::IEdit
{
public:
    explicit PlainEdit(std::string text)
        : text_(std::move(text))
    { }
    std::string Text() const override { return text_; }
    void SetText(std::string_view text) override { text_ = text; }
    void SetMaxLength(int /*maxLength*/) override { }

private:
    std::string text_;
};

class PlainCheckBox final : public tuvo::ICheckBox
{
public:
    bool Checked() const override { return checked; }
    bool checked = false;
};

class Announcement : public testing::Test
{
protected:
    // Starting texts. The table test replaces all three, ErrorTellsNothing only A2.
    PlainEdit a1 {"249"};
    PlainEdit a2 {"97"};
    PlainEdit value {"2295"};
    PlainCheckBox hex;
    // Has to stand after the fields and before the form: members are built in the order they are
    // declared, and Watch hands out the edits the form is then built on.
    TResultWatch watch {FormDefinition()};
    // Watched out of the definition's order: the words keep to it.
    IEdit &watchedValue = watch.Watch(tuvo::kEdtTUVO, value);
    IEdit &watchedA2 = watch.Watch(tuvo::kEdtA2, a2);
    IEdit &watchedA1 = watch.Watch(tuvo::kEdtA1, a1);
    // The form gets the watched edits, so whatever a handler writes passes through the watch. The
    // check box goes in bare.
    TfrmMain form {watchedA1, watchedA2, watchedValue, hex};
};

struct AnnouncementRow
{
    std::string_view name;
    std::string_view a1;
    std::string_view a2;
    std::string_view value;
    bool hex;
    std::function<void(TfrmMain &)> run;
    std::string_view words;
};

// Sends the key without modifiers. The handlers take the key by reference, so it has to be a
// variable, which the parameter supplies.
void Key(TfrmMain &form, TWord key,
         void (TfrmMain::*handler)(tuvo::TObject *, TWord &, tuvo::TShiftState))
{
    (form.*handler)(&form, key, {});
}

// 601 - 248 = 353 = 1 * 256 + 97, which gives A1 = 248 + 1 = 249 and A2 = 97, or F9 and 61 in hex.
// SameValueAgain starts with the result already in the field: writing an equal text is told all
// the same. The last three rows calculate nothing, so their words are empty.
const AnnouncementRow kAnnouncementRows[] = {
    {"ValueByButton", "249", "97", "0", false, [](TfrmMain &f) { f.btnCalcTUVOClick(&f); },
     "TUVO 601"},
    {"ValueByEnterInA2", "249", "97", "0", false,
     [](TfrmMain &f) { Key(f, tuvo::vkReturn, &TfrmMain::edtA1KeyDown); }, "TUVO 601"},
    {"SameValueAgain", "249", "97", "601", false, [](TfrmMain &f) { f.btnCalcTUVOClick(&f); },
     "TUVO 601"},
    {"BytesByButton", "0", "0", "601", false, [](TfrmMain &f) { f.btnCalcBytesClick(&f); },
     "A1 249, A2 97"},
    {"HexBytesByEnter", "0", "0", "601", true,
     [](TfrmMain &f) { Key(f, tuvo::vkReturn, &TfrmMain::edtTUVOKeyDown); }, "A1 F9, A2 61"},
    {"OneByteValue", "0", "0", "12", false, [](TfrmMain &f) { f.btnCalcBytesClick(&f); },
     "A1 12, A2 0"},
    {"TypedDigitInA1", "24", "97", "601", false,
     [](TfrmMain &f) { Key(f, '8', &TfrmMain::edtA1KeyDown); }, ""},
    {"TypedDigitInValue", "249", "97", "60", false,
     [](TfrmMain &f) { Key(f, '1', &TfrmMain::edtTUVOKeyDown); }, ""},
    {"HexSwitched", "249", "97", "601", true, [](TfrmMain &f) { f.chkbxHexClick(&f); }, ""},
};

class Announced : public Announcement, public testing::WithParamInterface<AnnouncementRow>
{ };

TEST_P(Announced, OncePerCalculationAndNeverForTyping)
{
    const AnnouncementRow &row = GetParam();
    // Set on the plain fields, not through the watched ones, so that the preparation itself is not
    // told.
    a1.SetText(row.a1);
    a2.SetText(row.a2);
    value.SetText(row.value);
    hex.checked = row.hex;
    row.run(form);
    EXPECT_EQ(watch.TakeAnnouncement(), row.words);
    // Taking the announcement empties it, so a second take has to find nothing.
    EXPECT_EQ(watch.TakeAnnouncement(), "") << "told twice";
}

INSTANTIATE_TEST_SUITE_P(Handlers, Announced, testing::ValuesIn(kAnnouncementRows),
                         RowName<AnnouncementRow>);

TEST_F(Announcement, ErrorTellsNothing)
{
    // A2 fails to convert before the value field is written, which leaves nothing to tell.
    a2.SetText("abc");
    EXPECT_THROW(form.btnCalcTUVOClick(&form), tuvo::EConvertError);
    EXPECT_EQ(watch.TakeAnnouncement(), "");
}

TEST(ResultAnnouncement, FieldsByTheirLabelsInTheOrderGiven)
{
    EXPECT_EQ(tuvo::ResultAnnouncement(FormDefinition(), {}), "");
    EXPECT_EQ(tuvo::ResultAnnouncement(FormDefinition(), {{"edtA2", "97"}, {"edtA1", "249"}}),
              "A2 97, A1 249");
    // An empty text still leaves the label and the blank after it. A field name the definition
    // does not hold serves as its own label.
    EXPECT_EQ(tuvo::ResultAnnouncement(FormDefinition(), {{"edtTUVO", ""}}), "TUVO ");
    EXPECT_EQ(tuvo::ResultAnnouncement(FormDefinition(), {{"edtOther", "1"}}), "edtOther 1");
}

} // namespace
