#include "application.h"

#include "mainform.h"

#include <QApplication>

#include <array>

namespace tuvo {

struct TApplication::TImpl
{
    explicit TImpl(char *programName)
        : argv {programName, nullptr}
        , app(argc, argv.data())
    { }

    // QApplication sees the program's name only: the program takes no command line, so none
    // of Qt's own options (-platform, -style, -reverse, ...) applies either.
    int argc = 1;
    std::array<char *, 2> argv;
    QApplication app;
    // Declared after the QApplication, so destroyed before it.
    std::unique_ptr<TMainForm> mainForm;
};

namespace {

char *ProgramName(int argc, char **argv)
{
    static char fallback[] = "TUVOCalc";
    return argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : fallback;
}

} // namespace

TApplication::TApplication(int argc, char **argv)
    : impl_(std::make_unique<TImpl>(ProgramName(argc, argv)))
{ }

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // No title and no display name: Qt would append a display name to every window caption.
    // The form, having no icon of its own, shows the application's.
    QApplication::setWindowIcon(MainIcon());
    // Wayland joins a window to its desktop entry (menu item, icon) by this name; X11 does it by
    // the window class, which is the executable's name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TUVO_APP_ID));
}

void TApplication::CreateForm()
{
    if (!impl_->mainForm)
        impl_->mainForm = CreateMainForm();
}

int TApplication::Run()
{
    if (!impl_->mainForm)
        return 0;
    // Launch requests (maximised, minimised) are a Windows start-up convention with no
    // counterpart here: the window opens normally, where the window manager puts it.
    impl_->mainForm->show();
    // As showing a window activates it on Windows; without a window manager nothing else would.
    impl_->mainForm->activateWindow();
    // Closing the window (close button, Alt+F4, window menu) ends the loop with 0.
    return QApplication::exec();
}

} // namespace tuvo
