// The realised window measured as it is laid out on the display it runs on: CTest runs this
// program once per scale factor, font DPI and system font (see CMakeLists.txt), since Qt reads
// them when the application starts. Every caption and the widest texts each field takes must
// show whole, no two controls may overlap, and the window must lie on the screen.

#include "fieldtext.h"
#include "fixture.h"
#include "formlayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace tuvo;
using namespace tuvo::test;

Q_DECLARE_METATYPE(const tuvo::TControlDef *)

namespace {

QString Describe(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The texts each control must show whole: its caption, or for an edit the limit's worth of every
// digit, "$" and the limit's worth less one of every hexadecimal digit, and what a user types.
QStringList ShownTexts(const TControlDef &control, bool hex)
{
    if (control.Class != TControlClass::TEdit)
        return {FromFieldText(control.Text)};
    QStringList texts;
    const int limit = control.MaxLength;
    for (const QChar digit : QStringLiteral("0123456789ABCDEF")) {
        if (digit.isDigit())
            texts << QString(limit, digit);
        texts << QStringLiteral("$") + QString(limit - 1, digit);
    }
    if (control.Name == "edtTUVO")
        texts << QStringLiteral("8888");
    else if (hex)
        texts << QStringLiteral("FF");
    else
        texts << QStringLiteral("888") << QStringLiteral("$FF");
    return texts;
}

// Qt's own style option for a widget, the one it paints with (initStyleOption is protected): the
// window's fitting builds its options itself.
template<typename Widget, typename Option> Option StyleOption(const Widget &widget)
{
    struct TAccess : Widget
    {
        using Widget::initStyleOption;
    };
    Option option;
    (widget.*&TAccess::initStyleOption)(&option);
    return option;
}

// Where the widget's style draws its text. QLineEdit keeps 2 pixels free on either side inside
// its contents.
QRect StyleTextRect(const QWidget &widget)
{
    const QStyle *style = widget.style();
    if (const auto *edit = qobject_cast<const QLineEdit *>(&widget)) {
        const auto option = StyleOption<QLineEdit, QStyleOptionFrame>(*edit);
        return style->subElementRect(QStyle::SE_LineEditContents, &option, edit)
            .marginsRemoved(edit->textMargins())
            .adjusted(2, 0, -2, 0);
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(&widget)) {
        const auto option = StyleOption<QCheckBox, QStyleOptionButton>(*box);
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&widget)) {
        const auto option = StyleOption<QPushButton, QStyleOptionButton>(*button);
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        const int margin = label->margin();
        return label->contentsRect().adjusted(margin, margin, -margin, -margin);
    }
    return widget.rect();
}

// The check box's check mark, where its style draws it; empty for other controls.
QRect StyleIndicatorRect(const QWidget &widget)
{
    const auto *box = qobject_cast<const QCheckBox *>(&widget);
    if (box == nullptr)
        return {};
    const auto option = StyleOption<QCheckBox, QStyleOptionButton>(*box);
    return widget.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
}

// Whether `text` shows whole in the widget as it is now: inside the rect its style draws text
// into, that rect inside the widget, and for an edit unscrolled with the cursor after the text.
QString Clipping(QWidget &widget, const QString &text)
{
    const QRect rect = StyleTextRect(widget);
    // The fitter's own measure of the text: "a pixel less would clip" needs the very width it
    // fitted to, and Qt's metrics give it; what the text rect must hold is Qt's own.
    const int width = TextWidth(widget.font(), text);
    const int height = QFontMetrics(widget.font()).height();
    if (!widget.rect().contains(rect))
        return QStringLiteral("text rect %1 outside the control").arg(Describe(rect));
    if (auto *edit = qobject_cast<TQtEdit *>(&widget)) {
        // The edit scrolls its text as it paints, so that the cursor shows. Where the cursor
        // stands at the start, nothing is scrolled; where it stands after the text, the text
        // must not have moved.
        const auto startOfText = [edit] {
            edit->setCursorPosition(0); // no paint in between: the scroll stays as painted
            return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
        };
        edit->SetText(ToFieldText(text)); // as the program writes it
        edit->setCursorPosition(0);
        edit->repaint();
        const int unscrolled = startOfText();
        edit->end(false);
        edit->repaint();
        const int start = startOfText();
        edit->repaint();
        if (start != unscrolled)
            return QStringLiteral("\"%1\" scrolled by %2 with the cursor after it, text rect %3")
                .arg(text)
                .arg(unscrolled - start)
                .arg(Describe(rect));
        if (width + 1 > rect.width())
            return QStringLiteral("\"%1\" is %2 wide with its cursor, text rect %3")
                .arg(text)
                .arg(width + 1)
                .arg(Describe(rect));
    } else if (width > rect.width()) {
        return QStringLiteral("\"%1\" is %2 wide, text rect %3")
            .arg(text)
            .arg(width)
            .arg(Describe(rect));
    }
    if (height > rect.height())
        return QStringLiteral("\"%1\" is %2 high, text rect %3")
            .arg(text)
            .arg(height)
            .arg(Describe(rect));
    const QRect indicator = StyleIndicatorRect(widget);
    if (!indicator.isEmpty() && !widget.rect().contains(indicator))
        return QStringLiteral("check mark %1 outside the control %2")
            .arg(Describe(indicator), Describe(widget.rect()));
    return {};
}

} // namespace

class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A run measures one face of the desktop's; where that face is not installed (a
        // packager's chroot, another distribution) there is nothing for it to measure. The test
        // command installs every one, so there a missing face is a broken set-up.
        const QString family = qEnvironmentVariable("TUVO_EXPECT_FAMILY");
        if (!family.isEmpty() && !QFontDatabase::families().contains(family)) {
            const QString reason = family + QStringLiteral(" is not installed");
            if (qEnvironmentVariable("CI") == QLatin1StringView("true"))
                QFAIL(qPrintable(reason));
            QSKIP(qPrintable(reason));
        }
        fixture_ = std::make_unique<TFormFixture>();
        const QScreen *screen = fixture_->Form().screen();
        const QFontInfo font(fixture_->Form().font());
        qInfo("%s: scale %.2f, %.0f logical pixels per inch, %s %d px, client %dx%d",
              qPrintable(QGuiApplication::platformName()), screen->devicePixelRatio(),
              screen->logicalDotsPerInchY(), qPrintable(font.family()), font.pixelSize(),
              fixture_->Form().width(), fixture_->Form().height());
        QStringList bounds;
        for (const TControlDef &c : FormDefinition().Controls) {
            if (const auto *w = fixture_->Form().findChild<QWidget *>(FromFieldText(c.Name)))
                bounds << FromFieldText(c.Name) + Describe(w->geometry());
        }
        qInfo("%s", qPrintable(bounds.join(QLatin1Char(' '))));
    }
    void cleanupTestCase() { fixture_.reset(); }

    // The run measures what its row of the table says: the desktop's face, Qt's scale.
    void configuration()
    {
        const QString family = qEnvironmentVariable("TUVO_EXPECT_FAMILY");
        if (!family.isEmpty())
            QCOMPARE(QFontInfo(fixture_->Form().font()).family(), family);
        const QString scale = qEnvironmentVariable("TUVO_EXPECT_SCALE");
        if (!scale.isEmpty())
            QCOMPARE(fixture_->Form().devicePixelRatio(), scale.toDouble());
    }

    // Where Qt does not scale, the scaling rule does: the font's 11 pixels at 96 per inch
    // by pixels per inch.
    void fontFollowsThePixelsPerInch()
    {
        const int ppi = qRound(fixture_->Form().screen()->logicalDotsPerInchY());
        QCOMPARE(QFontInfo(fixture_->Form().font()).pixelSize(),
                 static_cast<int>(std::lround(11.0 * ppi / 96)));
    }

    void textsShowWhole_data()
    {
        QTest::addColumn<const TControlDef *>("control");
        QTest::addColumn<bool>("hex");
        for (const TControlDef &c : FormDefinition().Controls) {
            if (!c.Visible)
                continue;
            QTest::newRow(std::string(c.Name).c_str()) << &c << false;
            if (c.Name == "edtA1" || c.Name == "edtA2")
                QTest::newRow((std::string(c.Name) + " HEX").c_str()) << &c << true;
        }
    }

    void textsShowWhole()
    {
        QFETCH(const TControlDef *, control);
        QFETCH(bool, hex);
        TQtCheckBox &box = fixture_->Hex();
        if (box.isChecked() != hex)
            QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(box.isChecked(), hex);
        auto *widget = fixture_->Form().findChild<QWidget *>(FromFieldText(control->Name));
        QVERIFY(widget != nullptr);
        for (const QString &text : ShownTexts(*control, hex)) {
            const QString clipped = Clipping(*widget, text);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        }
    }

    // A control beyond its stored (scaled) size is no larger than its text needs: a pixel less
    // and something would clip.
    void controlsGrowOnlyAsFarAsNeeded()
    {
        const TFormDef &form = FormDefinition();
        // Stored bounds follow the height of the window font's characters over 13.
        const int ppi = qRound(fixture_->Form().screen()->logicalDotsPerInchY());
        const int textHeight = ppi == 96 ? 13 : QFontMetrics(fixture_->Form().font()).height();
        const auto scaled = [textHeight](int value) {
            return static_cast<int>(std::lround(value * textHeight / 13.0));
        };
        for (const TControlDef &c : form.Controls) {
            auto *widget = fixture_->Form().findChild<QWidget *>(FromFieldText(c.Name));
            if (widget == nullptr || c.AutoSize)
                continue;
            const QSize stored(scaled(c.Width), scaled(c.Height));
            const QSize size = widget->size();
            QVERIFY2(size.width() >= stored.width() && size.height() >= stored.height(),
                     qPrintable(FromFieldText(c.Name)));
            for (const QSize smaller : {size - QSize(1, 0), size - QSize(0, 1)}) {
                if (smaller.width() < stored.width() || smaller.height() < stored.height())
                    continue;
                widget->resize(smaller);
                bool clips = false;
                for (const bool hex : {false, true}) {
                    for (const QString &text : ShownTexts(c, hex))
                        clips = clips || !Clipping(*widget, text).isEmpty();
                }
                widget->resize(size);
                QVERIFY2(clips,
                         qPrintable(QStringLiteral("%1 is larger than its text needs: %2x%3")
                                        .arg(FromFieldText(c.Name))
                                        .arg(size.width())
                                        .arg(size.height())));
            }
        }
    }

    void noTwoControlsOverlap()
    {
        const QList<QWidget *> controls
            = fixture_->Form().findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        QVERIFY(controls.size() >= 9);
        for (QWidget *a : controls) {
            QVERIFY2(fixture_->Form().rect().contains(a->geometry()),
                     qPrintable(a->objectName() + QStringLiteral(" outside the client area")));
            for (QWidget *b : controls) {
                if (a != b)
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + QStringLiteral(" overlaps ")
                                        + b->objectName() + Describe(a->geometry())
                                        + Describe(b->geometry())));
            }
        }
    }

    // At its stored place where the whole window fits on the screen, otherwise moved just far
    // enough to lie inside the screen's available area.
    void windowStaysReachable()
    {
        if (!PlacesWindows())
            QSKIP("Wayland lets no client place its window");
        const TMainForm &form = fixture_->Form();
        const QRect area = form.screen()->availableGeometry();
        const QRect frame = form.frameGeometry();
        const QString where = Describe(frame) + QStringLiteral(" on ") + Describe(area);
        QVERIFY2(area.contains(frame), qPrintable(where));
        const TFormDef &def = FormDefinition();
        const QRect stored(QPoint(def.Left, def.Top), frame.size());
        // The offscreen platform learns of the frame it invents only when the window shows,
        // and keeps the client where it was: its frames are no window manager's.
        if (QGuiApplication::platformName() == QLatin1StringView("offscreen"))
            return;
        // A row that puts the stored place off the screen says so, so that it tests the move.
        if (qEnvironmentVariableIsSet("TUVO_EXPECT_MOVED"))
            QVERIFY2(!area.contains(stored), qPrintable(where));
        if (area.contains(stored)) {
            // Qt keeps positions in device pixels: at a fractional scale a logical one comes
            // back rounded.
            const int slack
                = std::floor(form.devicePixelRatio()) == form.devicePixelRatio() ? 0 : 1;
            QVERIFY2((frame.topLeft() - stored.topLeft()).manhattanLength() <= 2 * slack,
                     qPrintable(where));
        } else {
            // Touching the far edge it crossed, or at the near edge where it is larger.
            QVERIFY2(std::abs(frame.x() - def.Left) <= 1 || frame.right() == area.right()
                         || frame.x() == area.x(),
                     qPrintable(where));
            QVERIFY2(std::abs(frame.y() - def.Top) <= 1 || frame.bottom() == area.bottom()
                         || frame.y() == area.y(),
                     qPrintable(where));
        }
    }

private: // NOLINT(readability-redundant-access-specifiers)
    std::unique_ptr<TFormFixture> fixture_;
};

TUVO_WINDOW_TEST_MAIN(TestLayout)
#include "layout_test.moc"
