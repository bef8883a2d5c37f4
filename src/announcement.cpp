/*
 * Wraps the form's edits to remember which ones were written through the wrappers, then puts those
 * into words. Watch hands out a wrapper, whose SetText passes the text on and sets a mark;
 * TakeAnnouncement collects the marked fields and clears their marks. Text that reaches an edit by
 * another way sets no mark.
 */
#include "announcement.h"

#include <algorithm>
#include <utility>

namespace tuvo {

namespace {

std::string_view LabelOf(const TFormDef &form, std::string_view name)
{
    // A label points to its edit through FocusControl; the first match wins.
    const auto label = std::ranges::find(form.Controls, name, &TControlDef::FocusControl);
    return label == form.Controls.end() ? name : label->Text;
}

} // namespace

std::string ResultAnnouncement(const TFormDef &form, const std::vector<TWrittenField> &fields)
{
    std::string words;
    for (const TWrittenField &field : fields) {
        if (!words.empty())
            words += ", ";
        words += LabelOf(form, field.Name);
        words += ' ';
        words += field.Text;
    }
    return words;
}

class TResultWatch::TWatchedEdit final : public IEdit
{
public:
    TWatchedEdit(std::string_view name, IEdit &edit)
        : name_(name)
        , edit_(edit)
    { }

    std::string Text() const override { return edit_.Text(); }
    void SetText(std::string_view text) override
    {
        edit_.SetText(text);
        written_ = true;
    }
    void SetMaxLength(int maxLength) override { edit_.SetMaxLength(maxLength); }

    std::string_view Name() const { return name_; }
    bool TakeWritten() { return std::exchange(written_, false); }

private:
    std::string_view name_;
    IEdit &edit_;
    bool written_ = false;
};

TResultWatch::TResultWatch(const TFormDef &form)
    : form_(form)
{ }

// Defined here, where TWatchedEdit is complete, as destroying the unique_ptrs needs.
TResultWatch::~TResultWatch() = default;

IEdit &TResultWatch::Watch(std::string_view name, IEdit &edit)
{
    // The wrapper lives on the heap, so the reference survives the vector's growth.
    return *edits_.emplace_back(std::make_unique<TWatchedEdit>(name, edit));
}

std::string TResultWatch::TakeAnnouncement()
{
    std::vector<TWrittenField> written;
    for (const TControlDef &control : form_.Controls) {
        for (const auto &edit : edits_) {
            // The name comes first: TakeWritten clears the mark, so asking a different control's
            // edit would lose its write.
            if (edit->Name() == control.Name && edit->TakeWritten())
                written.push_back({edit->Name(), edit->Text()});
        }
    }
    return ResultAnnouncement(form_, written);
}

} // namespace tuvo
