#pragma once

#include <QMessageBox>

namespace tuvo {

// The box that reports a conversion error: the stop icon, one OK button, the text shown as it
// is (a message quoting '<b>' must not turn bold), modal to the whole application.
class TErrorBox final : public QMessageBox
{
    Q_OBJECT

public:
    TErrorBox(QWidget *owner, const QString &caption, const QString &text);

    // What Ctrl+C puts on the clipboard, laid out as a standard Windows message box does.
    QString ClipboardText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString message_; // as given, without the mark that may be shown before it
};

// Shows the box and returns once it is closed, with the focus back in the owner's window.
void ShowErrorBox(QWidget &owner, const QString &caption, const QString &text);

} // namespace tuvo
