#include "controls.h"

#include "fieldtext.h"
#include "limitvalidator.h"
#include "virtualkeys.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaMethod>

namespace tuvo {

namespace {

// Takes the action's connection to the edit's slot apart. Qt 6.4 made it with signature strings,
// later versions with member pointers; either kind is found.
bool Unbind(QAction &action, QLineEdit &edit, void (QLineEdit::*slot)(), const char *signature)
{
    if (QObject::disconnect(&action, &QAction::triggered, &edit, slot))
        return true;
    const QMetaObject &meta = QLineEdit::staticMetaObject;
    const int index = meta.indexOfSlot(signature);
    return index >= 0
        && QObject::disconnect(&action, QMetaMethod::fromSignal(&QAction::triggered), &edit,
                               meta.method(index));
}

// The modifiers held with a key, the key itself included when it is one: on Windows Shift is
// already down when its own key-down arrives, while X11 reports the state from before the key.
Qt::KeyboardModifiers HeldWith(const QKeyEvent &event)
{
    Qt::KeyboardModifiers held = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Shift:
        held |= Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        held |= Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        held |= Qt::AltModifier;
        break;
    default:
        break;
    }
    return held;
}

} // namespace

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shift.Include(TShiftStateItem::ssShift);
    if (modifiers.testFlag(Qt::AltModifier))
        shift.Include(TShiftStateItem::ssAlt);
    if (modifiers.testFlag(Qt::ControlModifier))
        shift.Include(TShiftStateItem::ssCtrl);
    return shift;
}

TQtEdit::TQtEdit(QWidget *parent)
    : QLineEdit(parent)
{
    limit_ = new TLimitValidator(*this);
    setValidator(limit_);
    // Whatever the field comes to hold, by any route, is the base the next insertion is
    // measured against.
    connect(this, &QLineEdit::textChanged, limit_, &TLimitValidator::SetAccepted);
}

std::string TQtEdit::Text() const
{
    return ToFieldText(text());
}

void TQtEdit::SetText(std::string_view text)
{
    // Text the program writes is never cut, and must validate as Acceptable.
    const QString value = FromFieldText(text);
    limit_->SetAccepted(value);
    setText(value);
}

void TQtEdit::SetMaxLength(int maxLength)
{
    limit_->SetLimit(maxLength);
}

int TQtEdit::MaxLength() const
{
    return limit_->Limit();
}

QRect TQtEdit::CharacterRect(int offset) const
{
    const QString all = text();
    if (offset < 0 || offset >= all.size())
        return {};
    // The cursor is drawn where it stands; a character's left edge lies as far from it as their
    // texts' advances differ.
    const QFontMetrics metrics(font());
    const QRect cursor = cursorRect();
    const int x = cursor.center().x() + metrics.horizontalAdvance(all.left(offset))
        - metrics.horizontalAdvance(all.left(cursorPosition()));
    return {mapToGlobal(QPoint(x, cursor.top())),
            QSize(metrics.horizontalAdvance(all.mid(offset, 1)), metrics.height())};
}

void TQtEdit::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab never get here: they move the focus first, as the dialog manager takes
    // them on Windows.
    if (const std::optional<TWord> code = VirtualKeyOf(*event); code && onKeyDown_) {
        TWord key = *code;
        onKeyDown_(key, ShiftStateOf(HeldWith(*event)));
        if (key == 0) { // a handler that clears the key keeps it from the edit, character and all
            event->accept();
            return;
        }
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        const TLimitValidator::TUnlimited unlimited(*limit_);
        QLineEdit::keyPressEvent(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool TQtEdit::event(QEvent *event)
{
    // Every insertion of the user's (keys, input methods, middle click, drop) arrives as an
    // event; one that had to be cut is made now, as an edit of its own. A drop from elsewhere is
    // an undo step of its own, as a paste is.
    if (event->type() == QEvent::Drop && static_cast<QDropEvent *>(event)->source() != this)
        TLimitValidator::EndUndoStep(*this);
    const bool handled = QLineEdit::event(event);
    if (limit_ != nullptr) // events come while the validator is being made
        limit_->Apply();
    return handled;
}

void TQtEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Entering by keyboard selects the whole text, even over a selection left from before;
    // a mouse click selects nothing.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectAll();
}

void TQtEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    // The menu's Undo and Redo must pass the limit as the keys do, and its Paste make a cut
    // insertion as they do. Qt 6.4 names none of the actions, so they are found by the slot
    // they are connected to.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (Unbind(*action, *this, &QLineEdit::undo, "undo()")) {
            connect(action, &QAction::triggered, this, [this] {
                const TLimitValidator::TUnlimited unlimited(*limit_);
                undo();
            });
        } else if (Unbind(*action, *this, &QLineEdit::redo, "redo()")) {
            connect(action, &QAction::triggered, this, [this] {
                const TLimitValidator::TUnlimited unlimited(*limit_);
                redo();
            });
        } else if (Unbind(*action, *this, &QLineEdit::paste, "paste()")) {
            connect(action, &QAction::triggered, this, [this] {
                paste();
                limit_->Apply();
            });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TQtEdit::changeEvent(QEvent *event)
{
    // A disabled field, as the whole window is while an error box is open, changes by nothing
    // but the program.
    if (event->type() == QEvent::EnabledChange)
        limit_->SetLocked(!isEnabled());
    QLineEdit::changeEvent(event);
}

TQtButton::TQtButton(QWidget *parent)
    : QPushButton(parent)
{
    setAutoDefault(true);
}

TQtCheckBox::TQtCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setTristate(false);
}

void TQtCheckBox::nextCheckState()
{
    // An accessibility "Press" clicks a moment later; if an error box has disabled the window
    // meanwhile, the click must not change a state whose handler cannot run.
    if (isEnabled())
        QCheckBox::nextCheckState();
}

} // namespace tuvo
