#include "fixture.h"

#include <QApplication>
#include <QInputDevice>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace tuvo::test {

void UseHeadlessDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {

bool OnWayland()
{
    return QGuiApplication::platformName() == QLatin1StringView("wayland");
}

// Hands Qt the activation of `window` the way a window system's platform plugin does when the
// compositor gives a window the keyboard. Qt 6.4 names the call handleWindowActivated; later
// versions name it handleFocusWindowChanged.
template<typename System> void DeliverActivation(QWindow *window)
{
    using Now = typename System::SynchronousDelivery;
    if constexpr (requires { System::template handleFocusWindowChanged<Now>(window); })
        System::template handleFocusWindowChanged<Now>(window, Qt::ActiveWindowFocusReason);
    else
        System::template handleWindowActivated<Now>(window, Qt::ActiveWindowFocusReason);
}

} // namespace

bool WaitUntilActive(QWidget &window)
{
    // On a loaded machine a window manager can take seconds to map a window, and a request to
    // activate it made before then can be lost: wait long, and ask again once it is shown.
    if (!QTest::qWaitForWindowExposed(&window, kWindowSystemTimeoutMs))
        return false;
    if (!OnWayland()) {
        if (QTest::qWaitForWindowActive(&window, kWindowSystemTimeoutMs / 4))
            return true;
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window, kWindowSystemTimeoutMs);
    }
    if (QApplication::activeWindow() != window.window())
        DeliverActivation<QWindowSystemInterface>(window.window()->windowHandle());
    return QApplication::activeWindow() == window.window();
}

bool HasClipboard()
{
    // Setting a clipboard there to find out would leak: Qt 6.4 drops what it is given.
    if (!OnWayland())
        return true;
    // Qt's own stand-in devices belong to a seat without a name.
    const QStringList seats = QInputDevice::seatNames();
    return std::any_of(seats.begin(), seats.end(),
                       [](const QString &seat) { return !seat.isEmpty(); });
}

bool PlacesWindows()
{
    return !OnWayland();
}

TFormFixture::TFormFixture()
    : form_(CreateMainForm())
{
    form_->show();
    form_->activateWindow();
    if (!WaitUntilActive(*form_))
        qFatal("the main form did not become active");
}

void TFormFixture::SetText(const char *edit, const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    Edit(edit).SetText(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

QStringList TFormFixture::State() const
{
    return {Edit("edtA1").text(), Edit("edtA2").text(), Edit("edtTUVO").text(),
            Hex().isChecked() ? QStringLiteral("HEX") : QStringLiteral("dec")};
}

namespace {

// Whether a window has been given an update request since this was made.
class TUpdateSeen final : public QObject
{
public:
    explicit TUpdateSeen(QWindow &window) { window.installEventFilter(this); }
    bool Seen() const { return seen_; }

protected:
    bool eventFilter(QObject * /*watched*/, QEvent *event) override
    {
        seen_ = seen_ || event->type() == QEvent::UpdateRequest;
        return false;
    }

private:
    bool seen_ = false;
};

// Waits until the compositor has answered the window's last frame. Qt 6.4's Wayland client can
// release a frame callback twice, and assert, when a window hides or goes while the answer to its
// frame is on its way: a box is closed, and the form goes, only once on the screen, as a user
// sees them. Qt delivers an update request only once the frame before it is answered; the second
// is for a frame the first may have painted.
void WaitForFrame(const QPointer<QWindow> &window)
{
    if (!OnWayland())
        return;
    // A window already hidden (closed with Alt+F4, say) paints no frame that could be answered.
    for (int round = 0; round < 2 && !window.isNull() && window->isExposed(); ++round) {
        const TUpdateSeen update(*window);
        window->requestUpdate();
        if (!QTest::qWaitFor([&update] { return update.Seen(); }, kWindowSystemTimeoutMs))
            return;
    }
}

// Closes a box that `inspect` left open with Enter through the window system, as typed, to
// whatever in the box has the keyboard. False if Enter did not close it.
bool CloseWithEnter(const QPointer<QMessageBox> &box)
{
    if (!box.isNull() && box->isVisible()) {
        WaitForFrame(box->windowHandle());
        if (!box.isNull() && box->isVisible())
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    }
    if (!box.isNull() && box->isVisible()) {
        qWarning("the box did not close on Enter");
        box->done(QMessageBox::Ok);
        return false;
    }
    return true;
}

} // namespace

TBoxHandler::TBoxHandler(std::function<void(QMessageBox &box)> inspect)
{
    Soon([opened = opened_, inspect = std::move(inspect)] {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box.isNull())
            return;
        inspect(*box);
        *opened = CloseWithEnter(box); // false, so the test fails, if Enter left it open
    });
}

bool TBoxHandler::Opened() const
{
    QCoreApplication::processEvents();
    return *opened_;
}

TBoxWatcher::TBoxWatcher(std::function<void(QMessageBox &box)> inspect)
    : inspect_(std::move(inspect))
{
    qApp->installEventFilter(this);
}

TBoxWatcher::~TBoxWatcher()
{
    qApp->removeEventFilter(this);
}

bool TBoxWatcher::eventFilter(QObject *watched, QEvent *event)
{
    auto *shownBox = qobject_cast<QMessageBox *>(watched);
    if (shownBox != nullptr && event->type() == QEvent::Show) {
        ++*shown_;
        // From the box's own loop, once showing it is done.
        Soon([box = QPointer<QMessageBox>(shownBox), inspect = inspect_, closed = closed_] {
            if (box.isNull())
                return;
            inspect(*box);
            if (CloseWithEnter(box))
                ++*closed;
        });
    }
    return false;
}

TWatchdog::TWatchdog()
{
    timer_.setSingleShot(true);
    timer_.setInterval(60'000);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        fired_ = true;
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer_.start();
}

TWatchdog::~TWatchdog() = default;

void TFormTest::init()
{
    watchdog_ = std::make_unique<TWatchdog>();
    fixture_ = std::make_unique<TFormFixture>();
}

void TFormTest::cleanup()
{
    // The form goes with its window: not while a frame's answer is on its way (WaitForFrame).
    if (fixture_ != nullptr)
        WaitForFrame(fixture_->Form().windowHandle());
    fixture_.reset();
    QVERIFY2(!watchdog_->Fired(), "a modal window or a menu was left open");
    watchdog_.reset();
}

void Soon(std::function<void()> callback)
{
    auto *timer = new QTimer(qApp);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, callback = std::move(callback)] {
        timer->deleteLater();
        callback();
    });
    timer->start(0);
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

void Type(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace tuvo::test
