// The application object from start-up to shut-down, as TUVOCalc's main() drives it.

#include "application.h"
#include "fixture.h"

#include <QApplication>

#include <array>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// What the running program showed, recorded from inside its loop.
struct TRunSeen
{
    QPointer<QWidget> form;
    bool visible = false;
    QString title;
    QPoint position;
    QString focus;
    QString selected;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QString platform;
    bool hasIcon = false;
    QString desktopFileName;
    QString errorCaption;
    bool closedByAltF4 = false;
};

QWidget *TopLevel(const char *name)
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (w->objectName() == QLatin1StringView(name))
            return w;
    }
    return nullptr;
}

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT

private slots:
    // Qt's own options in the command line would change the platform and the layout
    // direction; the program passes Qt only its name, so they do nothing.
    void runsUntilTheWindowIsClosed()
    {
        std::array<char, 32> program {"WindowApplicationTest"};
        std::array<char, 16> platformOption {"-platform"};
        std::array<char, 16> platform {"no-such-qpa"};
        std::array<char, 16> reverse {"-reverse"};
        std::array<char *, 5> argv {program.data(), platformOption.data(), platform.data(),
                                    reverse.data(), nullptr};
        TRunSeen seen;
        int exitCode = -1;
        {
            TApplication application(4, argv.data());
            application.Initialize();
            application.CreateForm();
            Soon([&seen] {
                seen.form = TopLevel("frmMain");
                if (seen.form.isNull())
                    return;
                QWidget &form = *seen.form;
                seen.visible = form.isVisible();
                seen.title = form.windowTitle();
                seen.position = form.pos();
                if (WaitUntilActive(form) && QApplication::focusWidget() != nullptr) {
                    seen.focus = QApplication::focusWidget()->objectName();
                    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                        seen.selected = edit->selectedText();
                }
                seen.direction = QGuiApplication::layoutDirection();
                seen.platform = QGuiApplication::platformName();
                seen.hasIcon = !QApplication::windowIcon().isNull();
                seen.desktopFileName = QGuiApplication::desktopFileName();

                // An error box from the real application object, captioned with the title
                // derived from the executable's file name.
                auto *a2 = form.findChild<TQtEdit *>(QStringLiteral("edtA2"));
                auto *calc = form.findChild<QPushButton *>(QStringLiteral("btnCalcTUVO"));
                if (a2 != nullptr && calc != nullptr) {
                    a2->SetText("abc");
                    TBoxHandler handler(
                        [&seen](QMessageBox &box) { seen.errorCaption = box.windowTitle(); });
                    QTest::mouseClick(calc, Qt::LeftButton);
                }
                // Alt+F4 ends the program; close() stands in if it failed, so the test ends.
                if (WaitUntilActive(form))
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier);
                seen.closedByAltF4 = !form.isVisible();
                form.close();
            });
            exitCode = application.Run();
            QVERIFY2(!seen.form.isNull(), "no frmMain among the top-level windows");
        }
        QCOMPARE(exitCode, 0);
        QVERIFY2(seen.form.isNull(), "the form outlived the application object");
        QVERIFY(seen.visible);
        QCOMPARE(seen.title, QStringLiteral("TUVO Calc"));
        QCOMPARE(seen.position, QPoint(390, 215));
        QCOMPARE(seen.focus, QStringLiteral("edtA1"));
        QCOMPARE(seen.selected, QStringLiteral("248"));
        QCOMPARE(seen.direction, Qt::LeftToRight);
        QCOMPARE(seen.platform, qEnvironmentVariable("QT_QPA_PLATFORM"));
        QVERIFY(seen.hasIcon);
        QCOMPARE(seen.desktopFileName, QStringLiteral(TUVO_APP_ID));
        QCOMPARE(seen.errorCaption, QStringLiteral("Windowapplicationtest"));
        QVERIFY(seen.closedByAltF4);
    }

    void runWithoutAFormReturnsAtOnce()
    {
        std::array<char, 32> program {"WindowApplicationTest"};
        std::array<char *, 2> argv {program.data(), nullptr};
        TApplication application(1, argv.data());
        application.Initialize();
        QCOMPARE(application.Run(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The application object makes its own QApplication, as in the program.
    UseHeadlessDisplay();
    TestApplication suite;
    return QTest::qExec(&suite, argc, argv);
}

#include "application_test.moc"
