#include "application.h"

#include "frame.h"
#include "mainform.h"
#include "shutdown.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tuvo {

namespace {

// Qt's messages while the application opens its display. Where that fails Qt prints a page of
// advice and aborts, leaving a core dump; the program says in one line what is missing instead
// and ends with 1. Where it succeeds, the messages held back go out as Qt would have sent them.
class TDisplayCheck
{
public:
    explicit TDisplayCheck(const char *programName)
    {
        const std::string path(programName);
        program_ = path.substr(path.find_last_of('/') + 1);
        active_ = this;
        previous_ = qInstallMessageHandler(&Hold);
    }
    TDisplayCheck(const TDisplayCheck &) = delete;
    TDisplayCheck &operator=(const TDisplayCheck &) = delete;
    ~TDisplayCheck() { Release(); }

    void Release()
    {
        if (active_ != this)
            return;
        qInstallMessageHandler(previous_);
        active_ = nullptr;
        // Qt hands back its default handler where none was installed, never nullptr.
        for (const THeld &held : held_) {
            const QMessageLogContext context(held.file, held.line, held.function, held.category);
            previous_(held.type, context, held.text);
        }
        held_.clear();
    }

private:
    struct THeld
    {
        QtMsgType type;
        // Qt's own static strings.
        const char *file;
        int line;
        const char *function;
        const char *category;
        QString text;
    };

    static void Hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        TDisplayCheck *check = active_;
        if (check == nullptr)
            return;
        if (type == QtFatalMsg)
            check->Fail();
        check->held_.push_back(
            {type, context.file, context.line, context.function, context.category, text});
    }

    static std::string Variable(const char *name)
    {
        const char *value = std::getenv(name);
        return value == nullptr || *value == '\0' ? std::string(name) + " not set"
                                                  : std::string(name) + "=" + value;
    }

    [[noreturn]] void Fail() const
    {
        std::fprintf(stderr, "%s: cannot open a display to show its window (tried %s, %s, %s)\n",
                     program_.c_str(), Variable("DISPLAY").c_str(),
                     Variable("WAYLAND_DISPLAY").c_str(), Variable("QT_QPA_PLATFORM").c_str());
        std::fflush(stderr);
        // Nothing is open yet that needs closing, and Qt's half-made application must not be
        // torn down.
        std::_Exit(1);
    }

    static inline TDisplayCheck *active_ = nullptr;
    std::string program_;
    QtMessageHandler previous_ = nullptr;
    std::vector<THeld> held_;
};

} // namespace

struct TApplication::TImpl
{
    explicit TImpl(char *programName)
        : argv {programName, nullptr}
        , displayCheck(programName)
        , app(argc, argv.data())
    {
        displayCheck.Release();
    }
    TImpl(const TImpl &) = delete;
    TImpl &operator=(const TImpl &) = delete;
    ~TImpl()
    {
        mainForm.reset();
        LetDisplayReadersSettle();
    }

    // Before the QApplication, which opens the display and with it picks the frame.
    struct TFrameChoice
    {
        TFrameChoice() { ChooseWindowFrame(); }
    } frameChoice;
    // QApplication sees the program's name only: the program takes no command line, so none
    // of Qt's own options (-platform, -style, -reverse, ...) applies either.
    int argc = 1;
    std::array<char *, 2> argv;
    TDisplayCheck displayCheck;
    QApplication app;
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
