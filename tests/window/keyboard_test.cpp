// Focus, selection, navigation, Enter, Space and clicks, the HEX switch and Esc, with real key
// and mouse events on the shown window.

#include "fieldtext.h"
#include "fixture.h"
#include "keydown_rows.h"
#include "virtualkeys.h"

#include <QApplication>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// Gives the object name of the focused widget, or an empty string when nothing has the focus, so
// that a lost focus shows up as a failed comparison and not as a crash.
QString FocusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName() : QString();
}

// A row for each control of the tab order, named after it.
void ControlRows()
{
    QTest::addColumn<QString>("control");
    for (const QString &name : TabOrder())
        QTest::newRow(qPrintable(name)) << name;
}

struct QtInput
{
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers; // the keypad's
};

// What a keyboard on X11 gives Qt for the table's keys.
QtInput QtInputOf(TKey key, bool shift)
{
    // There is no default case: a TKey value without an entry drops out of the switch into qFatal
    // below, which ends the program instead of testing with a made-up key.
    switch (key) {
    case TKey::Return:
        return {Qt::Key_Return, QStringLiteral("\r"), {}};
    case TKey::KeypadEnter:
        return {Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier};
    case TKey::A:
        // Shift changes the text of this key alone in the table. The Shift modifier itself is not
        // part of the result; everyKeyReachesOnKeyDown adds it.
        return {Qt::Key_A, shift ? QStringLiteral("A") : QStringLiteral("a"), {}};
    case TKey::Digit7:
        return {Qt::Key_7, QStringLiteral("7"), {}};
    case TKey::Keypad7:
        return {Qt::Key_7, QStringLiteral("7"), Qt::KeypadModifier};
    case TKey::Space:
        return {Qt::Key_Space, QStringLiteral(" "), {}};
    case TKey::Backspace:
        return {Qt::Key_Backspace, QStringLiteral("\b"), {}};
    case TKey::Delete:
        return {Qt::Key_Delete, QStringLiteral("\x7f"), {}};
    case TKey::Left:
        return {Qt::Key_Left, {}, {}};
    case TKey::Home:
        return {Qt::Key_Home, {}, {}};
    case TKey::F1:
        return {Qt::Key_F1, {}, {}};
    case TKey::F5:
        return {Qt::Key_F5, {}, {}};
    case TKey::Escape:
        return {Qt::Key_Escape, QStringLiteral("\x1b"), {}};
    }
    qFatal("no Qt input for a key of the table");
}

// Counts the key presses that reach the form itself, i.e. that a control let through.
class TKeyWitness : public QObject
{
public:
    QList<int> keys;

protected:
    // A key press that a control ignores is passed by Qt to its parent, and so in the end to the
    // form, where this filter sees it. The name check keeps out presses on other objects the
    // filter may be installed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->objectName() == u"frmMain")
            keys << static_cast<QKeyEvent *>(event)->key();
        // False lets the event go on to the form, so watching does not change what the key does.
        return false;
    }
};

} // namespace

// init() and cleanup() inherited from TFormTest run around each data row too, so a row starts from
// a new form: 248 and 23 in the byte fields, 601 in edtTUVO, HEX off, the focus in edtA1. Several
// tests rely on these start values, and what one row changes in the form does not reach the next.
class TestKeyboard : public TFormTest
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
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
        // Shift+Tab may reach Qt as Backtab or as Tab, with Shift held in both cases; this row and
        // the next ask for the same backward step.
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
            // The focus starts in edtA1, so the first Tab lands on edtA2: the list is rotated by
            // one, which puts edtA1 last.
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
        // An arrow must neither tick the box nor run a calculation, so the texts and the HEX state
        // are compared as well as the focus.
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
        // The focus moves to `from` after the selection is made, so the key enters the target anew
        // even where the target held the focus at the start, as edtA1 does.
        fixture_->Child<QWidget>(qPrintable(from)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(FocusName(), edit);
        // Guards the next comparison: with an empty field both strings would be empty, and it
        // would pass with nothing selected.
        QVERIFY(!target.text().isEmpty());
        QCOMPARE(target.selectedText(), target.text());
    }

    void mouseClickSelectsNothing()
    {
        // edtA1 comes last because it has the focus at the start: in this order every click enters
        // an edit that was not focused before.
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

        // edtTUVO begins at 0 here, so 601 shows that the calculation ran; in the rows for edtTUVO
        // the bytes begin at 1 and 2 for the same reason. The numbers fit 248 + 256 * (A1 - 248) +
        // A2: 248 + 256 + 97 is 601, and the defaults give 248 + 0 + 23, which is 271.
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
        // HEX concerns the two bytes: F9 is 249 and 61 is 97, while 601 is written in decimal here
        // as well.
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
        // A value as small as 100 fits in A1 alone, and A2 is then written as 0, not left at 2.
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
        // HEX is switched by a real click, so that its handler runs, and before the fields are
        // written and the focus is set, since the click may take the focus itself.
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

    // Every key down in an edit reaches its OnKeyDown with its virtual-key code and the
    // modifiers held, then the edit's own handling, unless the handler cleared the key: then the
    // edit neither types nor acts on it. The same rows run on the Win32 layer.
    void everyKeyReachesOnKeyDown_data()
    {
        // A row carries its index in KeyDownRows() and not the entry itself, so TKeyDownRow need
        // not be known to Qt. The test looks the entry up again, which needs the same order from
        // both calls.
        QTest::addColumn<int>("row");
        const std::vector<TKeyDownRow> rows = KeyDownRows();
        for (std::size_t i = 0; i < rows.size(); ++i)
            QTest::newRow(std::string(rows[i].name).c_str()) << static_cast<int>(i);
    }

    void everyKeyReachesOnKeyDown()
    {
        QFETCH(int, row);
        const TKeyDownRow r = KeyDownRows()[static_cast<std::size_t>(row)];
        // An edit without a parent is a window of its own: no form handler or default button
        // stands between the key and the edit.
        TQtEdit edit(nullptr);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit, kWindowSystemTimeoutMs));
        edit.SetText(r.before);
        edit.setCursorPosition(r.cursor);
        std::vector<TKeyDownCall> calls;
        // Qt Test presses a held modifier as a key of its own first: with Ctrl held there are two
        // calls, and `clear` takes effect at the second.
        edit.SetOnKeyDown([&](TWord &code, TShiftState state) {
            // The code is recorded before it may be set to 0 below, since it is a reference and
            // the expected calls hold the code as it arrived.
            calls.push_back({code, state});
            // Only the row's own key is cleared, not the modifiers pressed before it.
            if (r.clear && calls.size() == r.calls.size())
                code = 0;
        });
        int returns = 0;
        connect(&edit, &QLineEdit::returnPressed, this, [&] { ++returns; });

        const QtInput input = QtInputOf(r.key, r.modifiers.shift);
        Qt::KeyboardModifiers modifiers = input.modifiers;
        if (r.modifiers.shift)
            modifiers |= Qt::ShiftModifier;
        if (r.modifiers.ctrl)
            modifiers |= Qt::ControlModifier;
        if (r.modifiers.alt)
            modifiers |= Qt::AltModifier;
        // sendKeyEvent goes straight to the given widget, so the edit has to be shown but not
        // active. It also takes the text from QtInput instead of deriving one from the key, as
        // keyClick does.
        QTest::sendKeyEvent(QTest::Click, &edit, input.key, input.text, modifiers);

        QVERIFY2(calls == r.calls, ("OnKeyDown got " + Describe(calls)).c_str());
        QCOMPARE(edit.Text(), std::string(r.after));
        QCOMPARE(edit.cursorPosition(), r.cursorAfter);
        // Enter that reaches the edit is its returnPressed.
        const bool enter = r.key == TKey::Return || r.key == TKey::KeypadEnter;
        // An Enter whose code the handler set to 0 must not give returnPressed: the count is 1 for
        // an Enter left alone and 0 in the other cases.
        QCOMPARE(returns, enter && !r.clear ? 1 : 0);
    }

    // A few codes from each part of the table, and keys it does not have.
    void virtualKeyCodes_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code"); // -1: none
        QTest::newRow("A") << int(Qt::Key_A) << 0 << 0x41;
        QTest::newRow("Z") << int(Qt::Key_Z) << 0 << 0x5A;
        QTest::newRow("0") << int(Qt::Key_0) << 0 << 0x30;
        QTest::newRow("9") << int(Qt::Key_9) << 0 << 0x39;
        // Qt reports the sign typed, while a virtual-key code names the key: ! is on the 1 key and
        // so gives 0x31. The rows for shifted signs follow the US layout.
        QTest::newRow("Shift+1 as !") << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << 0x31;
        QTest::newRow("Shift+0 as )") << int(Qt::Key_ParenRight) << int(Qt::ShiftModifier) << 0x30;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << 0x70;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 0x7B;
        // The function keys are consecutive from 0x70: F24 is 0x70 + 23, which is 0x87. It is the
        // last one with a code, so F25 expects -1 below.
        QTest::newRow("F24") << int(Qt::Key_F24) << 0 << 0x87;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 13;
        QTest::newRow("keypad 0") << int(Qt::Key_0) << int(Qt::KeypadModifier) << 0x60;
        QTest::newRow("keypad 9") << int(Qt::Key_9) << int(Qt::KeypadModifier) << 0x69;
        // This row and the next give the same Qt key two codes: KeypadModifier selects the
        // keypad's 0x6A, and without it * stands for the 8 key, 0x38.
        QTest::newRow("keypad *") << int(Qt::Key_Asterisk) << int(Qt::KeypadModifier) << 0x6A;
        QTest::newRow("Shift+8 as *") << int(Qt::Key_Asterisk) << int(Qt::ShiftModifier) << 0x38;
        QTest::newRow("keypad +") << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 0x6B;
        QTest::newRow("Shift+= as +") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << 0xBB;
        QTest::newRow("keypad -") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 0x6D;
        QTest::newRow("-") << int(Qt::Key_Minus) << 0 << 0xBD;
        QTest::newRow("keypad .") << int(Qt::Key_Period) << int(Qt::KeypadModifier) << 0x6E;
        QTest::newRow("keypad /") << int(Qt::Key_Slash) << int(Qt::KeypadModifier) << 0x6F;
        QTest::newRow("keypad Home, no Num Lock")
            << int(Qt::Key_Home) << int(Qt::KeypadModifier) << 0x24;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 0x08;
        QTest::newRow("Backtab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0x09;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 0x1B;
        QTest::newRow("Space") << int(Qt::Key_Space) << 0 << 0x20;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 0x21;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 0x28;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 0x2E;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << 0 << 0x10;
        QTest::newRow("Alt") << int(Qt::Key_Alt) << 0 << 0x12;
        QTest::newRow("AltGr as Alt") << int(Qt::Key_AltGr) << 0 << 0x12;
        QTest::newRow("Windows key") << int(Qt::Key_Meta) << 0 << 0x5B;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << 0 << 0x5D;
        QTest::newRow(";") << int(Qt::Key_Semicolon) << 0 << 0xBA;
        QTest::newRow("Shift+' as \"") << int(Qt::Key_QuoteDbl) << int(Qt::ShiftModifier) << 0xDE;
        QTest::newRow("`") << int(Qt::Key_QuoteLeft) << 0 << 0xC0;
        QTest::newRow("]") << int(Qt::Key_BracketRight) << 0 << 0xDD;
        QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << 0 << -1;
        QTest::newRow("a with diaeresis") << int(Qt::Key_Adiaeresis) << 0 << -1;
        QTest::newRow("F25") << int(Qt::Key_F25) << 0 << -1;
    }

    void virtualKeyCodes()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, code);
        const std::optional<TWord> found
            = VirtualKeyOf(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Checked first: a mismatch returns from the test here, so the `if` below skips the
        // comparison only in rows that expect -1.
        QCOMPARE(found.has_value(), code >= 0);
        if (found)
            QCOMPARE(int(*found), code);
    }

    void otherKeysRunNoCalculation()
    {
        fixture_->Edit("edtA2").setFocus(Qt::OtherFocusReason);
        // Puts the cursor after "23" with nothing selected, so Backspace takes just the 3. edtTUVO
        // must still hold 601 at the end: a calculation on the bytes would have replaced it.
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
        // Installed on the form, the witness catches a Space or Enter that the button did not
        // accept; such a key could then act on the form as well. In the click rows it has no key
        // to see.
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
        // HEX comes just before btnCalcTUVO in the tab order, so the three Tabs walk onto the
        // first button, onto the second and off to edtTUVO.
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
        // A byte takes up to three digits in decimal (255) and two in hex (FF), so its limit
        // follows the switch; edtTUVO, whose value stays decimal, allows 4 with HEX on.
        QCOMPARE(fixture_->Edit("edtA1").MaxLength(), 2);
        QCOMPARE(fixture_->Edit("edtA2").MaxLength(), 2);
        QCOMPARE(fixture_->Edit("edtTUVO").MaxLength(), 4);
        // "248" is longer than the new limit of 2 and must still be whole: the limit does not cut
        // a text that is already there.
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
        // 0x248 is 584, and its low byte 0x48 is 72. A first byte this small is the value by
        // itself, so 0x23 adds nothing, and the result is shown in decimal.
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "72", "HEX"}));
    }

    void enterOnTheCheckBoxDoesNothing()
    {
        fixture_->Hex().setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Return);
        // 248 and 23 would give 271, so 601 shows that no button took the Enter either, and "dec"
        // that the box did not toggle.
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "601", "dec"}));
    }

    void escClosesNothing_data() { ControlRows(); }

    void escClosesNothing()
    {
        QFETCH(QString, control);
        fixture_->Child<QWidget>(qPrintable(control)).setFocus(Qt::OtherFocusReason);
        Press(Qt::Key_Escape);
        QVERIFY(fixture_->Form().isVisible());
        QCOMPARE(FocusName(), control);
        QCOMPARE(fixture_->State(), (QStringList {"248", "23", "601", "dec"}));
    }

    void altF4ClosesTheWindow_data() { ControlRows(); }

    void altF4ClosesTheWindow()
    {
        QFETCH(QString, control);
        fixture_->Child<QWidget>(qPrintable(control)).setFocus(Qt::OtherFocusReason);
        // The key goes straight to the focused widget inside Qt, with no window manager to act on
        // it, so the window closes only if the key is handled within the program, whichever
        // control has the focus.
        Press(Qt::Key_F4, Qt::AltModifier);
        // The form object lives on, hidden, until cleanup() releases the fixture; WaitForFrame
        // there passes over a window that is no longer exposed.
        QVERIFY(!fixture_->Form().isVisible());
    }
};

// Makes main() for this class, so the file is a program of its own. Its arguments go to Qt Test,
// which can run a single function or row, for instance virtualKeyCodes:F12.
TUVO_WINDOW_TEST_MAIN(TestKeyboard)
#include "keyboard_test.moc"
