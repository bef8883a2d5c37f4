// The program's own window frame for Qt's Wayland client, used where the compositor leaves the
// frame to the program. Qt's own frame offers maximise whatever the window's flags say, and on a
// compositor that honours it the fixed-size window is marked maximised, or dropped for keeping its
// size. This one has no maximise button and makes nothing of a double click on its title.
#include "frame.h"

#include <QtWaylandClient/private/qwaylandabstractdecoration_p.h>
#include <QtWaylandClient/private/qwaylanddecorationplugin_p.h>
#include <QtWaylandClient/private/qwaylandwindow_p.h>
#include <qpa/qwindowsysteminterface.h>

#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <QWindow>

namespace tuvo {

namespace {

using QtWaylandClient::QWaylandAbstractDecoration;
using QtWaylandClient::QWaylandInputDevice;

QColor Mix(const QColor &from, const QColor &to, qreal share)
{
    const auto mix = [share](qreal a, qreal b) { return a + (b - a) * share; };
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())));
}

class TWaylandFrame final : public QWaylandAbstractDecoration
{
public:
    TWaylandFrame()
    {
        // The bar takes its colours from the application's palette, and follows it when the
        // desktop's theme changes.
        qApp->installEventFilter(this);
    }

    QMargins margins(MarginsType type) const override
    {
        return type == ShadowsOnly ? QMargins() : Layout().margins;
    }

    bool handleMouse(QWaylandInputDevice *device, const QPointF &local, const QPointF &global,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) override
    {
        Q_UNUSED(global)
        Q_UNUSED(modifiers)
        const TFramePart part = Layout().PartAt(local);
        if (part == TFramePart::Content) {
            setMouseButtons(buttons);
            return false;
        }
        waylandWindow()->setMouseCursor(device, QCursor(Qt::ArrowCursor));
        // A button acts on release over the button it was pressed on, as buttons do; the title
        // moves the window. A second press there is one more move: no double click, no maximise.
        if (isLeftClicked(buttons)) {
            pressed_ = part;
            if (part == TFramePart::Title)
                startMove(device, buttons);
        } else if (isLeftReleased(buttons)) {
            if (part == pressed_)
                Activate(part);
            pressed_ = TFramePart::Content;
        } else if (isRightClicked(buttons) && part == TFramePart::Title) {
            showWindowMenu(device);
        }
        setMouseButtons(buttons);
        return true;
    }

    bool handleTouch(QWaylandInputDevice *device, const QPointF &local, const QPointF &global,
                     QEventPoint::State state, Qt::KeyboardModifiers modifiers) override
    {
        Q_UNUSED(global)
        Q_UNUSED(modifiers)
        const TFramePart part = Layout().PartAt(local);
        if (part == TFramePart::Content)
            return false;
        if (state == QEventPoint::Pressed && part == TFramePart::Title) {
            startMove(device, Qt::LeftButton);
        } else if (state == QEventPoint::Released) {
            Activate(part);
        }
        return true;
    }

protected:
    void paint(QPaintDevice *device) override
    {
        const TFrameLayout layout = Layout();
        const QPalette palette = QGuiApplication::palette();
        const QColor background = palette.color(QPalette::Window);
        const QColor text = palette.color(QPalette::WindowText);
        // A shade apart from the window's own background, towards the text: the bar reads as a
        // bar on light and dark palettes alike, and the text keeps nearly all its contrast.
        const QColor bar = Mix(background, text, 0.08);
        const QColor edge = Mix(background, text, 0.35);

        QPainter painter(device);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF surface(0, 0, device->width() / device->devicePixelRatioF(),
                             device->height() / device->devicePixelRatioF());
        painter.fillRect(surface, edge);
        painter.fillRect(layout.title.adjusted(layout.margins.left(), layout.margins.left(),
                                               -layout.margins.right(), 0),
                         bar);

        // The title centred on the bar, clear of the buttons on either side.
        const qreal buttons = layout.title.right() - layout.ButtonsLeft() + 4;
        const QRectF room = layout.title.adjusted(buttons, layout.margins.left(), -buttons, 0);
        const QFont font = QGuiApplication::font();
        painter.setFont(font);
        painter.setPen(text);
        const QString title
            = QFontMetricsF(font).elidedText(window()->title(), Qt::ElideRight, room.width());
        painter.drawText(room, Qt::AlignCenter | Qt::TextSingleLine, title);

        QPen pen(text, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QRectF cross = Glyph(layout.close);
        painter.drawLine(cross.topLeft(), cross.bottomRight());
        painter.drawLine(cross.topRight(), cross.bottomLeft());
        if (!layout.minimise.isEmpty()) {
            const QRectF dash = Glyph(layout.minimise);
            painter.drawLine(dash.bottomLeft(), dash.bottomRight());
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets repaint for a new palette; the frame is drawn again with them.
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            update();
        return false;
    }

private:
    TFrameLayout Layout() const
    {
        const QWindow *shown = window();
        const bool minimise
            = shown != nullptr && shown->flags().testFlag(Qt::WindowMinimizeButtonHint);
        return FrameLayout(shown != nullptr ? shown->size() : QSize(), QGuiApplication::font(),
                           minimise);
    }

    // The inner part of a button, where its sign is drawn.
    static QRectF Glyph(const QRectF &button)
    {
        const qreal inset = button.width() * 0.32;
        return button.adjusted(inset, inset, -inset, -inset);
    }

    void Activate(TFramePart part)
    {
        // Closing as the compositor's own close request does: the window may still refuse.
        if (part == TFramePart::Close) {
            QWindowSystemInterface::handleCloseEvent(window());
        } else if (part == TFramePart::Minimise) {
            window()->showMinimized();
        }
    }

    TFramePart pressed_ = TFramePart::Content;
};

} // namespace

} // namespace tuvo

// In the global namespace: Qt finds a linked-in plugin by its class name.
class TWaylandFramePlugin final : public QtWaylandClient::QWaylandDecorationPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QWaylandDecorationFactoryInterface_iid FILE "waylandframe.json")
public:
    QtWaylandClient::QWaylandAbstractDecoration *create(const QString &key,
                                                        const QStringList &parameters) override
    {
        Q_UNUSED(parameters)
        return key.compare(QLatin1String("tuvocalc"), Qt::CaseInsensitive) == 0
            ? new tuvo::TWaylandFrame
            : nullptr;
    }
};

#include "waylandframe.moc"
