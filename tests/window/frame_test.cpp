// The program's own window frame: where a press lands on it, and that it is the frame in use
// where the compositor leaves the frame to the program.

#include "fixture.h"
#include "frame.h"

#include <QFont>
#include <QGuiApplication>
#include <QWindow>

using namespace tuvo;
using namespace tuvo::test;

// Qt Test keeps data columns as QVariant values by metatype, so TFramePart is declared to Qt here,
// at global scope and ahead of the first addColumn that names it.
Q_DECLARE_METATYPE(tuvo::TFramePart)

namespace {

// The form's own size.
constexpr QSize kContent(219, 104);

QFont Font(int points)
{
    return QFont(QStringLiteral("DejaVu Sans"), points);
}

} // namespace

// Derives from QObject instead of TFormTest, so one form serves the whole run and no watchdog is
// started. Only inUseOnWayland looks at that form; the other tests work on computed layouts or on
// an environment variable.
class TestFrame final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fixture_ = std::make_unique<TFormFixture>(); }
    // Releases the form inside qExec, before main() goes on to LetDisplayReadersSettle; left to
    // the member's destructor it would outlast that call.
    void cleanupTestCase() { fixture_.reset(); }

    void partAt_data()
    {
        QTest::addColumn<bool>("minimise");
        QTest::addColumn<QPointF>("point");
        QTest::addColumn<TFramePart>("part");
        // The points are measured on the layout with a minimise button, also for the two rows
        // without one: they aim at the place the button would have had, and show that close does
        // not move.
        const TFrameLayout layout = FrameLayout(kContent, Font(9), true);
        const QRectF close = layout.close;
        const QRectF minimise = layout.minimise;
        const qreal bottom = layout.title.bottom();
        QTest::newRow("title, left") << true << QPointF(10, 10) << TFramePart::Title;
        QTest::newRow("title, centre") << true << QPointF(110, 14) << TFramePart::Title;
        QTest::newRow("close, centre") << true << close.center() << TFramePart::Close;
        QTest::newRow("close, top left") << true << close.topLeft() << TFramePart::Close;
        // With the row above, this fixes the edges of a button: its top left corner belongs to it,
        // its right edge no longer does.
        QTest::newRow("close's right edge is the bar's")
            << true << QPointF(close.right(), close.center().y()) << TFramePart::Title;
        QTest::newRow("minimise, centre") << true << minimise.center() << TFramePart::Minimise;
        QTest::newRow("between the buttons")
            << true << QPointF((minimise.right() + close.left()) / 2, close.center().y())
            << TFramePart::Title;
        QTest::newRow("no minimise button: its place is the title")
            << false << minimise.center() << TFramePart::Title;
        QTest::newRow("no minimise button: close stays")
            << false << close.center() << TFramePart::Close;
        QTest::newRow("above the buttons")
            << true << QPointF(close.center().x(), 0.5) << TFramePart::Title;
        QTest::newRow("first row of the contents")
            << true << QPointF(5, bottom) << TFramePart::Content;
        QTest::newRow("contents, centre")
            << true << QPointF(110, bottom + 50) << TFramePart::Content;
        QTest::newRow("left border") << true << QPointF(0.5, bottom + 50) << TFramePart::Border;
        // The contents are 219 wide, so x is 220.5. That is past them only with a left margin of
        // at most 1.5; with margins of 1 the right border runs from 220 to 221.
        QTest::newRow("right border")
            << true << QPointF(kContent.width() + 1.5, bottom + 50) << TFramePart::Border;
        QTest::newRow("bottom border")
            << true << QPointF(110, bottom + kContent.height() + 0.5) << TFramePart::Border;
    }

    void partAt()
    {
        QFETCH(bool, minimise);
        QFETCH(QPointF, point);
        QFETCH(TFramePart, part);
        QCOMPARE(FrameLayout(kContent, Font(9), minimise).PartAt(point), part);
    }

    // The bar holds the title's line at any font size, the buttons stay inside it at its right
    // end, and the contents start right below it.
    void layoutFollowsTheFont_data()
    {
        QTest::addColumn<int>("points");
        for (const int points : {6, 9, 12, 20, 36})
            QTest::addRow("%d pt", points) << points;
    }

    void layoutFollowsTheFont()
    {
        QFETCH(int, points);
        const QFont font = Font(points);
        const TFrameLayout layout = FrameLayout(kContent, font, true);
        QVERIFY(layout.margins.top() >= 25);
        QVERIFY(layout.title.height() >= QFontMetricsF(font).height() + 12);
        QCOMPARE(layout.title.height(), qreal(layout.margins.top()));
        QCOMPARE(layout.content,
                 QRectF(QPointF(layout.margins.left(), layout.margins.top()), QSizeF(kContent)));
        QCOMPARE(layout.title.width(),
                 qreal(kContent.width() + layout.margins.left() + layout.margins.right()));
        QVERIFY(layout.title.contains(layout.close));
        QVERIFY(layout.title.contains(layout.minimise));
        QVERIFY(layout.minimise.right() < layout.close.left());
        QCOMPARE(layout.ButtonsLeft(), layout.minimise.left());
        QVERIFY(layout.close.right() < layout.title.right());
        // Without a minimise button the buttons start at close, compared here with the place close
        // has in the layout that has both: dropping the one must not shift the other.
        QCOMPARE(FrameLayout(kContent, font, false).ButtonsLeft(), layout.close.left());
    }

    // The program's frame unless the user has named one.
    void chosenBeforeTheApplication_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray own = HasOwnWindowFrame() ? "tuvocalc" : "";
        QTest::newRow("unset") << QByteArray() << own;
        QTest::newRow("the user's choice stands")
            << QByteArray("bradient") << QByteArray("bradient");
    }

    void chosenBeforeTheApplication()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        const QByteArray name("QT_WAYLAND_DECORATION");
        const QByteArray saved = qgetenv(name);
        // qgetenv gives an empty array both for an unset variable and for an empty one, so whether
        // it was set is kept apart.
        const bool wasSet = qEnvironmentVariableIsSet(name);
        if (before.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, before);
        ChooseWindowFrame();
        const QByteArray chosen = qgetenv(name);
        // The variable is put back before the comparison, because a failing QCOMPARE returns from
        // the function at once and would leave the changed value to later tests.
        if (wasSet)
            qputenv(name, saved);
        else
            qunsetenv(name);
        QCOMPARE(chosen, after);
    }

    // Where the compositor leaves the frame to the program, the frame round the form is this one:
    // Qt's own frame, with its maximise button, would have other margins.
    void inUseOnWayland()
    {
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("Qt draws a frame on Wayland only");
        if (!HasOwnWindowFrame())
            QSKIP("built without Qt's private Wayland client headers: Qt's own frame is used");
        TMainForm &form = fixture_->Form();
        QWindow *window = form.windowHandle();
        QVERIFY(window != nullptr);
        QTRY_VERIFY(window->isExposed());
        const bool minimise = window->flags().testFlag(Qt::WindowMinimizeButtonHint);
        // The layout is rebuilt from what the shown window has: its size without the frame, the
        // application's font in place of Font(9), and its minimise flag.
        const TFrameLayout layout = FrameLayout(window->size(), QGuiApplication::font(), minimise);
        QCOMPARE(window->frameMargins(), layout.margins);
    }

private:
    std::unique_ptr<TFormFixture> fixture_;
};

// The main() made here calls ChooseWindowFrame() before it creates QApplication, which
// inUseOnWayland counts on.
TUVO_WINDOW_TEST_MAIN(TestFrame)

#include "frame_test.moc"
