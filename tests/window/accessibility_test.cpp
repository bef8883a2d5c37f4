// What assistive technology is told of the window, and what it can do with it, through the
// accessibility interfaces that Qt's AT-SPI bridge serves to screen readers.

#include "accessible.h"
#include "fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>

#include <utility>

using namespace tuvo;
using namespace tuvo::test;

namespace {

QAccessibleInterface &Accessible(QObject &object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&object);
    if (iface == nullptr)
        qFatal("%s has no accessible interface", qPrintable(object.objectName()));
    return *iface;
}

void DoAction(QObject &object, const QString &action)
{
    QAccessibleActionInterface *actions = Accessible(object).actionInterface();
    if (actions == nullptr)
        qFatal("%s has no actions", qPrintable(object.objectName()));
    actions->doAction(action);
}

// What the form's announcer told, taken since the last call.
class TAnnouncements
{
public:
    explicit TAnnouncements(QWidget &form)
        : announcer_(*form.findChild<TAnnouncer *>())
        , spy_(&announcer_, &TAnnouncer::Announced)
    { }

    bool Pending() const { return !spy_.isEmpty(); }

    QStringList Take()
    {
        QStringList said;
        for (const QList<QVariant> &call : std::as_const(spy_))
            said << call.front().toString();
        spy_.clear();
        return said;
    }

    // What a screen reader reads of it: where Qt cannot announce, a notification named by the
    // text.
    void ExpectReadable() const
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&announcer_);
        if (QT_VERSION >= QT_VERSION_CHECK(6, 8, 0))
            return;
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::Notification);
        QCOMPARE(iface->text(QAccessible::Name), announcer_.Text());
        QCOMPARE(iface->parent(), QAccessible::queryAccessibleInterface(announcer_.parent()));
        QCOMPARE(iface->parent()->indexOfChild(iface), iface->parent()->childCount() - 1);
    }

private:
    TAnnouncer &announcer_;
    QSignalSpy spy_;
};

} // namespace

class TestAccessibility : public TFormTest
{
    Q_OBJECT

    // "slots" means nothing to the compiler; the private section below is for moc's sake.
private slots:
    // A frame named by its caption, holding the controls, as a screen reader expects of a main
    // window; Qt reports a plain top-level widget as a filler.
    void frame()
    {
        QAccessibleInterface &frame = Accessible(fixture_->Form());
        QCOMPARE(frame.role(), QAccessible::Window);
        QCOMPARE(frame.text(QAccessible::Name), QStringLiteral("TUVO Calc"));
        QVERIFY(!frame.state().disabled);
        // The ten controls, and where Qt cannot announce, the notification that announces.
        const bool notifies = QT_VERSION < QT_VERSION_CHECK(6, 8, 0);
        QCOMPARE(frame.childCount(), notifies ? 11 : 10);
        if (notifies)
            QCOMPARE(frame.child(10)->role(), QAccessible::Notification);
        for (int i = 0; i < frame.childCount(); ++i)
            QCOMPARE(frame.child(i)->parent(), &frame);
        QCOMPARE(Accessible(fixture_->Edit("edtA1")).parent(), &frame);
    }

    void control_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("description");
        QTest::newRow("A1") << "edtA1" << QAccessible::EditableText << "A1"
                            << "";
        QTest::newRow("A2") << "edtA2" << QAccessible::EditableText << "A2"
                            << "";
        QTest::newRow("value") << "edtTUVO" << QAccessible::EditableText << "TUVO"
                               << "";
        QTest::newRow("HEX") << "chkbxHex" << QAccessible::CheckBox << "HEX"
                             << "Switches A1 and A2 between decimal and hexadecimal";
        QTest::newRow("= >") << "btnCalcTUVO" << QAccessible::Button << "= >"
                             << "Calculates the TUVO value from A1 and A2";
        QTest::newRow("< =") << "btnCalcBytes" << QAccessible::Button << "< ="
                             << "Calculates A1 and A2 from the TUVO value";
    }

    void control()
    {
        QFETCH(QString, name);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, announced);
        QFETCH(QString, description);
        QAccessibleInterface &control = Accessible(*fixture_->FocusName(qPrintable(name)));
        QCOMPARE(control.role(), role);
        QCOMPARE(control.text(QAccessible::Name), announced);
        QCOMPARE(control.text(QAccessible::Description), description);
        QVERIFY(!control.state().disabled);
    }

    // Each field is labelled by its label, and each label says which field it labels.
    void labelRelations_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("label");
        QTest::newRow("A1") << "edtA1"
                            << "Label1";
        QTest::newRow("A2") << "edtA2"
                            << "Label2";
        QTest::newRow("value") << "edtTUVO"
                               << "Label3";
    }

    void labelRelations()
    {
        QFETCH(QString, edit);
        QFETCH(QString, label);
        QAccessibleInterface &field = Accessible(*fixture_->FocusName(qPrintable(edit)));
        QAccessibleInterface &caption = Accessible(fixture_->Child<QLabel>(qPrintable(label)));
        const auto labelledBy = field.relations(QAccessible::Label);
        QCOMPARE(labelledBy.size(), 1);
        QCOMPARE(labelledBy.front().first, &caption);
        const auto labels = caption.relations(QAccessible::Labelled);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first, &field);
    }

    // Each field's text is one attribute run, whatever the offset: a screen reader speaks a
    // run's text as the field's value.
    void attributeRunIsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("248") << "248";
        QTest::newRow("abc") << "abc";
        QTest::newRow("one character") << "7";
    }

    void attributeRunIsTheWholeText()
    {
        QFETCH(QString, text);
        for (const char *name : {"edtA1", "edtTUVO"}) {
            fixture_->SetText(name, text);
            QAccessibleTextInterface *runs = Accessible(fixture_->Edit(name)).textInterface();
            QVERIFY(runs != nullptr);
            QCOMPARE(runs->characterCount(), text.size());
            for (int offset = 0; offset <= text.size(); ++offset) {
                int start = -1;
                int end = -1;
                runs->attributes(offset, &start, &end);
                QCOMPARE(std::pair(start, end), std::pair(0, static_cast<int>(text.size())));
            }
            QCOMPARE(runs->text(0, static_cast<int>(text.size())), text);
        }
    }

    // The text interface still does what Qt's does: selection, cursor, characters on screen.
    void textInterfaceOfAnEdit()
    {
        TQtEdit &edit = fixture_->Edit("edtTUVO");
        QAccessibleInterface &field = Accessible(edit);
        QAccessibleTextInterface *text = field.textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(field.text(QAccessible::Value), QStringLiteral("601"));
        text->setSelection(0, 1, 3);
        int start = -1;
        int end = -1;
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(1, 3));
        QCOMPARE(text->selectionCount(), 1);
        text->removeSelection(0);
        QCOMPARE(text->selectionCount(), 0);
        text->setCursorPosition(2);
        QCOMPARE(text->cursorPosition(), 2);
        const QRect first = text->characterRect(0);
        const QRect second = text->characterRect(1);
        QVERIFY(first.isValid());
        QCOMPARE(second.top(), first.top());
        QVERIFY(second.left() > first.left());
        QCOMPARE(text->offsetAtPoint(second.center()), 1);
        QVERIFY(!text->characterRect(3).isValid());
        QVERIFY(field.state().editable);
        QVERIFY(field.state().selectableText);
    }

    // A calculation tells its results once, in the fields' words, without moving the focus;
    // typing, switching HEX and errors tell nothing (an error box speaks for itself).
    void resultsAreAnnounced()
    {
        TAnnouncements announcements(fixture_->Form());
        TQtEdit &a1 = fixture_->Edit("edtA1");
        a1.setFocus(Qt::OtherFocusReason);
        a1.selectAll();
        Type(QStringLiteral("249"));
        Press(Qt::Key_Tab);
        Type(QStringLiteral("97"));
        QCOMPARE(announcements.Take(), QStringList());
        Press(Qt::Key_Return);
        QCOMPARE(announcements.Take(), QStringList {QStringLiteral("TUVO 601")});
        QCOMPARE(QApplication::focusWidget(), &fixture_->Edit("edtA2"));
        announcements.ExpectReadable();
        Press(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(announcements.Take(), QStringList {QStringLiteral("TUVO 601")});

        fixture_->SetText("edtTUVO", QStringLiteral("2295"));
        QTest::mouseClick(&fixture_->Button("btnCalcBytes"), Qt::LeftButton);
        QCOMPARE(announcements.Take(), QStringList {QStringLiteral("A1 255, A2 255")});
        QTest::mouseClick(&fixture_->Hex(), Qt::LeftButton);
        QCOMPARE(announcements.Take(), QStringList());
        DoAction(fixture_->Button("btnCalcBytes"), QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(announcements.Pending()); // the press clicks a moment later
        QCOMPARE(announcements.Take(), QStringList {QStringLiteral("A1 FF, A2 FF")});

        fixture_->SetText("edtA2", QStringLiteral("xyz"));
        TBoxWatcher watcher([](QMessageBox &) { });
        QTest::mouseClick(&fixture_->Button("btnCalcTUVO"), Qt::LeftButton);
        QTRY_COMPARE(watcher.Closed(), 1);
        QCOMPARE(announcements.Take(), QStringList());
    }

    // Presses asked for before the box appeared click a moment later, inside its loop: none
    // runs its handler, and the check box does not change.
    void latePressesDoNothing()
    {
        fixture_->SetText("edtA2", QStringLiteral("abc"));
        fixture_->SetText("edtTUVO", QStringLiteral("x")); // a late "< =" would fail too
        const QStringList before = fixture_->State();
        TQtButton &calcBytes = fixture_->Button("btnCalcBytes");
        TQtCheckBox &hex = fixture_->Hex();
        QSignalSpy lateBytes(&calcBytes, &QAbstractButton::clicked);
        QSignalSpy lateHex(&hex, &QAbstractButton::clicked);
        QStringList stateWhileOpen;
        TBoxWatcher watcher([&](QMessageBox &box) {
            QCOMPARE(box.text(), QStringLiteral("'\u2068abc\u2069' is not a valid integer value."));
            QTRY_COMPARE(lateBytes.size(), 1);
            QTRY_COMPARE(lateHex.size(), 1);
            stateWhileOpen = fixture_->State();
        });
        DoAction(fixture_->Button("btnCalcTUVO"), QAccessibleActionInterface::pressAction());
        DoAction(calcBytes, QAccessibleActionInterface::pressAction());
        DoAction(hex, QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(watcher.Closed(), 1);
        QCOMPARE(watcher.Shown(), 1);
        QCOMPARE(stateWhileOpen, before);
        QCOMPARE(fixture_->State(), before);
        QCOMPARE(fixture_->Edit("edtA1").MaxLength(), 3);
    }

    // While the box is open every control is disabled and refuses every action of assistive
    // technology; afterwards the focus and the selection are as they were.
    void nothingActsWhileTheBoxIsOpen()
    {
        fixture_->SetText("edtA2", QStringLiteral("abc"));
        TQtEdit &a1 = fixture_->Edit("edtA1");
        a1.setFocus(Qt::OtherFocusReason);
        a1.setSelection(3, -2); // "48", the cursor before it
        const QStringList before = fixture_->State();
        TQtButton &calcTUVO = fixture_->Button("btnCalcTUVO");
        TQtCheckBox &hex = fixture_->Hex();

        QStringList enabledWhileOpen;
        QStringList stateWhileOpen;
        TBoxWatcher watcher([&](QMessageBox &box) {
            QVERIFY(box.isEnabled());
            QCOMPARE(box.focusWidget(), box.button(QMessageBox::Ok));
            const QList<QWidget *> controls
                = fixture_->Form().findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget *control : controls) {
                if (!control->isWindow() && !Accessible(*control).state().disabled)
                    enabledWhileOpen << control->objectName();
            }
            if (!Accessible(fixture_->Form()).state().disabled)
                enabledWhileOpen << fixture_->Form().objectName();

            DoAction(calcTUVO, QAccessibleActionInterface::pressAction());
            DoAction(fixture_->Button("btnCalcBytes"), QAccessibleActionInterface::pressAction());
            DoAction(hex, QAccessibleActionInterface::pressAction());
            DoAction(hex, QAccessibleActionInterface::toggleAction());
            for (const char *name : {"edtA1", "edtA2", "edtTUVO"}) {
                QAccessibleInterface &edit = Accessible(fixture_->Edit(name));
                edit.setText(QAccessible::Value, QStringLiteral("97"));
                QAccessibleEditableTextInterface *text = edit.editableTextInterface();
                QVERIFY(text != nullptr);
                text->insertText(0, QStringLiteral("1"));
                text->replaceText(0, 1, QStringLiteral("2"));
                text->deleteText(0, 1);
            }
            // A press that was taken would hold its button down until it clicks.
            QVERIFY(!calcTUVO.isDown());
            QVERIFY(!fixture_->Button("btnCalcBytes").isDown());
            QVERIFY(!hex.isDown());
            stateWhileOpen = fixture_->State();
        });
        DoAction(calcTUVO, QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(watcher.Closed(), 1);

        QCOMPARE(watcher.Shown(), 1);
        QCOMPARE(enabledWhileOpen, QStringList());
        QCOMPARE(stateWhileOpen, before);
        QCOMPARE(fixture_->State(), before);
        QVERIFY(fixture_->Form().isEnabled());
        QVERIFY(!Accessible(calcTUVO).state().disabled);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(QTest::qWaitForWindowActive(&fixture_->Form(), kWindowSystemTimeoutMs));
        QCOMPARE(QApplication::focusWidget(), &a1);
        QCOMPARE(a1.selectedText(), QStringLiteral("48"));
        QCOMPARE(a1.cursorPosition(), 1);
        // And the fields take text from assistive technology again, as soon as the event loop
        // gets to it.
        Accessible(fixture_->Edit("edtA2")).setText(QAccessible::Value, QStringLiteral("97"));
        QTRY_COMPARE(fixture_->Edit("edtA2").text(), QStringLiteral("97"));
    }
};

TUVO_WINDOW_TEST_MAIN(TestAccessibility)
#include "accessibility_test.moc"
