#include "layout.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>

namespace tuvo {

namespace {

enum class TAxis { Horizontal, Vertical };

int Begin(const TBounds &bounds, TAxis axis)
{
    return axis == TAxis::Horizontal ? bounds.Left : bounds.Top;
}

int Extent(const TBounds &bounds, TAxis axis)
{
    return axis == TAxis::Horizontal ? bounds.Width : bounds.Height;
}

int Extent(const TSize &size, TAxis axis)
{
    return axis == TAxis::Horizontal ? size.Width : size.Height;
}

TAxis Other(TAxis axis)
{
    return axis == TAxis::Horizontal ? TAxis::Vertical : TAxis::Horizontal;
}

bool SpansOverlap(const TBounds &a, const TBounds &b, TAxis axis)
{
    return Begin(a, axis) < Begin(b, axis) + Extent(b, axis)
        && Begin(b, axis) < Begin(a, axis) + Extent(a, axis);
}

// `after` starts at least `gap` beyond the end of `before` along `axis`.
struct TPush
{
    std::size_t before;
    std::size_t after;
    TAxis axis;
    int gap;
};

TPush PushOf(std::span<const TBounds> stored, std::size_t before, std::size_t after, TAxis axis,
             int minGap)
{
    const int storedGap
        = Begin(stored[after], axis) - (Begin(stored[before], axis) + Extent(stored[before], axis));
    return {.before = before,
            .after = after,
            .axis = axis,
            .gap = std::max(0, std::min(storedGap, minGap))};
}

// The new begins along one axis. Every control moves by a shift that depends only on its stored
// begin and never falls as the begin grows: controls that shared an edge still share it, and
// the order along the axis stays.
std::vector<int> Solve(std::span<const TBounds> stored, std::span<const TSize> sizes,
                       const std::vector<TPush> &pushes, TAxis axis)
{
    std::map<int, int> shift;
    for (const TBounds &bounds : stored)
        shift[Begin(bounds, axis)] = 0;
    int running = 0;
    for (auto &[begin, moved] : shift) {
        for (const TPush &push : pushes) {
            if (push.axis != axis || Begin(stored[push.after], axis) != begin)
                continue;
            const int beforeBegin = Begin(stored[push.before], axis);
            // Pushes only ever run forwards, so the shift before is already known.
            const int end = beforeBegin + shift[beforeBegin] + Extent(sizes[push.before], axis);
            running = std::max(running, end + push.gap - begin);
        }
        moved = running;
    }
    std::vector<int> begins;
    begins.reserve(stored.size());
    for (const TBounds &bounds : stored)
        begins.push_back(Begin(bounds, axis) + shift[Begin(bounds, axis)]);
    return begins;
}

std::vector<TBounds> Place(std::span<const TBounds> stored, std::span<const TSize> sizes,
                           const std::vector<TPush> &pushes)
{
    const std::vector<int> lefts = Solve(stored, sizes, pushes, TAxis::Horizontal);
    const std::vector<int> tops = Solve(stored, sizes, pushes, TAxis::Vertical);
    std::vector<TBounds> placed;
    placed.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i)
        placed.push_back({lefts[i], tops[i], sizes[i].Width, sizes[i].Height});
    return placed;
}

bool Intersect(const TBounds &a, const TBounds &b)
{
    return a.Width > 0 && a.Height > 0 && b.Width > 0 && b.Height > 0
        && SpansOverlap(a, b, TAxis::Horizontal) && SpansOverlap(a, b, TAxis::Vertical);
}

// The push for the first two placed controls that overlap, along the axis where the second
// began after the first; none where no such pair is left.
std::optional<TPush> PushApart(std::span<const TBounds> stored, std::span<const TBounds> placed,
                               int minGap)
{
    for (std::size_t a = 0; a < stored.size(); ++a) {
        for (std::size_t b = 0; b < stored.size(); ++b) {
            if (a == b || !Intersect(placed[a], placed[b]))
                continue;
            for (const TAxis axis : {TAxis::Horizontal, TAxis::Vertical}) {
                if (Begin(stored[b], axis) > Begin(stored[a], axis))
                    return PushOf(stored, a, b, axis, minGap);
            }
        }
    }
    return std::nullopt;
}

// The client's edge is one more neighbour: its margin closes down to minGap before it moves.
int ClientExtent(std::span<const TBounds> stored, std::span<const TBounds> placed, int client,
                 TAxis axis, int minGap)
{
    int storedEnd = 0;
    int placedEnd = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        storedEnd = std::max(storedEnd, Begin(stored[i], axis) + Extent(stored[i], axis));
        placedEnd = std::max(placedEnd, Begin(placed[i], axis) + Extent(placed[i], axis));
    }
    return std::max(client, placedEnd + std::max(0, std::min(client - storedEnd, minGap)));
}

} // namespace

TBounds KeepInside(const TBounds &frame, const TBounds &area)
{
    const auto inside = [](int begin, int extent, int areaBegin, int areaExtent) {
        // Far end first, then the near end wins where the frame is the larger.
        const int far = areaBegin + areaExtent - extent;
        return std::max(areaBegin, std::min(begin, far));
    };
    return {.Left = inside(frame.Left, frame.Width, area.Left, area.Width),
            .Top = inside(frame.Top, frame.Height, area.Top, area.Height),
            .Width = frame.Width,
            .Height = frame.Height};
}

TLayout FitLayout(std::span<const TBounds> stored, std::span<const TSize> sizes, int clientWidth,
                  int clientHeight, int minGap)
{
    const std::size_t count = std::min(stored.size(), sizes.size());
    stored = stored.first(count);
    sizes = sizes.first(count);

    // A control pushes the one after it in a row (their heights overlap) to the right, and the
    // one after it in a column (their widths overlap) down.
    std::vector<TPush> pushes;
    for (std::size_t a = 0; a < count; ++a) {
        for (std::size_t b = 0; b < count; ++b) {
            for (const TAxis axis : {TAxis::Horizontal, TAxis::Vertical}) {
                if (Begin(stored[b], axis) > Begin(stored[a], axis)
                    && SpansOverlap(stored[a], stored[b], Other(axis))
                    && (axis == TAxis::Vertical || !SpansOverlap(stored[a], stored[b], axis)))
                    pushes.push_back(PushOf(stored, a, b, axis, minGap));
            }
        }
    }

    // Growth can also bring together two controls that stood diagonally apart: each such pair
    // gets a push of its own until none overlaps. Each round adds a push, and there are only so
    // many pairs.
    std::vector<TBounds> placed = Place(stored, sizes, pushes);
    for (std::size_t round = 0; round < count * count; ++round) {
        const std::optional<TPush> apart = PushApart(stored, placed, minGap);
        if (!apart)
            break;
        pushes.push_back(*apart);
        placed = Place(stored, sizes, pushes);
    }

    TLayout layout;
    layout.ClientWidth = ClientExtent(stored, placed, clientWidth, TAxis::Horizontal, minGap);
    layout.ClientHeight = ClientExtent(stored, placed, clientHeight, TAxis::Vertical, minGap);
    layout.Controls = std::move(placed);
    return layout;
}

std::vector<std::string> LongestTexts(const TControlDef &control, const TAdvance &advance)
{
    if (control.Class != TControlClass::TEdit)
        return {std::string(control.Text)};
    // Any character may be typed, but numbers are what the fields are for: the limit's worth of
    // the widest digit, and "$" with the widest hexadecimal digits ("$FF" in a byte field). HEX
    // mode only shortens the limit. Characters are compared by their advance; only the two
    // texts made of the widest are measured whole, ink and all, by the layer.
    const auto widest = [&advance](std::string_view candidates) {
        char best = candidates.front();
        for (const char c : candidates) {
            if (advance(c) > advance(best))
                best = c;
        }
        return best;
    };
    const auto limit = static_cast<std::size_t>(std::max(1, control.MaxLength));
    // Written in place: GCC 12 at -O3 warns that "$" + std::string(...) may overlap itself.
    std::string hex(limit, widest("0123456789ABCDEF"));
    hex.front() = '$';
    return {std::string(limit, widest("0123456789")), std::move(hex)};
}

} // namespace tuvo
