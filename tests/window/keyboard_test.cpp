// Focus, selection, navigation, Enter, Space and clicks, the HEX switch and Esc, with real key
// and mouse events on the shown window.

#include "fixture.h"

#include <QApplication>

#include <algorithm>
#include <vector>

using namespace tuvo;
using namespace tuvo::test;

namespace {

QString FocusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// The tab order as the definition gives it.
QStringList TabOrder()
{
    std::vector<const TControlDef *> controls;
    controls.reserve(FormDefinition().Controls.size());
    for (const TControlDef &c : FormDefinition().Controls) {
        if (c.TabOrder >= 0)
            controls.push_back(&c);
    }
    std::sort(controls.begin(), controls.end(),
              [](const auto *a, const auto *b) { return a->TabOrder < b->TabOrder; });
    QStringList names;
    for (const TControlDef *c : controls)
        names << QString::fromUtf8(c->Name.data(), static_cast<qsizetype>(c->Name.size()));
    return names;
}

// Counts the key presses that reach the form itself, i.e. that a control let through.
class TKeyWitness : public QObject
{
public:
    QList<int> keys;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->objectName() == u"frmMain")
            keys << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
};

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
    void init() { fixture_ = std::make_unique<TFormFixture>(); }
    void cleanup() { fixture_.reset(); }

    void startsInA1WithItsTextSelected()
    {
        QCOMPARE(FocusName(), QStringLiteral("edtA1"));
        QCOMPARE(fixture_->Edit("edtA1").selectedText(), QStringLiteral("248"));
    }

    void tabWrapsThroughTheSixControls_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("forward");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << true;
        QTest::newRow("Shift+Tab as Backtab")
            << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Shift+Tab as Tab") << int(Qt::Key_Tab) << int(Qt::ShiftModifier) << false;
    }

    void tabWrapsThroughTheSixControls()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, forward);
        QStringList expected = TabOrder();
        QCOMPARE(expected.size(), 6);
        if (forward) {
            expected = expected.mid(1) << expected.front(); // ends back in edtA1
        } else {
            std::reverse(expected.begin(), expected.end());
        }
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            visited << FocusName();
        }
        QCOMPARE(visited, expected);
    }

    // On a button or the check box, Right and Down go on, Left and Up go back, wrapping.
    void arrowKeysMoveTheFocus_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        QTest::newRow("HEX Right") << "chkbxHex" << int(Qt::Key_Right) << "btnCalcTUVO";
        QTest::newRow("HEX Down") << "chkbxHex" << int(Qt::Key_Down) << "btnCalcTUVO";
        QTest::newRow("HEX Left") << "chkbxHex" << int(Qt::Key_Left) << "edtA2";
        QTest::newRow("HEX Up") << "chkbxHex" << int(Qt::Key_Up) << "edtA2";
        QTest::newRow("= > Right") << "btnCalcTUVO" << int(Qt::Key_Right) << "btnCalcBytes";
        QTest::newRow("= > Left") << "btnCalcTUVO" << int(Qt::Key_Left) << "chkbxHex";
        QTest::newRow("< = Down") << "btnCalcBytes" << int(Qt::Key_Down) << "edtTUVO";
        QTest::newRow("< = Up") << "btnCalcBytes" << int(Qt::Key_Up) << "btnCalcTUVO";
        // In an edit the arrows move the cursor and the focus stays.
        QTest::newRow("A1 Right") << "edtA1" << int(Qt::Key_Right) << "edtA1";
        QTest::newRow("TUVO Down") << "edtTUVO" << int(Qt::Key_Down) << "edtTUVO";
    }

    void arrowKeysMoveTheFocus()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        fixture_->Child<QWidget>(qPrintable(from)).setFocus(Qt::OtherFocusReason);
        QCOMPARE(FocusName(), from);
        const QStringList before = fixture_->State();
        Press(Qt::Key(key));
        QCOMPARE(FocusName(), to);
        QCOMPARE(fixture_->State(), before);
    }

    // AutoSelect: entering an edit by keyboard selects all of it, whatever was selected before.
    void keyboardEntrySelectsTheText_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("edit");
        QTest::newRow("Tab into A2") << "edtA1" << int(Qt::Key_Tab) << 0 << "edtA2";
        QTest::newRow("Backtab into A1")
            << "edtA2" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "edtA1";
        QTest::newRow("Backtab wrapping into TUVO")
            << "edtA1" << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "edtTUVO";
        QTest::newRow("Down into TUVO") << "btnCalcBytes" << int(Qt::Key_Down) << 0 << "edtTUVO";
        QTest::newRow("Left into A2") << "chkbxHex" << int(Qt::Key_Left) << 0 << "edtA2";
    }

    void keyboardEntrySelectsTheText()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, edit);
        TQtEdit &target = fixture_->Edit(qPrintable(edit));
        target.setSelection(1, 1); // a partial selection left over must not survive
        fixture_->Child<QWidget>(qPrintable(from)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(FocusName(), edit);
        QVERIFY(!target.text().isEmpty());
        QCOMPARE(target.selectedText(), target.text());
    }

    void mouseClickSelectsNothing()
    {
        for (const char *name : {"edtA2", "edtTUVO", "edtA1"}) {
            TQtEdit &edit = fixture_->Edit(name);
            QTest::mouseClick(&edit, Qt::LeftButton, {}, edit.rect().center());
            QCOMPARE(FocusName(), QString::fromLatin1(name));
            QVERIFY2(!edit.hasSelectedText(), name);
        }
    }

    // Enter in an edit runs its OnKeyDown handler whatever modifiers are held, and no button
    // takes it: the other calculation's fields stay as they are.
    void enterInAnEdit_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QStringList>("before"); // A1, A2, TUVO
        QTest::addColumn<QStringList>("after");

        const QStringList bytes {"249", "97", "0"};
        const QStringList value {"249", "97", "601"};
        QTest::newRow("A1 Enter") << "edtA1" << int(Qt::Key_Return) << 0 << false << bytes << value;
        QTest::newRow("A1 keypad Enter")
            << "edtA1" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << bytes << value;
        QTest::newRow("A1 Alt+Enter")
            << "edtA1" << int(Qt::Key_Return) << int(Qt::AltModifier) << false << bytes << value;
        QTest::newRow("A2 Enter") << "edtA2" << int(Qt::Key_Return) << 0 << false << bytes << value;
        QTest::newRow("A2 Shift+Enter")
            << "edtA2" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << bytes << value;
        QTest::newRow("A2 Ctrl+keypad Enter")
            << "edtA2" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier)
            << false << bytes << value;
        QTest::newRow("A1 Enter, hex")
            << "edtA1" << int(Qt::Key_Return) << 0 << true << QStringList {"F9", "61", "0"}
            << QStringList {"F9", "61", "601"};
        QTest::newRow("A1 Enter, the defaults")
            << "edtA1" << int(Qt::Key_Return) << 0 << false << QStringList {"248", "23", "601"}
            << QStringList {"248", "23", "271"};
        QTest::newRow("TUVO Enter") << "edtTUVO" << int(Qt::Key_Return) << 0 << false
                                    << QStringList {"1", "2", "601"} << value;
        QTest::newRow("TUVO Shift+keypad Enter, hex")
            << "edtTUVO" << int(Qt::Key_Enter) << int(Qt::ShiftModifier | Qt::KeypadModifier)
            << true << QStringList {"1", "2", "601"} << QStringList {"F9", "61", "601"};
        QTest::newRow("TUVO Enter, small value")
            << "edtTUVO" << int(Qt::Key_Return) << 0 << false << QStringList {"1", "2", "100"}
            << QStringList {"100", "0", "100"};
    }

    void enterInAnEdit()
    {
        QFETCH(QString, edit);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, hex);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        if (hex)
            QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        fixture_->SetText("edtA1", before[0]);
        fixture_->SetText("edtA2", before[1]);
        fixture_->SetText("edtTUVO", before[2]);
        fixture_->Edit(qPrintable(edit)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fixture_->State().mid(0, 3), after);
        QCOMPARE(FocusName(), edit);
    }

    // The edit hands Enter to its OnKeyDown as key code 13 with the modifiers held, then goes
    // on to its own handling of the key (returnPressed), unless the handler cleared the key.
    void enterReachesOnKeyDownWithItsShiftState_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("clearKey");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<bool>("alt");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << false << false << false << false;
        QTest::newRow("Shift+Enter")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << true << false << false;
        QTest::newRow("Ctrl+Alt+keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier)
            << false << false << true << true;
        QTest::newRow("handler clears the key")
            << int(Qt::Key_Return) << 0 << true << false << false << false;
    }

    void enterReachesOnKeyDownWithItsShiftState()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, clearKey);
        QFETCH(bool, shift);
        QFETCH(bool, ctrl);
        QFETCH(bool, alt);
        TQtEdit edit(nullptr);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QStringList events;
        TShiftState seen;
        edit.SetOnKeyDown([&](TWord &code, TShiftState state) {
            events << QStringLiteral("OnKeyDown %1").arg(code);
            seen = state;
            if (clearKey)
                code = 0;
        });
        connect(&edit, &QLineEdit::returnPressed, this, [&] { events << "returnPressed"; });
        QTest::keyClick(&edit, 'a');
        QTest::keyClick(&edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QStringList expected {"OnKeyDown 13"};
        if (!clearKey)
            expected << "returnPressed";
        QCOMPARE(events, expected);
        QCOMPARE(seen.Contains(TShiftStateItem::ssShift), shift);
        QCOMPARE(seen.Contains(TShiftStateItem::ssCtrl), ctrl);
        QCOMPARE(seen.Contains(TShiftStateItem::ssAlt), alt);
        QCOMPARE(edit.text(), "a");
    }

    void otherKeysRunNoCalculation()
    {
        fixture_->Edit("edtA2").setFocus(Qt::OtherFocusReason);
        fixture_->Edit("edtA2").end(false);
        Press(Qt::Key_Backspace);
        Press(Qt::Key_Escape);
        Press(Qt::Key_F1);
        QCOMPARE(fixture_->State(), (QStringList {"248", "2", "601", "dec"}));
    }

    void buttonsRunTheirHandler_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        const QStringList toValue {"249", "97", "0"};
        const QStringList toBytes {"1", "2", "601"};
        const QStringList done {"249", "97", "601"};
        for (const char *how : {"click", "Space", "Enter", "keypad Enter"}) {
            QTest::addRow("= > %s", how) << "btnCalcTUVO" << how << toValue << done;
            QTest::addRow("< = %s", how) << "btnCalcBytes" << how << toBytes << done;
        }
    }

    void buttonsRunTheirHandler()
    {
        QFETCH(QString, button);
        QFETCH(QString, how);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        fixture_->SetText("edtA1", before[0]);
        fixture_->SetText("edtA2", before[1]);
        fixture_->SetText("edtTUVO", before[2]);
        TQtButton &target = fixture_->Button(qPrintable(button));
        TKeyWitness witness;
        fixture_->Form().installEventFilter(&witness);
        if (how == u"click") {
            QTest::mouseClick(&target, Qt::LeftButton);
            QCOMPARE(FocusName(), button); // a click focuses the button, as on Windows
        } else {
            target.setFocus(Qt::OtherFocusReason);
            if (how == u"Space") {
                Press(Qt::Key_Space);
            } else if (how == u"Enter") {
                Press(Qt::Key_Return);
            } else {
                Press(Qt::Key_Enter, Qt::KeypadModifier);
            }
        }
        QCOMPARE(fixture_->State().mid(0, 3), after);
        QVERIFY2(witness.keys.isEmpty(), "the button let its key through to the form");
    }

    // The focused button shows the default frame; none is the default button otherwise.
    void defaultFrameFollowsTheFocus()
    {
        TQtButton &calcTUVO = fixture_->Button("btnCalcTUVO");
        TQtButton &calcBytes = fixture_->Button("btnCalcBytes");
        QVERIFY(!calcTUVO.isDefault() && !calcBytes.isDefault());
        fixture_->Hex().setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Tab);
        QVERIFY(calcTUVO.isDefault() && !calcBytes.isDefault());
        Press(Qt::Key_Tab);
        QVERIFY(!calcTUVO.isDefault() && calcBytes.isDefault());
        Press(Qt::Key_Tab);
        QCOMPARE(FocusName(), QStringLiteral("edtTUVO"));
        QVERIFY(!calcTUVO.isDefault() && !calcBytes.isDefault());
    }

    void hexSwitch_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << "click";
        QTest::newRow("Space") << "Space";
    }

    // Each change runs chkbxHexClick: the byte limits follow, the texts stay.
    void hexSwitch()
    {
        QFETCH(QString, how);
        TQtCheckBox &hex = fixture_->Hex();
        const auto toggle = [&] {
            if (how == u"click") {
                QTest::mouseClick(&hex, Qt::LeftButton);
            } else {
                hex.setFocus(Qt::OtherFocusReason);
                Press(Qt::Key_Space);
            }
        };
        const QStringList texts {"248", "23", "601"};
        toggle();
        QCOMPARE(hex.checkState(), Qt::Checked);
        QCOMPARE(fixture_->Edit("edtA1").MaxLength(), 2);
        QCOMPARE(fixture_->Edit("edtA2").MaxLength(), 2);
        QCOMPARE(fixture_->Edit("edtTUVO").MaxLength(), 4);
        QCOMPARE(fixture_->State(), QStringList(texts) << "HEX");
        toggle();
        QCOMPARE(hex.checkState(), Qt::Unchecked);
        QCOMPARE(fixture_->Edit("edtA1").MaxLength(), 3);
        QCOMPARE(fixture_->Edit("edtA2").MaxLength(), 3);
        QCOMPARE(fixture_->State(), QStringList(texts) << "dec");
        toggle();
        QCOMPARE(hex.checkState(), Qt::Checked); // two states only, never grey
    }

    // "248" and "23" left in place are read as hex 0x248 (cut to 0x48) and 0x23.
    void hexReadsTheTextsLeftInPlace()
    {
        QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "72", "HEX"}));
    }

    void enterOnTheCheckBoxDoesNothing()
    {
        fixture_->Hex().setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Return);
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "601", "dec"}));
    }

    void escClosesNothing_data()
    {
        QTest::addColumn<QString>("control");
        for (const QString &name : TabOrder())
            QTest::newRow(qPrintable(name)) << name;
    }

    void escClosesNothing()
    {
        QFETCH(QString, control);
        fixture_->Child<QWidget>(qPrintable(control)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Escape);
        QVERIFY(fixture_->Form().isVisible());
        QCOMPARE(FocusName(), control);
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "601", "dec"}));
    }

    void altF4ClosesTheWindow_data()
    {
        QTest::addColumn<QString>("control");
        for (const QString &name : TabOrder())
            QTest::newRow(qPrintable(name)) << name;
    }

    void altF4ClosesTheWindow()
    {
        QFETCH(QString, control);
        fixture_->Child<QWidget>(qPrintable(control)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_F4, Qt::AltModifier);
        QVERIFY(!fixture_->Form().isVisible());
    }

private: // NOLINT(readability-redundant-access-specifiers)
    std::unique_ptr<TFormFixture> fixture_;
};

TUVO_WINDOW_TEST_MAIN(TestKeyboard)
#include "keyboard_test.moc"
