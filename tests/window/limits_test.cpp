// The edits' limits: they constrain what the user adds, by typing or by any kind of paste, and
// never cut what is already there or what the program writes.

#include "fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>

using namespace tuvo;
using namespace tuvo::test;

namespace {

// The ways the tests insert foreign text into an edit. A paste test calls Offer to put the text
// where the route reads it from, then Paste to carry the route out. The expected text is the same
// for all six, so the limit and the cut at a line break have to hold on each of them.
enum class TRoute { CtrlV, ShiftInsert, ContextMenu, MiddleClick, Drop, InputMethod };
// The data functions loop over this array and not over the enum, so a route added above but not
// here compiles and gets no test rows.
constexpr TRoute kRoutes[] = {TRoute::CtrlV,       TRoute::ShiftInsert, TRoute::ContextMenu,
                              TRoute::MiddleClick, TRoute::Drop,        TRoute::InputMethod};

// Gives the prefix of the row names, which tells the routes apart in the test output. The switch
// has no default, so a compiler that checks enum switches can point out a route without a name.
const char *RouteName(TRoute route)
{
    switch (route) {
    case TRoute::CtrlV:
        return "Ctrl+V";
    case TRoute::ShiftInsert:
        return "Shift+Insert";
    case TRoute::ContextMenu:
        return "context menu";
    case TRoute::MiddleClick:
        return "middle click";
    case TRoute::Drop:
        return "drop";
    case TRoute::InputMethod:
        return "input method";
    }
    return "";
}

} // namespace

// Lets TRoute be a column type for addColumn and QFETCH. It stands outside the unnamed namespace
// because the macro specialises a Qt template that lives in the global one.
Q_DECLARE_METATYPE(TRoute)

class TestLimits : public TFormTest
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
    // Qt Test calls this before typing() and then runs typing() once per row. The limits behind
    // the rows are 3 characters for edtA1 and edtA2, 2 for both in hex mode, and 4 for edtTUVO in
    // either mode.
    void typing_data()
    {
        // Each row streams its values in the order of these columns, and the QFETCH calls in
        // typing() must use the same names and types, since a mismatch shows only when the test
        // runs.
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("selectFrom"); // -1: cursor at the end
        QTest::addColumn<int>("selectLength");
        QTest::addColumn<int>("backspaces");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("A1 fourth character refused")
            << "edtA1" << false << "248" << -1 << 0 << 0 << "9"
            << "248";
        QTest::newRow("A2 takes three of five") << "edtA2" << false << "" << -1 << 0 << 0 << "12345"
                                                << "123";
        QTest::newRow("TUVO fifth character refused")
            << "edtTUVO" << false << "2295" << -1 << 0 << 0 << "1"
            << "2295";
        QTest::newRow("TUVO takes four of six")
            << "edtTUVO" << false << "" << -1 << 0 << 0 << "123456"
            << "1234";
        QTest::newRow("any characters, either case")
            << "edtA1" << false << "" << -1 << 0 << 0 << "aB%"
            << "aB%";
        QTest::newRow("hex A1 third character refused")
            << "edtA1" << true << "" << -1 << 0 << 0 << "f9a"
            << "f9";
        QTest::newRow("hex A2 third character refused")
            << "edtA2" << true << "61" << -1 << 0 << 0 << "0"
            << "61";
        QTest::newRow("hex keeps a three-character text")
            << "edtA1" << true << "248" << -1 << 0 << 0 << "9"
            << "248";
        // The limit is compared with the text after the deletion: "248" loses its 8, "24" already
        // fills the two hex places, and the 8 typed next is refused.
        QTest::newRow("hex deletion, then re-typing refused")
            << "edtA1" << true << "248" << -1 << 0 << 1 << "8"
            << "24";
        QTest::newRow("hex over the limit may shrink further")
            << "edtA1" << true << "248" << -1 << 0 << 2 << ""
            << "2";
        QTest::newRow("hex replacing a selection within the limit")
            << "edtA2" << true << "23" << 0 << 2 << 0 << "ff"
            << "ff";
        // A refused key must not delete the selection either. Replacing the 4 by x would leave
        // three characters, above the hex limit of 2, so the whole of "248" stays.
        QTest::newRow("hex replacing inside an over-limit text refused")
            << "edtA1" << true << "248" << 1 << 1 << 0 << "x"
            << "248";
        // With everything selected the old length no longer counts: F replaces all three
        // characters, 9 fills the second place and A is refused.
        QTest::newRow("hex replacing all of an over-limit text")
            << "edtA1" << true << "248" << 0 << 3 << 0 << "F9A"
            << "F9";
        QTest::newRow("decimal A1 takes one of two at 2 characters")
            << "edtA1" << false << "24" << -1 << 0 << 0 << "89"
            << "248";
    }

    // Switches the mode, fills the edit, presses Backspace as often as the row says and only then
    // types. The result is compared once at the end, so a row covers the deletions and the typing
    // together.
    void typing()
    {
        QFETCH(QString, edit);
        QFETCH(bool, hex);
        QFETCH(QString, initial);
        QFETCH(int, selectFrom);
        QFETCH(int, selectLength);
        QFETCH(int, backspaces);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        // The mode changes before Focus writes the text, so the initial text arrives under the
        // limit being tested and the click on the check box cannot leave the focus away from the
        // edit.
        if (hex)
            QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        TQtEdit &target = Focus(edit, initial, selectFrom, selectLength);
        for (int i = 0; i < backspaces; ++i)
            Press(Qt::Key_Backspace);
        Type(typed);
        QCOMPARE(target.text(), expected);
    }

    // What the program writes is kept whole, and the next keystroke is still limited.
    void programTextIsNeverCut()
    {
        // Five characters stay in a field that takes three. One Backspace leaves "1234", still
        // over the limit, so both the 5 and the 6 are refused and the text does not shrink to
        // three.
        TQtEdit &a1 = fixture_->Edit("edtA1");
        fixture_->SetText("edtA1", "12345");
        QCOMPARE(a1.text(), "12345");
        Focus("edtA1", a1.text(), -1, 0);
        Type("6");
        QCOMPARE(a1.text(), "12345");
        Press(Qt::Key_Backspace);
        Type("56");
        QCOMPARE(a1.text(), "1234");
    }

    void hexOffRestoresTheDecimalLimit()
    {
        // Two clicks switch hex on and off again. Were the limit still 2, "25" would take nothing;
        // at 3 it takes the 5 and refuses the 9.
        TQtCheckBox &hex = fixture_->Hex();
        QTest::mouseClick(&hex, Qt::LeftButton);
        QTest::mouseClick(&hex, Qt::LeftButton);
        TQtEdit &a2 = Focus("edtA2", "25", -1, 0);
        Type("59");
        QCOMPARE(a2.text(), "255");
    }

    void switchingHexCutsNothing()
    {
        // Both fields hold three characters when the limit drops to 2. edtA1 is not written here:
        // the test counts on the form starting with "248" in it.
        fixture_->SetText("edtA2", "255");
        QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        QCOMPARE(fixture_->Edit("edtA1").text(), "248");
        QCOMPARE(fixture_->Edit("edtA2").text(), "255");
        // The byte calculation's own writes fit; they are whatever it computes.
        fixture_->SetText("edtTUVO", "2295");
        QTest::mouseClick(&fixture_->Button("btnCalcBytes"), Qt::LeftButton);
        // Compares the whole state at once, so that a field changed by mistake shows as well as
        // the two the calculation rewrites.
        QCOMPARE(fixture_->State(), (QStringList {"FF", "FF", "2295", "HEX"}));
    }

    // Builds six rows for each route. The name of the route is part of the row name, which keeps
    // the names distinct.
    void paste_data()
    {
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");

        // Cursor at the end in every case, so that a drop at the end of the text is the same.
        for (const TRoute route : kRoutes) {
            const char *name = RouteName(route);
            QTest::addRow("%s: takes what fits", name) << route << "edtA1" << false << ""
                                                       << "12345"
                                                       << "123";
            // The text already there counts: "9" leaves three of the four places, so "123" goes in
            // and "45" is dropped.
            QTest::addRow("%s: partly fits after text", name) << route << "edtTUVO" << false << "9"
                                                              << "12345"
                                                              << "9123";
            QTest::addRow("%s: full field takes nothing", name)
                << route << "edtA2" << false << "255"
                << "1"
                << "255";
            // In hex mode "248" is one over the limit, so there is no room at all. The room must
            // count as none and not as minus one, and the old text must not be trimmed to make
            // some.
            QTest::addRow("%s: over-limit field keeps its text", name)
                << route << "edtA1" << true << "248"
                << "F"
                << "248";
            // The four bytes are one character that QString stores as two UTF-16 units. With "12"
            // it makes three characters but four units: counting units would refuse it or split
            // the pair, counting characters takes it and drops the x.
            QTest::addRow("%s: a character outside the BMP is one character", name)
                << route << "edtA1" << false << "12" << QString::fromUtf8("\xF0\x9F\x98\x80x")
                << QString::fromUtf8("12\xF0\x9F\x98\x80");
            QTest::addRow("%s: fits whole", name) << route << "edtA2" << true << ""
                                                  << "6"
                                                  << "6";
        }
    }

    // Offers the text only after the edit is filled and focused, then pastes by the row's route. A
    // middle click needs a selection clipboard, and where there is none its rows are skipped, not
    // failed.
    void paste()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QFETCH(TRoute, route);
        QFETCH(QString, edit);
        QFETCH(bool, hex);
        QFETCH(QString, initial);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);

        if (hex)
            QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        TQtEdit &target = Focus(edit, initial, -1, 0);
        if (!Offer(route, clipboard))
            QSKIP("this platform has no selection clipboard");
        Paste(route, target);
        QCOMPARE(target.text(), expected);
        // A context menu left open would catch the input of later tests, so every route has to end
        // without a popup.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // A paste or drop ends at its first line break, as in a native single-line field; what is
    // left of it then meets the limit.
    void pasteFirstLine_data()
    {
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");

        // One field with its two expected results. In the short case the break does the cutting,
        // in the long case the limit does.
        struct TField
        {
            const char *edit;
            const char *shortLine; // the whole first line fits
            const char *longLine; // the first line is cut by the limit
        };
        const TField decimal[]
            = {{"edtA1", "1", "987"}, {"edtA2", "1", "987"}, {"edtTUVO", "1", "9876"}};
        // Only edtA1 and edtA2 have a smaller limit in hex mode, so "98765" leaves "98" there
        // while edtTUVO still takes "9876".
        const TField hex[] = {{"edtA1", "1", "98"}, {"edtA2", "1", "98"}, {"edtTUVO", "1", "9876"}};
        // CRLF is listed apart from CR and LF because it is two characters for one break, and
        // neither of them may remain in the field.
        const std::pair<const char *, const char *> breaks[]
            = {{"LF", "\n"}, {"CR", "\r"}, {"CRLF", "\r\n"}};
        for (const TRoute route : kRoutes) {
            for (const bool isHex : {false, true}) {
                for (const TField &field : isHex ? hex : decimal) {
                    for (const auto &[breakName, lineBreak] : breaks) {
                        const QString brk = QString::fromLatin1(lineBreak);
                        // The first line is shorter than the limit on purpose: "1", a break and
                        // "23" must give "1". Merely removing the break would give "123", which
                        // fits a decimal field and would go unnoticed by a test of the limit
                        // alone.
                        QTest::addRow("%s: %s %s, %s after one character", RouteName(route),
                                      field.edit, isHex ? "hex" : "dec", breakName)
                            << route << field.edit << isHex << QStringLiteral("1") + brk + "23"
                            << QString::fromLatin1(field.shortLine);
                        // Both cuts apply here: the break leaves "98765", then the limit leaves
                        // "987" in a decimal edtA1. The second break, after the 4, checks that the
                        // first one decides.
                        QTest::addRow("%s: %s %s, %s after a long line", RouteName(route),
                                      field.edit, isHex ? "hex" : "dec", breakName)
                            << route << field.edit << isHex
                            << QStringLiteral("98765") + brk + "4" + brk
                            << QString::fromLatin1(field.longLine);
                    }
                }
            }
            QTest::addRow("%s: a break first inserts nothing", RouteName(route))
                << route << "edtA2" << false << "\n123"
                << "";
            // The NUL is added as a QChar because a C string literal would end at it. "60" and
            // "12" together would fill the four places exactly, so it is the NUL and not the limit
            // that stops the text.
            QTest::addRow("%s: a NUL ends it as a break does", RouteName(route))
                << route << "edtTUVO" << false << QStringLiteral("60") + QChar(u'\0') + "12"
                << "60";
            QTest::addRow("%s: only the first of two lines", RouteName(route))
                << route << "edtTUVO" << false << "6\n01\r\n2"
                << "6";
        }
    }

    // Starts from an empty edit, so the expected text is just what was inserted, and the cursor
    // must stand right after it.
    void pasteFirstLine()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QFETCH(TRoute, route);
        QFETCH(QString, edit);
        QFETCH(bool, hex);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);

        if (hex)
            QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        TQtEdit &target = Focus(edit, "", -1, 0);
        if (!Offer(route, clipboard))
            QSKIP("this platform has no selection clipboard");
        Paste(route, target);
        QCOMPARE(target.text(), expected);
        QCOMPARE(target.cursorPosition(), expected.size());
    }

    // Pasted into the middle of a text and over a selection, the first line takes the place of
    // what was selected, and the text after it stays.
    void pasteFirstLineInPlace_data()
    {
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectLength");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");
        QTest::newRow("in the middle") << 1 << 0 << "9\r\n8"
                                       << "192" << 2;
        QTest::newRow("over a selection") << 0 << 1 << "77\n"
                                          << "772" << 2;
        // The first line is empty, yet the paste still replaces the selection: the 1 is deleted,
        // nothing takes its place and the cursor stays at 0.
        QTest::newRow("a break first deletes the selection") << 0 << 1 << "\r5"
                                                             << "2" << 0;
        // The cut at the break comes first and leaves "999". Two places are free, so "99" goes
        // between the 1 and the 2, and the cursor ends at 3, before the 2 that was kept.
        QTest::newRow("cut by the limit after the cut at the break") << 1 << 0 << "999\n"
                                                                     << "1992" << 3;
    }

    // Uses Ctrl+V alone, since the rows vary the position and the selection and not the route.
    void pasteFirstLineInPlace()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QFETCH(int, selectFrom);
        QFETCH(int, selectLength);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        TQtEdit &target = Focus("edtTUVO", "12", selectFrom, selectLength);
        // Focus selects nothing for a length of 0, so the cursor is placed here explicitly and
        // does not depend on what an empty selection does to it.
        if (selectLength == 0)
            target.setCursorPosition(selectFrom);
        QGuiApplication::clipboard()->setText(clipboard);
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target.text(), expected);
        QCOMPARE(target.cursorPosition(), cursor);
        // The next keystroke still meets the limit.
        Type("0000");
        // Four zeros are enough to fill the field from any row: "2" takes three of them, "192" and
        // "772" one each, and "1992" none.
        QCOMPARE(target.text().size(), std::max<qsizetype>(expected.size(), 4));
    }

    // The three selected characters count as free, because the paste removes them: all four places
    // are open and "9876" goes in. Counting them as occupied would let only one character through.
    void pasteReplacingASelection()
    {
        TUVO_REQUIRE_CLIPBOARD();
        TQtEdit &target = Focus("edtTUVO", "601", 0, 3);
        QGuiApplication::clipboard()->setText("987654");
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(target.text(), "9876");
        QCOMPARE(target.cursorPosition(), 4);
    }

    void pasteInTheMiddle()
    {
        TUVO_REQUIRE_CLIPBOARD();
        TQtEdit &target = Focus("edtTUVO", "12", -1, 0);
        target.setCursorPosition(1);
        QGuiApplication::clipboard()->setText("999");
        Press(Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(target.text(), "1992");
        QCOMPARE(target.cursorPosition(), 3);
    }

    // Undo and redo restore earlier text; they are no insertion the limit refuses, and the
    // limit still holds for the keystroke after them.
    void undoRestoresAndTheLimitStillHolds()
    {
        // Hex mode is on before anything is deleted, so the undo brings back a text of three
        // characters under a limit of 2. Treated as an insertion it would be refused or cut.
        QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        TQtEdit &a1 = Focus("edtA1", "248", -1, 0);
        Press(Qt::Key_Backspace);
        QCOMPARE(a1.text(), "24");
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(a1.text(), "248");
        Type("9");
        QCOMPARE(a1.text(), "248");
    }

    // A character typed under the decimal limit, undone and redone under the hex one.
    void redoRestoresAndTheLimitStillHolds()
    {
        TQtEdit &a1 = Focus("edtA1", "24", -1, 0);
        Type("8");
        QCOMPARE(a1.text(), "248");
        // The mode is switched with the keyboard here: two Tabs lead from edtA1 to the check box,
        // Space toggles it and two Backtabs lead back. The checks on the box and on the focus
        // catch a changed tab order before the undo keys go to the wrong widget.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Tab);
        Press(Qt::Key_Space);
        QVERIFY(fixture_->Hex().isChecked());
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), &a1);
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(a1.text(), "24");
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(a1.text(), "248");
        // Moves to the end and drops any selection, so that the 9 is an addition to "248". With
        // the text selected it would replace it, and the limit would not be tested.
        a1.end(false);
        Type("9");
        QCOMPARE(a1.text(), "248");
    }

    // An insertion that had to be cut is an undo step of its own, as one that fits is: undo
    // takes back that insertion alone, and redo makes it again.
    void undoAfterACutInsertion_data()
    {
        QTest::addColumn<TRoute>("route");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        for (const TRoute route : kRoutes) {
            const char *name = RouteName(route);
            QTest::addRow("%s: cut by the limit", name) << route << "edtA1"
                                                        << ""
                                                        << "98765"
                                                        << "987";
            QTest::addRow("%s: cut by the limit after typing", name) << route << "edtTUVO"
                                                                     << "1"
                                                                     << "98765"
                                                                     << "1987";
            QTest::addRow("%s: cut at a line break", name) << route << "edtA2"
                                                           << ""
                                                           << "12\n3"
                                                           << "12";
            // An input method's commit is typing: undo takes it back with the typing before.
            if (route != TRoute::InputMethod)
                QTest::addRow("%s: fits whole", name) << route << "edtA2"
                                                      << "1"
                                                      << "23"
                                                      << "123";
        }
    }

    // One undo has to land exactly on the typed text: an intermediate uncut text would show if the
    // cut were a step of its own, and an empty field if the insertion had merged with the typing.
    void undoAfterACutInsertion()
    {
        TUVO_REQUIRE_CLIPBOARD();
        QFETCH(TRoute, route);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        TQtEdit &target = Focus(edit, "", -1, 0);
        Type(typed);
        if (!Offer(route, clipboard))
            QSKIP("this platform has no selection clipboard");
        Paste(route, target);
        QCOMPARE(target.text(), expected);
        QCOMPARE(target.cursorPosition(), expected.size());
        Press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(target.text(), typed);
        Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(target.text(), expected);
    }

    // The menu's Undo is another way in than Ctrl+Z, so it gets the same check: "248" returns
    // whole under the hex limit and the 9 is still refused.
    void undoFromTheContextMenu()
    {
        QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        TQtEdit &a1 = Focus("edtA1", "248", -1, 0);
        Press(Qt::Key_Backspace);
        ChooseFromContextMenu(a1, QLineEdit::tr("&Undo"));
        QCOMPARE(a1.text(), "248");
        Type("9");
        QCOMPARE(a1.text(), "248");
    }

private: // NOLINT(readability-redundant-access-specifiers)
    // Prepares an edit for the keys that follow. The text is written by the program and so may
    // exceed the limit, which is how a row gets "248" in hex mode. A negative selectFrom puts the
    // cursor at the end with nothing selected; otherwise the cursor ends up after the selection.
    TQtEdit &Focus(const QString &edit, const QString &text, int selectFrom, int selectLength)
    {
        TQtEdit &target = fixture_->Edit(qPrintable(edit));
        fixture_->SetText(qPrintable(edit), text);
        // Press and Type are called without naming a widget, so the edit needs the focus before
        // any key is sent.
        target.setFocus(Qt::OtherFocusReason);
        if (selectFrom < 0) {
            target.end(false);
        } else {
            target.setSelection(selectFrom, selectLength);
        }
        return target;
    }

    // Opens the menu with a keyboard context event and picks the action whose text begins with the
    // given one. A check that fails here returns from this function only: the calling test is
    // marked as failed but runs on.
    static void ChooseFromContextMenu(TQtEdit &edit, const QString &action)
    {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, edit.rect().center(),
                                edit.mapToGlobal(edit.rect().center()));
        QApplication::sendEvent(&edit, &event);
        // QLineEdit pops its menu up without waiting for it to close, so sendEvent returns while
        // the menu is open and it can be found as the active popup.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        // Qt 6.4 names none of the menu's actions; its own translated texts identify them.
        QAction *chosen = nullptr;
        const QList<QAction *> actions = menu->actions();
        for (QAction *a : actions) {
            // Only the beginning is compared, as QLineEdit may append a tab and the shortcut to
            // the text.
            if (a->text().startsWith(action))
                chosen = a;
        }
        QVERIFY(chosen != nullptr);
        // A disabled entry could not be chosen, as Undo is with no history or Paste with an empty
        // clipboard. Checking it here names the cause before the key presses fail to reach it.
        QVERIFY(chosen->isEnabled());
        // Chosen with the keyboard, as a user does: from Qt 6.8 on, a click that QTest makes on
        // a popup menu no longer triggers the action under it (a real pointer's click does).
        for (qsizetype i = 0; i < actions.size() && menu->activeAction() != chosen; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        // The loop stops after as many presses as the menu has actions, so it cannot run for ever
        // if the highlight never reaches the entry. This check makes sure Return does not trigger
        // another one.
        QCOMPARE(menu->activeAction(), chosen);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    // Puts `text` where `route` pastes from: the selection clipboard for a middle click. False
    // where the platform has no selection clipboard.
    static bool Offer(TRoute route, const QString &text)
    {
        // Every other route reads the ordinary clipboard, including the drop and the input method:
        // Paste takes their text from there.
        if (route != TRoute::MiddleClick) {
            QGuiApplication::clipboard()->setText(text);
            return true;
        }
        if (!QGuiApplication::clipboard()->supportsSelection())
            return false;
        QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
        return true;
    }

    // Carries out one route on the target, which must already have the focus for the two key
    // routes, and relies on Offer having run with the same route.
    static void Paste(TRoute route, TQtEdit &target)
    {
        switch (route) {
        case TRoute::CtrlV:
            Press(Qt::Key_V, Qt::ControlModifier);
            break;
        case TRoute::ShiftInsert:
            Press(Qt::Key_Insert, Qt::ShiftModifier);
            break;
        case TRoute::ContextMenu:
            ChooseFromContextMenu(target, QLineEdit::tr("&Paste"));
            break;
        case TRoute::MiddleClick:
            // A middle click pastes where the pointer is and not where the cursor was, hence the
            // click beyond the text. The drop below needs the same point for the same reason.
            QTest::mouseClick(&target, Qt::MiddleButton, {}, EndOfText(target));
            break;
        case TRoute::Drop: {
            // The three events only point to this data, so it has to live until the drop has been
            // handled.
            QMimeData data;
            data.setText(QGuiApplication::clipboard()->text());
            const QPoint at = EndOfText(target);
            // Enter, move and drop are sent in the order of a real drag, all at the same point and
            // with the copy action, which asks for nothing to be removed at a source.
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &move);
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &drop);
            QVERIFY(drop.isAccepted());
            break;
        }
        case TRoute::InputMethod: {
            // A composed text committed by an input method.
            QInputMethodEvent commit;
            // A commit reaches the edit as an input method event, neither as key presses nor as a
            // paste, so it shows whether the limit holds there too.
            commit.setCommitString(QGuiApplication::clipboard()->text());
            QApplication::sendEvent(&target, &commit);
            break;
        }
        }
    }

    // A point 3 pixels inside the right edge at half height. The texts are short, so it lies
    // beyond them and Qt takes it as the position after the last character.
    static QPoint EndOfText(const TQtEdit &edit) { return {edit.width() - 3, edit.height() / 2}; }
};

// The moc output is included after this because the class with Q_OBJECT is defined in this source
// file and not in a header.
TUVO_WINDOW_TEST_MAIN(TestLimits)
#include "limits_test.moc"
