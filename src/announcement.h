#pragma once

#include "formcontrols.h"
#include "formdefinition.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Telling assistive technology the result of a calculation. The handlers write their results
// into fields that do not have the focus, which a screen reader would otherwise pass over in
// silence. Both window layers take the words from here.

namespace tuvo {

struct TWrittenField
{
    std::string_view Name; // the edit's control name
    std::string Text; // its new text
};

// Each field by its label and its new text, in the order given: "TUVO 601", "A1 249, A2 97". A
// field that no label names goes by its control's name.
std::string ResultAnnouncement(const TFormDef &form, const std::vector<TWrittenField> &fields);

// Stands between the handlers and the form's edits and remembers which edits the handlers wrote,
// so that a calculation is told once, and text the user types never.
class TResultWatch
{
public:
    explicit TResultWatch(const TFormDef &form);
    ~TResultWatch();
    TResultWatch(const TResultWatch &) = delete;
    TResultWatch &operator=(const TResultWatch &) = delete;

    // The edit as the handlers are to see it, valid as long as the watch.
    IEdit &Watch(std::string_view name, IEdit &edit);

    // The words for what the handlers wrote since the last call, the fields in the order the
    // form's definition holds them; empty if they wrote nothing.
    std::string TakeAnnouncement();

private:
    class TWatchedEdit;
    const TFormDef &form_;
    std::vector<std::unique_ptr<TWatchedEdit>> edits_;
};

} // namespace tuvo
