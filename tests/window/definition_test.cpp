// The realised window against the form's stored definition.

#include "fieldtext.h"
#include "fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPixmap>
#include <QSignalSpy>
#include <QWindow>

#include <functional>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// Calls `record` after each move, resize, state change or exposure of a window.
class TEventRecorder final : public QObject
{
public:
    TEventRecorder(QWindow &window, std::function<void()> record)
        : record_(std::move(record))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            record_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> record_;
};

} // namespace

Q_DECLARE_METATYPE(const tuvo::TControlDef *)

namespace {

QString ShownText(QWidget &widget)
{
    if (auto *label = qobject_cast<QLabel *>(&widget))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(&widget))
        return edit->text();
    if (auto *button = qobject_cast<QAbstractButton *>(&widget))
        return button->text();
    return {};
}

bool IsOfClass(QWidget &widget, TControlClass cls)
{
    switch (cls) {
    case TControlClass::TLabel:
        return qobject_cast<QLabel *>(&widget) != nullptr;
    case TControlClass::TEdit:
        return qobject_cast<TQtEdit *>(&widget) != nullptr;
    case TControlClass::TButton:
        return qobject_cast<TQtButton *>(&widget) != nullptr;
    case TControlClass::TCheckBox:
        return qobject_cast<TQtCheckBox *>(&widget) != nullptr;
    case TControlClass::TXPManifest:
        break;
    }
    return false;
}

} // namespace

class TestDefinition : public TFormTest
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
    void control_data()
    {
        QTest::addColumn<const TControlDef *>("control");
        for (const TControlDef &c : FormDefinition().Controls)
            QTest::newRow(std::string(c.Name).c_str()) << &c;
    }

    void control()
    {
        QFETCH(const TControlDef *, control);
        auto *widget = fixture_->Form().findChild<QWidget *>(FromFieldText(control->Name));
        if (!control->Visible) {
            QVERIFY2(widget == nullptr, "an invisible control has no widget");
            return;
        }
        QVERIFY(widget != nullptr);
        QVERIFY(IsOfClass(*widget, control->Class));
        QCOMPARE(widget->parentWidget(), &fixture_->Form());
        QVERIFY(widget->isVisible());
        QCOMPARE(ShownText(*widget), FromFieldText(control->Text));
        // At the stored bounds, or right of and below them as far as a wider face needs:
        // WindowLayoutTest measures how far, in each face and at each scale.
        QVERIFY(widget->x() >= control->Left);
        QVERIFY(widget->y() >= control->Top);
        if (control->AutoSize) {
            // Fitted to the text in the face actually used, so nothing clips.
            QVERIFY(widget->width() >= widget->fontMetrics().horizontalAdvance(ShownText(*widget)));
        } else {
            QVERIFY(widget->width() >= control->Width);
            QVERIFY(widget->height() >= control->Height);
        }
        QCOMPARE(widget->fontInfo().pixelSize(), -FormDefinition().Font.Height);
        if (auto *edit = qobject_cast<TQtEdit *>(widget)) {
            QCOMPARE(edit->MaxLength(), control->MaxLength);
            // QLineEdit's own limit cuts text; it must stay out of the way.
            QCOMPARE(edit->maxLength(), 32767);
        }
        if (auto *box = qobject_cast<QCheckBox *>(widget)) {
            QCOMPARE(box->isChecked(), control->Checked);
            QVERIFY(!box->isTristate());
        }
        if (control->TabOrder >= 0) {
            QVERIFY((widget->focusPolicy() & Qt::TabFocus) != 0);
        } else {
            QCOMPARE(widget->focusPolicy(), Qt::NoFocus);
        }
        const QColor text = widget->palette().color(QPalette::WindowText);
        if (control->ParentFont) {
            QCOMPARE(text, fixture_->Form().palette().color(QPalette::WindowText));
        } else {
            QCOMPARE(text, QColor(128, 128, 128));
        }
        QCOMPARE(widget->accessibleDescription(), FromFieldText(control->Description));
        QCOMPARE(widget->toolTip(), FromFieldText(control->Description));
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QVERIFY(!label->openExternalLinks());
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
        }
    }

    void everyWidgetIsAControl()
    {
        const QList<QWidget *> children
            = fixture_->Form().findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            const TControlDef *control = FindControl(child->objectName().toStdString());
            QVERIFY2(control != nullptr, qPrintable(child->objectName()));
        }
    }

    void form()
    {
        const TFormDef &def = FormDefinition();
        TMainForm &form = fixture_->Form();
        QCOMPARE(form.objectName(), FromFieldText(def.Name));
        QCOMPARE(form.objectName(), QStringLiteral("frmMain"));
        QVERIFY(form.isWindow());
        QVERIFY(qobject_cast<QDialog *>(&form) == nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("TUVO Calc"));
        QVERIFY(form.width() >= 217);
        QVERIFY(form.height() >= 73);
        QCOMPARE(form.minimumSize(), form.maximumSize());
        QCOMPARE(form.minimumSize(), form.size());
        if (PlacesWindows())
            QCOMPARE(form.pos(), QPoint(390, 215));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    // However a maximise request comes, the window keeps its size and place all along and ends
    // not maximised: from the frame's button where Qt draws the frame (it sets the native window's
    // state alone), from the program, and from the window system (which tells both).
    void neverMaximised_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("frame button") << "window";
        QTest::newRow("widget") << "widget";
        QTest::newRow("widget shown maximised") << "showMaximized";
    }

    void neverMaximised()
    {
        QFETCH(QString, route);
        // On Wayland these routes are the program's own, which it never takes: its frame has no
        // maximise button (WindowFrameTest), and a user's routes on weston, the title and
        // weston's maximise key, are tried end to end (e2e.WestonFrame). Where Qt's own frame is
        // used, Qt 6.4 acknowledges weston's maximised configure before the program hears of it
        // and commits its one size, and weston ends the connection for that.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            QSKIP("on Wayland a maximise request comes from the frame or the compositor only");
        TMainForm &form = fixture_->Form();
        QWindow *window = form.windowHandle();
        QVERIFY(window != nullptr);
        const QRect before = form.geometry();
        QList<QRect> geometries;
        TEventRecorder recorder(*window,
                                [&] { geometries << form.geometry() << window->geometry(); });
        QSignalSpy changes(window, &QWindow::windowStateChanged);
        if (route == QLatin1String("window"))
            window->setWindowStates(window->windowStates() | Qt::WindowMaximized);
        else if (route == QLatin1String("widget"))
            form.setWindowState(form.windowState() | Qt::WindowMaximized);
        else
            form.showMaximized();
        // A compositor answers the request a moment later, and its answer is undone too.
        changes.wait(1000);
        QVERIFY(QTest::qWaitFor([&] { return !changes.wait(200); }, 5000)); // and settles
        QVERIFY(!window->windowStates().testFlag(Qt::WindowMaximized));
        QVERIFY(!form.windowState().testFlag(Qt::WindowMaximized));
        QVERIFY(!form.isMaximized());
        QCOMPARE(form.geometry(), before);
        for (const QRect &geometry : std::as_const(geometries))
            QCOMPARE(geometry.size(), before.size());
        if (PlacesWindows()) {
            for (const QRect &geometry : std::as_const(geometries))
                QCOMPARE(geometry.topLeft(), before.topLeft());
        }
    }

    // The form's colour and its font's come from the definition: the stored system colours are
    // the style's own, and another colour reaches the form, its labels, check box and edits.
    void colours()
    {
        const QPalette style = QApplication::palette();
        TMainForm &stored = fixture_->Form();
        QCOMPARE(stored.palette().color(QPalette::Window), style.color(QPalette::Window));
        QCOMPARE(fixture_->Edit("edtA1").palette().color(QPalette::Text),
                 style.color(QPalette::Text));
        QCOMPARE(fixture_->Child<QLabel>("Label1").palette().color(QPalette::WindowText),
                 style.color(QPalette::WindowText));

        TFormDef grey = FormDefinition();
        grey.Color = TColor::clGray;
        grey.Font.Color = TColor::clGray;
        TMainForm form(grey, [](QWidget &, const std::string &) { });
        const QColor gray(128, 128, 128);
        QCOMPARE(form.palette().color(QPalette::Window), gray);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("Label1"))
                     ->palette()
                     .color(QPalette::WindowText),
                 gray);
        QCOMPARE(form.findChild<TQtCheckBox *>(QStringLiteral("chkbxHex"))
                     ->palette()
                     .color(QPalette::WindowText),
                 gray);
        QCOMPARE(
            form.findChild<TQtEdit *>(QStringLiteral("edtTUVO"))->palette().color(QPalette::Text),
            gray);

        TFormDef dark = FormDefinition();
        dark.Color = TColor::clWindowText;
        TMainForm inverse(dark, [](QWidget &, const std::string &) { });
        QCOMPARE(inverse.palette().color(QPalette::Window), style.color(QPalette::WindowText));
    }

    // The defaults users see, stated on their own rather than read back from the definition.
    void defaultTexts()
    {
        QCOMPARE(fixture_->State(),
                 (QStringList {QStringLiteral("248"), QStringLiteral("23"), QStringLiteral("601"),
                               QStringLiteral("dec")}));
        QCOMPARE(fixture_->Button("btnCalcTUVO").text(), QStringLiteral("= >"));
        QCOMPARE(fixture_->Button("btnCalcBytes").text(), QStringLiteral("< ="));
        QCOMPARE(fixture_->Hex().text(), QStringLiteral("HEX"));
        QCOMPARE(fixture_->Edit("edtA1").MaxLength(), 3);
        QCOMPARE(fixture_->Edit("edtA2").MaxLength(), 3);
        QCOMPARE(fixture_->Edit("edtTUVO").MaxLength(), 4);
    }

    void font()
    {
        const QString wanted = QStringLiteral("MS Sans Serif");
        const QFontInfo used = fixture_->Form().fontInfo();
        QCOMPARE(used.pixelSize(), 11);
        if (QFontDatabase::families().contains(wanted)) {
            QCOMPARE(used.family(), wanted);
        } else {
            QCOMPARE(fixture_->Form().font().family(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        }
    }

    void tabOrder()
    {
        QStringList chain;
        QWidget *first = fixture_->FocusName("edtA1");
        QWidget *w = first;
        do {
            if ((w->focusPolicy() & Qt::TabFocus) != 0)
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != first);
        QCOMPARE(chain, TabOrder());
    }

    void buddies_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("announced");
        QTest::newRow("A1") << "Label1"
                            << "edtA1"
                            << "A1";
        QTest::newRow("A2") << "Label2"
                            << "edtA2"
                            << "A2";
        QTest::newRow("TUVO") << "Label3"
                              << "edtTUVO"
                              << "TUVO";
    }

    void buddies()
    {
        QFETCH(QString, label);
        QFETCH(QString, edit);
        QFETCH(QString, announced);
        auto *l = fixture_->Form().findChild<QLabel *>(label);
        auto *e = fixture_->Form().findChild<QLineEdit *>(edit);
        QVERIFY(l != nullptr);
        QVERIFY(e != nullptr);
        QCOMPARE(l->buddy(), e);
        QCOMPARE(e->accessibleName(), announced);
    }

    void webAddressDoesNothingOnClick()
    {
        auto &label = fixture_->Child<QLabel>("Label4");
        QVERIFY(!label.text().isEmpty());
        const QStringList before = fixture_->State();
        QTest::mouseClick(&label, Qt::LeftButton);
        QTest::mouseDClick(&label, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), fixture_->FocusName("edtA1"));
        QCOMPARE(fixture_->State(), before);
        QVERIFY(label.selectedText().isEmpty());
    }

    void buttons()
    {
        for (const char *name : {"btnCalcTUVO", "btnCalcBytes"}) {
            TQtButton &button = fixture_->Button(name);
            QVERIFY(button.autoDefault());
            QVERIFY2(!button.isDefault(), name);
        }
    }

    void icon()
    {
        const QIcon icon = fixture_->Form().windowIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes = icon.availableSizes();
        for (const int size : kWindowIconSizes) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
            // The bare pixels are the picture of the PNG beside them, not stale or garbled.
            const QImage shown
                = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_RGBA8888);
            // Both through a pixmap, so that both lose the same to premultiplied alpha.
            const QImage drawn
                = QPixmap::fromImage(
                      QImage(QStringLiteral(TUVO_ICON_DIR "/tuvocalc-%1.png").arg(size)))
                      .toImage()
                      .convertToFormat(QImage::Format_RGBA8888);
            QCOMPARE(shown.size(), drawn.size());
            // Pixels only: the PNG also carries a colour space that the bare pixels do not.
            const auto bytes = [](const QImage &image) {
                return QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                  image.sizeInBytes());
            };
            QVERIFY2(bytes(shown) == bytes(drawn), qPrintable(QString::number(size)));
        }
    }
};

TUVO_WINDOW_TEST_MAIN(TestDefinition)
#include "definition_test.moc"
