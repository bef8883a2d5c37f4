#include "errorbox.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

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
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setWindowModality(Qt::ApplicationModal);
    setDefaultButton(QMessageBox::Ok);
}

QString TErrorBox::ClipboardText() const
{
    const QString line = QStringLiteral("---------------------------\r\n");
    const QString newline = QStringLiteral("\r\n");
    QString copied = line + windowTitle() + newline + line + text() + newline + line;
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

void ShowErrorBox(QWidget &owner, const QString &caption, const QString &text)
{
    TErrorBox box(&owner, caption, text);
    box.exec();
    // As a Windows box does for its owner; some platforms leave no window active otherwise.
    owner.activateWindow();
}

} // namespace tuvo
