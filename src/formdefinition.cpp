#include "formdefinition.h"

#include <algorithm>
#include <limits>

namespace tuvo {

TPoint MainFormPosition(const TFormDef &form)
{
    switch (form.Position) {
    case TPosition::poMainFormCenter:
        // Centred on the main form, which this form is: it keeps its stored place.
        break;
    }
    return {.X = form.Left, .Y = form.Top};
}

std::vector<const TControlDef *> ControlsInTabOrder(const TFormDef &form)
{
    std::vector<const TControlDef *> order;
    order.reserve(form.Controls.size());
    for (const TControlDef &control : form.Controls)
        order.push_back(&control);
    const auto place = [](const TControlDef *control) {
        return control->TabOrder < 0 ? std::numeric_limits<int>::max() : control->TabOrder;
    };
    std::ranges::stable_sort(order, {}, place);
    return order;
}

} // namespace tuvo
