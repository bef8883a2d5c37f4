#pragma once

#include "untMain.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Fitting a stored layout to texts that need more room than it gives them, without a window
// system: each control keeps its stored bounds where its content fits, grows only as far as
// its content needs, and pushes the controls after it right or down just far enough that none
// overlaps another. Controls that shared a left or top edge keep sharing it.

namespace tuvo {

struct TBounds
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TBounds &) const = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;
};

struct TLayout
{
    std::vector<TBounds> Controls;
    int ClientWidth = 0;
    int ClientHeight = 0;
};

// `stored`: the bounds as the definition gives them (already scaled to the screen). `sizes`:
// the size each control takes, its stored size or more where its content needs it, or its
// content's own size for a control that fits itself to its text. A growing control first closes
// the gap to its neighbour down to `minGap` (or to 0 where the stored gap was smaller); only
// then does the neighbour move. The client area is such a neighbour too: it keeps its stored
// size unless a control comes closer than that to its edge.
TLayout FitLayout(std::span<const TBounds> stored, std::span<const TSize> sizes, int clientWidth,
                  int clientHeight, int minGap);

// The frame moved just far enough to lie inside `area`: unchanged where it already does; where
// it is larger than the area, its top left corner is kept inside, so that the caption bar
// stays reachable.
TBounds KeepInside(const TBounds &frame, const TBounds &area);

// The distance a character moves the pen in some font, as a window layer measures it.
using TAdvance = std::function<double(char)>;

// The texts a control must show whole, in UTF-8: its caption, or for an edit the widest
// numbers its limit lets a user type in the font `advance` measures. The minimum gap both
// window layers fit with, at the definition's pixels per inch.
std::vector<std::string> LongestTexts(const TControlDef &control, const TAdvance &advance);
inline constexpr int kFitMinGap = 1;

} // namespace tuvo
