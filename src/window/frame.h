#pragma once

#include <QFont>
#include <QMargins>
#include <QRectF>
#include <QSize>

namespace tuvo {

// Where the compositor leaves the window's frame to the program (weston, GNOME on Wayland), the
// program draws one of its own: a title bar with the title, a close button and, where the window
// asks for one, a minimise button, and never a maximise button, since the window has one size.
// Call before the QApplication is made; where the program was built without that frame, or the
// user has chosen a frame of Qt's (QT_WAYLAND_DECORATION), it does nothing.
void ChooseWindowFrame();

// Whether this build carries the frame (it needs Qt's private Wayland client headers).
bool HasOwnWindowFrame();

// The parts of the frame, as a press or a touch finds them.
enum class TFramePart { Content, Border, Title, Close, Minimise };

// The frame's geometry in the surface's logical pixels, (0, 0) being its top left corner and the
// window's contents starting at (margins.left(), margins.top()).
struct TFrameLayout
{
    QMargins margins;
    QRectF content;
    QRectF title; // the bar, buttons included
    QRectF close;
    QRectF minimise; // empty where the window has no minimise button

    TFramePart PartAt(QPointF point) const;
    qreal ButtonsLeft() const { return minimise.isEmpty() ? close.left() : minimise.left(); }
};

TFrameLayout FrameLayout(QSize content, const QFont &font, bool hasMinimise);

} // namespace tuvo
