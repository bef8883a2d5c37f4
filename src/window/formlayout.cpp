#include "formlayout.h"

#include "controls.h"
#include "fieldtext.h"
#include "layout.h"
#include "mainform.h"
#include "scaling.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tuvo {

namespace {

// QLineEdit keeps this much room inside its contents on either side of the text.
constexpr int kLineEditTextMargin = 2;

QStyleOptionFrame EditOption(const QLineEdit &edit, QSize size)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.rect = QRect(QPoint(), size);
    option.lineWidth = edit.hasFrame()
        ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return option;
}

QStyleOptionButton ButtonOption(const QAbstractButton &button, QSize size)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(QPoint(), size);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto *push = qobject_cast<const QPushButton *>(&button)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    } else {
        option.state |= button.isChecked() ? QStyle::State_On : QStyle::State_Off;
    }
    return option;
}

QRect TextRectAt(const QWidget &widget, QSize size)
{
    QStyle *style = widget.style();
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        const QStyleOptionFrame option = EditOption(*edit, size);
        return style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
            .marginsRemoved(edit->textMargins())
            .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(&widget)) {
        const QStyleOptionButton option = ButtonOption(*box, size);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&widget)) {
        const QStyleOptionButton option = ButtonOption(*button, size);
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const QMargins margins = label->contentsMargins();
        const int margin = label->margin();
        return QRect(QPoint(), size)
            .marginsRemoved(margins)
            .adjusted(margin, margin, -margin, -margin);
    }
    return {QPoint(), size};
}

QRect IndicatorRectAt(const QWidget &widget, QSize size)
{
    if (const auto *box = qobject_cast<const QCheckBox *>(&widget)) {
        const QStyleOptionButton option = ButtonOption(*box, size);
        return widget.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    }
    return {};
}

// The screen's area a window may take, and a window's outer frame, in the same pixels.
TBounds BoundsOf(const QRect &rect)
{
    return {.Left = rect.x(), .Top = rect.y(), .Width = rect.width(), .Height = rect.height()};
}

// Moves the window's outer frame inside the screen's available area once the window system
// has told its size: before the first showing only the client area is known. A window the user
// moves later is left where the user put it.
class TKeepReachable final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (window != nullptr
            && (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)) {
            Place(*window);
            if (event->type() == QEvent::WindowActivate)
                deleteLater();
        }
        return false;
    }

private:
    static void Place(QWidget &window)
    {
        QScreen *screen = window.screen();
        if (screen == nullptr)
            return;
        const QRect frame = window.frameGeometry();
        const TBounds placed = KeepInside(BoundsOf(frame), BoundsOf(screen->availableGeometry()));
        if (placed.Left != frame.x() || placed.Top != frame.y())
            window.move(placed.Left, placed.Top);
    }
};

// The screen holding the stored position, or the primary screen.
QScreen *FormScreen(const TFormDef &form)
{
    const TPoint place = MainFormPosition(form);
    if (QScreen *screen = QGuiApplication::screenAt(QPoint(place.X, place.Y)))
        return screen;
    return QGuiApplication::primaryScreen();
}

// The texts the control must show whole, in that font.
QStringList TextsToFit(const TControlDef &control, const QFont &font)
{
    const QFontMetricsF metrics(font);
    QStringList texts;
    for (const std::string &text : LongestTexts(
             control, [&metrics](char c) { return metrics.horizontalAdvance(QLatin1Char(c)); }))
        texts << FromFieldText(text);
    return texts;
}

} // namespace

int TextWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const QRectF ink = metrics.tightBoundingRect(text);
    const qreal right = std::max(metrics.horizontalAdvance(text), ink.right());
    const qreal left = std::min(qreal {0}, ink.left());
    return static_cast<int>(std::ceil(right - left));
}

QSize FittedSize(const QWidget &widget, const TControlDef &control, QSize bounds)
{
    int textWidth = 0;
    for (const QString &text : TextsToFit(control, widget.font()))
        textWidth = std::max(textWidth, TextWidth(widget.font(), text));
    // An edit shows its text unscrolled only with room for the cursor after it.
    if (qobject_cast<const QLineEdit *>(&widget) != nullptr)
        ++textWidth;
    const int textHeight = QFontMetrics(widget.font()).height();

    QSize size = bounds;
    // The style's rects grow with the control, one for one, so this settles at once; the further
    // rounds are for a style that rounds.
    for (int round = 0; round < 3; ++round) {
        const QRect text = TextRectAt(widget, size);
        int wider = std::max(0, textWidth - text.width());
        int taller = std::max(0, textHeight - text.height());
        const QRect indicator = IndicatorRectAt(widget, size);
        if (!indicator.isEmpty()) {
            taller = std::max(taller, indicator.height() - size.height());
            wider = std::max(wider, indicator.width() - size.width());
        }
        if (wider == 0 && taller == 0)
            break;
        size += QSize(wider, taller);
    }
    return size;
}

TFormScale FormScale(const TFormDef &form)
{
    const QScreen *screen = FormScreen(form);
    const int pixelsPerInch
        = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : form.PixelsPerInch;
    return ScaleFor(form, pixelsPerInch, [&form](int height) {
        return QFontMetrics(FormFont(form.Font, height)).height();
    });
}

void ArrangeForm(QWidget &window, const TFormDef &form, const TFormScale &scale)
{
    QScreen *screen = FormScreen(form);
    window.setFont(FormFont(form.Font, scale.FontHeight));

    std::vector<QWidget *> widgets;
    std::vector<TBounds> stored;
    std::vector<TSize> sizes;
    for (const TControlDef &control : form.Controls) {
        auto *widget
            = window.findChild<QWidget *>(FromFieldText(control.Name), Qt::FindDirectChildrenOnly);
        if (widget == nullptr)
            continue;
        const TBounds bounds {.Left = scale(control.Left),
                              .Top = scale(control.Top),
                              .Width = scale(control.Width),
                              .Height = scale(control.Height)};
        // A label fits itself to its text: the substitute face is wider than the definition's,
        // and "TUVO" would clip at its stored 29 pixels.
        const QSize start
            = control.AutoSize ? widget->sizeHint() : QSize(bounds.Width, bounds.Height);
        const QSize fitted = FittedSize(*widget, control, start);
        widgets.push_back(widget);
        stored.push_back(bounds);
        sizes.push_back({fitted.width(), fitted.height()});
    }

    const TLayout layout = FitLayout(stored, sizes, scale(form.ClientWidth),
                                     scale(form.ClientHeight), scale(kFitMinGap));
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const TBounds &b = layout.Controls[i];
        widgets[i]->setGeometry(b.Left, b.Top, b.Width, b.Height);
    }
    if (Sizeable(form.BorderStyle)) {
        window.resize(layout.ClientWidth, layout.ClientHeight);
    } else {
        window.setFixedSize(layout.ClientWidth, layout.ClientHeight);
    }

    // move() before the first show places the outer frame. Its border is not known yet: the
    // client area is kept inside now, the whole frame once the window system has framed it.
    const TPoint place = MainFormPosition(form);
    TBounds frame {.Left = place.X,
                   .Top = place.Y,
                   .Width = layout.ClientWidth,
                   .Height = layout.ClientHeight};
    if (screen != nullptr)
        frame = KeepInside(frame, BoundsOf(screen->availableGeometry()));
    window.move(frame.Left, frame.Top);
    window.installEventFilter(new TKeepReachable(&window));
}

} // namespace tuvo
