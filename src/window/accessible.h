#pragma once

#include <QObject>
#include <QString>

class QWidget;

// What the program tells assistive technology beyond Qt's defaults: the form as a frame named by
// its caption, edits whose text attributes cover their whole text, and the results of a
// calculation, spoken without moving the focus.

namespace tuvo {

// Installs the program's accessible interfaces; a second call does nothing.
void InstallAccessibleFactory();

// Tells assistive technology a text once, as a polite announcement from its form: on Qt 6.8 and
// later as Qt's announcement event, before that as a notification that shows (the form reports
// it as its last child), which is what Orca 43 speaks of an application that has no focus on it.
class TAnnouncer final : public QObject
{
    Q_OBJECT

public:
    explicit TAnnouncer(QWidget &form);

    void Announce(const QString &text);
    // The text last announced.
    const QString &Text() const { return text_; }

signals:
    // After each announcement, with its text.
    void Announced(const QString &text);

private:
    QString text_;
};

} // namespace tuvo
