#pragma once

#include "controls.h"
#include "frame.h"
#include "mainform.h"
#include "shutdown.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace tuvo::test {

// Offscreen unless QT_QPA_PLATFORM chooses another platform; call before QApplication exists.
void UseHeadlessDisplay();

// How long a wait for the window system (a window shown, made active) may take before it counts
// as a hang: on a loaded machine a window manager can take well over Qt's default 5 s to answer.
inline constexpr int kWindowSystemTimeoutMs = 20000;

// Waits until the window is active, as the window system makes a shown window active. A
// Wayland compositor activates a window where a seat has a keyboard to give it; one without
// (weston's headless backend) activates nothing, and Qt's own activation stands in for its.
bool WaitUntilActive(QWidget &window);

// Whether the display has a clipboard this program can set and read back. A Wayland compositor
// keeps one per seat, and weston's headless backend has none.
bool HasClipboard();

// Whether the window system lets a program place its own window: Wayland does not.
bool PlacesWindows();

// The controls in the order Tab visits them.
inline QStringList TabOrder()
{
    return {QStringLiteral("edtA1"),        QStringLiteral("edtA2"),
            QStringLiteral("chkbxHex"),     QStringLiteral("btnCalcTUVO"),
            QStringLiteral("btnCalcBytes"), QStringLiteral("edtTUVO")};
}

// frmMain as the program creates it, shown and active, for one test.
class TFormFixture
{
public:
    TFormFixture();

    TMainForm &Form() { return *form_; }
    TQtEdit &Edit(const char *name) const { return Child<TQtEdit>(name); }
    TQtButton &Button(const char *name) const { return Child<TQtButton>(name); }
    TQtCheckBox &Hex() const { return Child<TQtCheckBox>("chkbxHex"); }
    QWidget *FocusName(const char *name) const { return &Child<QWidget>(name); }

    // Writes a field as the program does (never cut by its limit).
    void SetText(const char *edit, const QString &text) const;

    // The three field texts and the HEX state, to show that something changed nothing.
    QStringList State() const;

    template<typename T> T &Child(const char *name) const
    {
        auto *child = form_->findChild<T *>(QString::fromLatin1(name));
        if (child == nullptr)
            qFatal("no control %s", name);
        return *child;
    }

private:
    std::unique_ptr<TMainForm> form_;
};

// Handles a modal box with a zero-delay callback scheduled before the event that opens it: the
// callback finds the active modal box, hands it to `inspect`, and closes it with Enter unless
// `inspect` did. `Opened()` is false if no box was open when it ran, or if Enter left it open.
class TBoxHandler
{
public:
    explicit TBoxHandler(std::function<void(QMessageBox &box)> inspect);
    // Runs the callback first if it is still pending (no box was opened).
    bool Opened() const;

private:
    std::shared_ptr<bool> opened_ = std::make_shared<bool>(false);
};

// Handles every message box shown while it lives, however late it opens (an accessibility
// "Press" clicks a moment after it is asked for): `inspect` runs from the box's own event loop
// once the box is shown, then the box is closed with Enter unless `inspect` did.
class TBoxWatcher final : public QObject
{
public:
    explicit TBoxWatcher(std::function<void(QMessageBox &box)> inspect);
    ~TBoxWatcher() override;
    TBoxWatcher(const TBoxWatcher &) = delete;
    TBoxWatcher &operator=(const TBoxWatcher &) = delete;

    int Shown() const { return *shown_; }
    int Closed() const { return *closed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void(QMessageBox &box)> inspect_;
    std::shared_ptr<int> shown_ = std::make_shared<int>(0);
    std::shared_ptr<int> closed_ = std::make_shared<int>(0);
};

// A test that leaves a modal window open fails instead of hanging: after a long grace period
// this closes every modal and popup window and marks the test failed. Nothing is timed by it.
class TWatchdog
{
public:
    TWatchdog();
    ~TWatchdog();
    TWatchdog(const TWatchdog &) = delete;
    TWatchdog &operator=(const TWatchdog &) = delete;
    bool Fired() const { return fired_; }

private:
    QTimer timer_;
    bool fired_ = false;
};

// A Qt Test class whose every test function gets frmMain afresh, and fails if it leaves a modal
// window or a menu open.
class TFormTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<TFormFixture> fixture_;

private slots:
    void init();
    void cleanup();

private: // NOLINT(readability-redundant-access-specifiers)
    std::unique_ptr<TWatchdog> watchdog_;
};

// Runs `callback` from the event loop as soon as it gets to it: inside a modal box's own loop if
// the event that comes next opens one.
void Soon(std::function<void()> callback);

// Presses keys in the focused widget, the way a user's keyboard delivers them.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Type(const QString &text);

} // namespace tuvo::test

#define TUVO_REQUIRE_CLIPBOARD()                                                                   \
    do {                                                                                           \
        if (!tuvo::test::HasClipboard())                                                           \
            QSKIP("the display has no clipboard (a Wayland compositor without a seat)");           \
    } while (false)

#define TUVO_WINDOW_TEST_MAIN(Suite)                                                               \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        tuvo::test::UseHeadlessDisplay();                                                          \
        tuvo::ChooseWindowFrame(); /* as the application object does */                            \
        QApplication app(argc, argv);                                                              \
        QApplication::setWindowIcon(tuvo::MainIcon()); /* as the application object does */        \
        Suite suite;                                                                               \
        const int failures = QTest::qExec(&suite, argc, argv);                                     \
        tuvo::LetDisplayReadersSettle();                                                           \
        return failures;                                                                           \
    }
