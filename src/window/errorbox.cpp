#include "errorbox.h"

#include "errorboxtext.h"
#include "fieldtext.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tuvo {

namespace {

// A button's text as shown, without the "&" that marks a mnemonic ("&&" is a literal "&").
QString WithoutMnemonic(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

} // namespace

TErrorBox::TErrorBox(QWidget *owner, const QString &caption, const QString &text)
    : QMessageBox(QMessageBox::Critical, caption, QString(), QMessageBox::Ok, owner)
    , message_(text)
{
    setTextFormat(Qt::PlainText);
    // The quoted field text is shown as typed, but isolated (FIRST STRONG ISOLATE ... POP
    // DIRECTIONAL ISOLATE): an override, embedding or isolate that a paste opened inside the
    // quote then ends with it, and reorders nothing of the message around it.
    const QString shown = FromFieldText(IsolatedQuote(ToFieldText(text)));
    // A paragraph takes its direction from its first strong character, which may be a letter
    // of the quote: Qt's label looks into isolates for it. A Windows box reads left to right
    // unless asked otherwise; a left-to-right mark before such a text makes Qt's do so too.
    setText(text.isRightToLeft() ? QChar(0x200E) + shown : shown);
    setWindowModality(Qt::ApplicationModal);
    setDefaultButton(QMessageBox::Ok);
}

QString TErrorBox::ClipboardText() const
{
    const QString line = QStringLiteral("---------------------------\r\n");
    const QString newline = QStringLiteral("\r\n");
    QString copied = line + windowTitle() + newline + line + message_ + newline + line;
    const QList<QAbstractButton *> shown = buttons();
    for (const QAbstractButton *button : shown)
        copied += WithoutMnemonic(button->text()) + QStringLiteral("   ");
    copied += newline + line;
    return copied;
}

void TErrorBox::keyPressEvent(QKeyEvent *event)
{
    // Qt copies only on Windows; users of this box expect it everywhere.
    if (event->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setText(ClipboardText());
        event->accept();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

namespace {

// Where the owner's focus was, with an edit's selection and cursor: disabling a window takes the
// focus from it, and taking the focus from a QLineEdit deselects its text.
class TFocusKeeper
{
public:
    explicit TFocusKeeper(QWidget &owner)
        : focus_(owner.focusWidget())
    {
        if (const auto *edit = qobject_cast<const QLineEdit *>(focus_.data())) {
            cursor_ = edit->cursorPosition();
            start_ = edit->selectionStart();
            length_ = edit->selectionLength();
        }
    }

    void Restore() const
    {
        if (focus_.isNull())
            return;
        // Neither Tab nor a click: an edit keeps the selection set below as it is.
        focus_->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(focus_.data())) {
            if (start_ < 0) {
                edit->setCursorPosition(cursor_);
            } else if (cursor_ == start_) {
                edit->setSelection(start_ + length_, -length_); // the cursor at its start
            } else {
                edit->setSelection(start_, length_);
            }
        }
    }

private:
    QPointer<QWidget> focus_;
    int cursor_ = 0;
    int start_ = -1;
    int length_ = 0;
};

} // namespace

void ShowErrorBox(QWidget &owner, const QString &caption, const QString &text)
{
    const TFocusKeeper focus(owner);
    TErrorBox box(&owner, caption, text);
    // Modality blocks mouse and keys only. Disabled, every control of the window says so to
    // assistive technology and refuses its actions, as a Windows box's owner does. The box, a
    // child of the owner, is disabled with it and loses the focus on its OK button.
    owner.setEnabled(false);
    box.setEnabled(true);
    if (QPushButton *ok = box.defaultButton())
        ok->setFocus();
    box.exec();
    owner.setEnabled(true);
    focus.Restore();
    // As a Windows box does for its owner; some platforms leave no window active otherwise.
    owner.activateWindow();
}

} // namespace tuvo
