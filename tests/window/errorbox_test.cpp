// Conversion errors in the message box: caption, text, icon, button, modality, the clipboard
// copy, and a window that is just as it was afterwards.

#include "errorboxtext.h"
#include "fieldtext.h"
#include "fixture.h"
#include "pasted_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QWindow>

#include <cstdlib>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// What the box looked like, and what the main window did while it was open.
struct TSeen
{
    QString caption;
    QString text;
    QString labelText;
    Qt::TextFormat labelFormat = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    qsizetype buttonCount = 0;
    Qt::WindowModality modality = Qt::NonModal;
    bool isActiveModal = false;
    bool mainWindowBlocked = false;
    QStringList enabledWhileOpen; // the main window and those of its controls not disabled
    bool boxEnabled = false;
    QStringList stateWhileOpen;
};

enum class TInk { None, High, Low };

// Where in the height of the inked area the leftmost column of ink lies.
TInk LeftmostInk(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(0, 0);
    const auto inked = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return std::abs(qGray(p) - qGray(background)) > 64;
    };
    int left = image.width();
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inked(x, y)) {
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (bottom < 0)
        return TInk::None;
    long sum = 0;
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        if (inked(left, y)) {
            sum += y;
            ++count;
        }
    }
    const double middle = (top + bottom) / 2.0;
    return static_cast<double>(sum) / count < middle ? TInk::High : TInk::Low;
}

enum class TTrigger { ClickCalcTUVO, SpaceCalcTUVO, EnterA1, EnterA2, ClickCalcBytes, EnterTUVO };

} // namespace

Q_DECLARE_METATYPE(TTrigger)

class TestErrorBox : public TFormTest
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
    void error_data()
    {
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("a1");
        QTest::addColumn<QString>("a2");
        QTest::addColumn<QString>("tuvo");
        QTest::addColumn<TTrigger>("trigger");
        QTest::addColumn<QString>("expected");

        // As shown: the quoted text between FIRST STRONG ISOLATE and POP DIRECTIONAL ISOLATE.
        const auto invalid = [](const char *text) {
            return QStringLiteral("'\u2068%1\u2069' is not a valid integer value.")
                .arg(QString::fromUtf8(text));
        };
        QTest::newRow("bad A2, click = >") << false << "12"
                                           << "abc"
                                           << "601" << TTrigger::ClickCalcTUVO << invalid("abc");
        QTest::newRow("bad A2, Space on = >") << false << "12"
                                              << "abc"
                                              << "601" << TTrigger::SpaceCalcTUVO << invalid("abc");
        QTest::newRow("empty A2, Enter in A1") << false << "249"
                                               << ""
                                               << "601" << TTrigger::EnterA1 << invalid("");
        QTest::newRow("both bad, A2 is named") << false << "x"
                                               << "y"
                                               << "601" << TTrigger::EnterA2 << invalid("y");
        QTest::newRow("hex, bad A1, Enter in A2")
            << true << "G1"
            << "61"
            << "601" << TTrigger::EnterA2 << QStringLiteral("No Hex-Number.");
        QTest::newRow("markup shown as typed")
            << false << "1"
            << "<b>"
            << "601" << TTrigger::ClickCalcTUVO << invalid("<b>");
        QTest::newRow("value with trailing blank, click < =")
            << false << "248"
            << "23"
            << "601 " << TTrigger::ClickCalcBytes << invalid("601 ");
        // The text crosses into the form and back whole, NUL byte and all.
        const QString withNul = QString::fromUtf8("1\0"
                                                  "2",
                                                  3);
        QTest::newRow("NUL byte quoted whole")
            << false << "1" << withNul << "601" << TTrigger::EnterA1
            << QStringLiteral("'\u2068%1\u2069' is not a valid integer value.").arg(withNul);
        QTest::newRow("bad value, Enter in TUVO") << true << "F9"
                                                  << "61"
                                                  << "%s" << TTrigger::EnterTUVO << invalid("%s");
    }

    void error()
    {
        QFETCH(bool, hex);
        QFETCH(QString, a1);
        QFETCH(QString, a2);
        QFETCH(QString, tuvo);
        QFETCH(TTrigger, trigger);
        QFETCH(QString, expected);

        if (hex)
            QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        fixture_->SetText("edtA1", a1);
        fixture_->SetText("edtA2", a2);
        fixture_->SetText("edtTUVO", tuvo);
        QWidget *focus = Focus(trigger);
        focus->setFocus(Qt::TabFocusReason);
        const QStringList before = fixture_->State();
        auto *edit = qobject_cast<QLineEdit *>(focus);
        const QString selected = edit != nullptr ? edit->selectedText() : QString();
        const int cursor = edit != nullptr ? edit->cursorPosition() : 0;

        TSeen seen;
        TBoxHandler handler([&](QMessageBox &box) { Inspect(box, seen); });
        Trigger(trigger);
        QVERIFY2(handler.Opened(), "no message box");

        QCOMPARE(seen.caption, QStringLiteral("Windowerrorboxtest"));
        QCOMPARE(seen.text, expected);
        QCOMPARE(seen.labelText, expected);
        QCOMPARE(seen.labelFormat, Qt::PlainText);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(seen.buttonCount, 1);
        QCOMPARE(seen.modality, Qt::ApplicationModal);
        QVERIFY(seen.isActiveModal);
        QVERIFY2(seen.mainWindowBlocked, "the main window took input while the box was open");
        QCOMPARE(seen.enabledWhileOpen, QStringList());
        QVERIFY(seen.boxEnabled);
        QCOMPARE(seen.stateWhileOpen, before);

        QCOMPARE(fixture_->State(), before);
        QCOMPARE(fixture_->Form().windowTitle(), QStringLiteral("TUVO Calc"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(WaitUntilActive(fixture_->Form()));
        QCOMPARE(QApplication::focusWidget(), focus);
        QVERIFY(fixture_->Form().isEnabled());
        if (edit != nullptr) {
            QCOMPARE(edit->selectedText(), selected);
            QCOMPARE(edit->cursorPosition(), cursor);
        }
    }

    // Disabling the window for the box takes the focus from the edit, and with it the
    // selection; both come back when the box closes.
    void focusAndSelectionComeBack_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length"); // negative: the cursor at the start of the selection
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("A1, cursor inside, nothing selected") << "edtA1" << 1 << 0 << "" << 1;
        QTest::newRow("A1, cursor at the start") << "edtA1" << 0 << 0 << "" << 0;
        QTest::newRow("A2, part selected forwards") << "edtA2" << 0 << 2 << "ab" << 2;
        QTest::newRow("A2, part selected backwards") << "edtA2" << 3 << -2 << "bc" << 1;
        QTest::newRow("A2, all selected") << "edtA2" << 0 << 3 << "abc" << 3;
        QTest::newRow("value, cursor at the end") << "edtTUVO" << 2 << 0 << "" << 2;
        QTest::newRow("value, last character selected") << "edtTUVO" << 1 << 1 << "x" << 2;
    }

    void focusAndSelectionComeBack()
    {
        QFETCH(QString, edit);
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, selected);
        QFETCH(int, cursor);
        fixture_->SetText("edtA2", QStringLiteral("abc"));
        fixture_->SetText("edtTUVO", QStringLiteral("9x"));
        TQtEdit &target = fixture_->Edit(qPrintable(edit));
        target.setFocus(Qt::MouseFocusReason);
        if (length == 0) {
            target.setCursorPosition(start);
        } else {
            target.setSelection(start, length);
        }
        TBoxHandler handler([](QMessageBox &) { });
        Press(Qt::Key_Return);
        QVERIFY2(handler.Opened(), "no message box");

        QVERIFY(QTest::qWaitForWindowActive(&fixture_->Form(), kWindowSystemTimeoutMs));
        QCOMPARE(QApplication::focusWidget(), &target);
        QCOMPARE(target.selectedText(), selected);
        QCOMPARE(target.cursorPosition(), cursor);
    }

    void noBoxWhenTheConversionSucceeds()
    {
        fixture_->SetText("edtA1", QStringLiteral("249"));
        fixture_->SetText("edtA2", QStringLiteral("97"));
        TBoxHandler handler([](QMessageBox &) { });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QVERIFY(!handler.Opened());
        QCOMPARE(fixture_->Edit("edtTUVO").text(), QStringLiteral("601"));
    }

    // Ctrl+C copies caption and text as a standard Windows message box lays them out.
    void ctrlCCopiesTheBox()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QGuiApplication::clipboard()->clear();
        fixture_->SetText("edtA2", QStringLiteral("a<b>c"));
        TBoxHandler handler([](QMessageBox &box) {
            // Through the window system, as typed: the box's OK button has the keyboard and
            // passes the key up to the box.
            QCOMPARE(box.focusWidget(), box.button(QMessageBox::Ok));
            QTest::keyClick(box.windowHandle(), Qt::Key_C, Qt::ControlModifier);
            QVERIFY(box.isVisible());
        });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QVERIFY(handler.Opened());
        const QString dashes = QStringLiteral("---------------------------\r\n");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 dashes + QStringLiteral("Windowerrorboxtest\r\n") + dashes
                     + QStringLiteral("'a<b>c' is not a valid integer value.\r\n") + dashes
                     + QStringLiteral("OK   \r\n") + dashes);
    }

    // A paragraph takes its direction from its first strong character, here the first letter
    // of A2, and an override, embedding or isolate opened in A2 would run on to the end of the
    // message: the box must still read left to right, "'...' is not a valid integer value.",
    // whatever the quote holds.
    void textReadsLeftToRight_data()
    {
        // marked: whether the message, quote and all, would start right to left, so that the box
        // puts a left-to-right mark before it. Only a strong right-to-left character before the
        // message's first Latin letter, and outside an isolate, does that.
        QTest::addColumn<QString>("a2");
        QTest::addColumn<bool>("marked");
        QTest::newRow("Arabic") << QString::fromUtf8("\xD8\xA7\xD8\xA8\xD8\xAC") << true;
        QTest::newRow("Hebrew then Latin") << QString::fromUtf8("\xD7\x90\xD7\x91"
                                                                "c")
                                           << true;
        QTest::newRow("right-to-left mark") << QString::fromUtf8("\xE2\x80\x8F"
                                                                 "1")
                                            << true;
        QTest::newRow("right-to-left override") << QStringLiteral("\u202E23") << false;
        QTest::newRow("right-to-left embedding") << QStringLiteral("\u202B23") << false;
        QTest::newRow("right-to-left isolate") << QStringLiteral("\u206723") << false;
        QTest::newRow("override closed inside") << QStringLiteral("\u202E2\u202C3") << false;
        QTest::newRow("isolate closed inside") << QStringLiteral("\u20672\u20693") << false;
        QTest::newRow("Latin") << QStringLiteral("abc") << false;
    }

    void textReadsLeftToRight()
    {
        QFETCH(QString, a2);
        QFETCH(bool, marked);
        fixture_->SetText("edtA2", a2);
        QImage shown;
        QString text;
        TBoxHandler handler([&](QMessageBox &box) {
            text = box.text();
            if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                shown = label->grab().toImage();
        });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QVERIFY(handler.Opened());
        // The message as typed, the quote isolated, behind a left-to-right mark where it would
        // start right to left.
        const QString isolated
            = QStringLiteral("'\u2068%1\u2069' is not a valid integer value.").arg(a2);
        QCOMPARE(text, marked ? QChar(0x200E) + isolated : isolated);
        QVERIFY(!shown.isNull());
        // Left to right, the leftmost ink is the opening quote, high in the line; right to
        // left it would be the full stop, low in the line.
        QCOMPARE(LeftmostInk(shown), TInk::High);
    }

    // Ctrl+C copies the message without the mark shown before it.
    void ctrlCCopiesWithoutTheMark()
    {
        TUVO_REQUIRE_CLIPBOARD();
        const QString a2 = QString::fromUtf8("\xD8\xA7\xD8\xA8\xD8\xAC");
        fixture_->SetText("edtA2", a2);
        QGuiApplication::clipboard()->clear();
        TBoxHandler handler([](QMessageBox &box) {
            QTest::keyClick(box.windowHandle(), Qt::Key_C, Qt::ControlModifier);
        });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QVERIFY(handler.Opened());
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY2(
            copied.contains(QStringLiteral("\r\n'%1' is not a valid integer value.\r\n").arg(a2)),
            qPrintable(copied));
    }

    // The table both window layers run: the same field text, box text and value for each.
    void pastedTexts_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        for (const TPastedText &row : kPastedTexts) {
            QTest::newRow(std::string(row.name).c_str())
                << QString::fromUtf16(row.pasted.data(), static_cast<qsizetype>(row.pasted.size()))
                << FromFieldText(row.field) << FromFieldText(row.box) << FromFieldText(row.value);
        }
    }

    void pastedTexts()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QFETCH(QString, pasted);
        QFETCH(QString, field);
        QFETCH(QString, box);
        QFETCH(QString, value);
        fixture_->SetText("edtA1", QStringLiteral("248"));
        TQtEdit &a2 = fixture_->Edit("edtA2");
        a2.setFocus(Qt::TabFocusReason);
        QGuiApplication::clipboard()->setText(pasted);
        Press(Qt::Key_V, Qt::ControlModifier);
        // As the form reads it.
        const auto read = [&a2] { return FromFieldText(ToFieldText(a2.text())); };
        QCOMPARE(read(), field);

        QString shown;
        TBoxHandler handler([&](QMessageBox &open) { shown = open.text(); });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QCOMPARE(handler.Opened(), !box.isEmpty());
        if (!box.isEmpty())
            QCOMPARE(shown, FromFieldText(IsolatedQuote(ToFieldText(box))));
        QCOMPARE(fixture_->Edit("edtTUVO").text(), value);
        QCOMPARE(read(), field);
    }

    void escClosesTheBoxOnly()
    {
        fixture_->SetText("edtTUVO", QStringLiteral("x"));
        fixture_->Edit("edtTUVO").setFocus(Qt::TabFocusReason);
        TBoxHandler handler(
            [](QMessageBox &box) { QTest::keyClick(box.windowHandle(), Qt::Key_Escape); });
        Press(Qt::Key_Return);
        QVERIFY(handler.Opened());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(fixture_->Form().isVisible());
        QCOMPARE(fixture_->Edit("edtTUVO").text(), QStringLiteral("x"));
    }

private: // NOLINT(readability-redundant-access-specifiers)
    QWidget *Focus(TTrigger trigger) const
    {
        switch (trigger) {
        case TTrigger::ClickCalcTUVO:
        case TTrigger::SpaceCalcTUVO:
            return &fixture_->Button("btnCalcTUVO");
        case TTrigger::ClickCalcBytes:
            return &fixture_->Button("btnCalcBytes");
        case TTrigger::EnterA1:
            return &fixture_->Edit("edtA1");
        case TTrigger::EnterA2:
            return &fixture_->Edit("edtA2");
        case TTrigger::EnterTUVO:
            return &fixture_->Edit("edtTUVO");
        }
        return nullptr;
    }

    void Trigger(TTrigger trigger) const
    {
        switch (trigger) {
        case TTrigger::ClickCalcTUVO:
        case TTrigger::ClickCalcBytes:
            QTest::mouseClick(Focus(trigger), Qt::LeftButton);
            break;
        case TTrigger::SpaceCalcTUVO:
            Press(Qt::Key_Space);
            break;
        case TTrigger::EnterA1:
        case TTrigger::EnterA2:
        case TTrigger::EnterTUVO:
            Press(Qt::Key_Return);
            break;
        }
    }

    void Inspect(QMessageBox &box, TSeen &seen) const
    {
        seen.caption = box.windowTitle();
        seen.text = box.text();
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.labelText = label->text();
            seen.labelFormat = label->textFormat();
        }
        seen.icon = box.icon();
        seen.standardButtons = box.standardButtons();
        seen.buttonCount = box.buttons().size();
        seen.modality = box.windowModality();
        seen.isActiveModal = QApplication::activeModalWidget() == &box;
        seen.boxEnabled = box.isEnabled() && box.focusWidget() == box.button(QMessageBox::Ok);
        TMainForm &form = fixture_->Form();
        if (form.isEnabled())
            seen.enabledWhileOpen << form.objectName();
        const QList<QWidget *> controls = form.findChildren<QWidget *>();
        for (const QWidget *control : controls) {
            if (control->window() == &form && control->isEnabled())
                seen.enabledWhileOpen << control->objectName();
        }

        // Input to the main window goes through the window system, which a modal box blocks.
        QWindow *window = form.windowHandle();
        seen.mainWindowBlocked = window != nullptr && QGuiApplication::modalWindow() != nullptr
            && QGuiApplication::modalWindow() != window;
        TQtButton &calcBytes = fixture_->Button("btnCalcBytes");
        QTest::mouseClick(window, Qt::LeftButton, {},
                          calcBytes.mapTo(&form, calcBytes.rect().center()));
        QTest::keyClick(window, Qt::Key_Return);
        QTest::keyClick(window, Qt::Key_7);
        seen.stateWhileOpen = fixture_->State();
    }
};

TUVO_WINDOW_TEST_MAIN(TestErrorBox)
#include "errorbox_test.moc"
