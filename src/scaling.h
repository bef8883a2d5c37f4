#pragma once

#include "formdefinition.h"

#include <functional>

// The scaling rule, one for every window layer. On a screen of other pixels per inch than the
// definition's, the form's font height follows the pixels per inch, and every stored position
// and size follows the height the font's characters then have over the definition's text
// height. Both round as MulDiv does on Windows: to the nearest integer, halves away from zero.

namespace tuvo {

struct TFormScale
{
    int FontHeight = 0; // negative: character height in pixels
    int TextHeight = 1;
    int StoredTextHeight = 1; // the definition's; where TextHeight is the same, nothing changes

    // A stored position or size at this scale.
    int operator()(int value) const;
};

// The form's font height on a screen of pixelsPerInch.
int ScaledFontHeight(const TFormDef &form, int pixelsPerInch);

// How high the characters of the form's font are at a font height, as the window system that
// draws them measures them.
using TTextHeightOf = std::function<int(int fontHeight)>;

// The scale on a screen of pixelsPerInch. The definition's own, measured by nothing, where that
// is the definition's or unknown (0 or less).
TFormScale ScaleFor(const TFormDef &form, int pixelsPerInch, const TTextHeightOf &textHeightOf);

} // namespace tuvo
