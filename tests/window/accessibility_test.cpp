// What assistive technology is told of the window, and what it can do with it, through the
// accessibility interfaces that Qt's AT-SPI bridge serves to screen readers.

#include "fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QSignalSpy>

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
        QCOMPARE(frame.childCount(), 10);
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
        QVERIFY(QTest::qWaitForWindowActive(&fixture_->Form()));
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
