#include "frame.h"

#include <QFontMetricsF>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

#ifdef TUVO_WAYLAND_FRAME
#include <QtPlugin>
Q_IMPORT_PLUGIN(TWaylandFramePlugin)
#endif

namespace tuvo {

namespace {

// A line round the window, so that its edge shows against a background of its own colour; the
// window cannot be resized, so there is no wider border to grab.
constexpr int kBorder = 1;
constexpr qreal kButtonGap = 3;

} // namespace

void ChooseWindowFrame()
{
#ifdef TUVO_WAYLAND_FRAME
    // The user's own choice stands; only Qt's Wayland client reads this.
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION"))
        qputenv("QT_WAYLAND_DECORATION", "tuvocalc");
#endif
}

bool HasOwnWindowFrame()
{
#ifdef TUVO_WAYLAND_FRAME
    return true;
#else
    return false;
#endif
}

TFramePart TFrameLayout::PartAt(QPointF point) const
{
    // Half-open, as pixels are: a button's right and bottom edges belong to its neighbours.
    const auto inside = [point](const QRectF &rect) {
        return !rect.isEmpty() && point.x() >= rect.left() && point.x() < rect.right()
            && point.y() >= rect.top() && point.y() < rect.bottom();
    };
    if (inside(close))
        return TFramePart::Close;
    if (inside(minimise))
        return TFramePart::Minimise;
    if (inside(title))
        return TFramePart::Title;
    return inside(content) ? TFramePart::Content : TFramePart::Border;
}

TFrameLayout FrameLayout(QSize content, const QFont &font, bool hasMinimise)
{
    TFrameLayout layout;
    // The title's line with room above and below, and never lower than a finger can hit.
    const int bar = std::max(24, static_cast<int>(std::ceil(QFontMetricsF(font).height())) + 12);
    layout.margins = QMargins(kBorder, kBorder + bar, kBorder, kBorder);
    const qreal width = content.width() + 2 * kBorder;
    layout.title = QRectF(0, 0, width, kBorder + bar);
    layout.content = QRectF(QPointF(kBorder, kBorder + bar), QSizeF(content));
    const qreal side = bar - 2 * kButtonGap;
    layout.close = QRectF(width - kBorder - kButtonGap - side, kBorder + kButtonGap, side, side);
    if (hasMinimise)
        layout.minimise = layout.close.translated(-(side + kButtonGap), 0);
    return layout;
}

} // namespace tuvo
