#include "scaling.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tuvo {

namespace {

// value * numerator / denominator rounded to nearest, halves away from zero, in 64 bits so that
// the product cannot overflow; a result beyond int is held at its end. A denominator of 0 or
// less, which no definition gives, leaves the value as it is.
int MulDiv(int value, int numerator, int denominator)
{
    if (denominator <= 0)
        return value;
    const std::int64_t product = std::int64_t {value} * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t quotient = (product >= 0 ? product + half : product - half) / denominator;
    return static_cast<int>(std::clamp<std::int64_t>(quotient, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

int TFormScale::operator()(int value) const
{
    return MulDiv(value, TextHeight, StoredTextHeight);
}

int ScaledFontHeight(const TFormDef &form, int pixelsPerInch)
{
    return MulDiv(form.Font.Height, pixelsPerInch, form.PixelsPerInch);
}

TFormScale ScaleFor(const TFormDef &form, int pixelsPerInch, const TTextHeightOf &textHeightOf)
{
    TFormScale scale {.FontHeight = form.Font.Height,
                      .TextHeight = form.TextHeight,
                      .StoredTextHeight = form.TextHeight};
    if (pixelsPerInch <= 0 || pixelsPerInch == form.PixelsPerInch || form.PixelsPerInch <= 0)
        return scale;
    scale.FontHeight = ScaledFontHeight(form, pixelsPerInch);
    scale.TextHeight = textHeightOf(scale.FontHeight);
    return scale;
}

} // namespace tuvo
