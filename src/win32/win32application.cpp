// The application object on Win32. The application has a window of its own, of no size and never
// seen, that owns the form: it carries the taskbar button with the application's title, the
// caption of its error boxes, and its icon, and minimising the form minimises it. A form owned
// by another window has no taskbar button of its own.
#include "application.h"

#include "applicationtitle.h"
#include "controlid.h"
#include "untMain.h"
#include "win32errorbox.h"
#include "win32form.h"
#include "win32libraries.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace tuvo {

namespace {

// Posted to the application window to hand its activation on once it is complete.
constexpr UINT kActivateForm = WM_APP + 1;

std::string ExecutablePath()
{
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length
            = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

struct TApplication::TImpl
{
    ~TImpl()
    {
        // The application window is left to the system, which destroys a thread's windows as
        // its process ends: destroying it here cost the close a round trip to the window system
        // (under Wine, waiting for the window manager to withdraw it) for nothing anyone sees.
        // It no longer reaches this object.
        if (hwnd != nullptr)
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        // So are the form's windows, hidden when it was closed; the form object they call stays
        // with them, since a message may still reach them until the process ends.
        static_cast<void>(mainForm.release());
        win32::EndAccessibility(); // the apartment a screen reader's first request opened
    }

    void ShowError(const std::string &text) const
    {
        // Owned by the form, so the form is disabled while the box is open and gets its focus
        // back afterwards.
        win32::ShowErrorBox(mainForm ? mainForm->Handle() : hwnd, title, text);
    }

    void RestoreForm() const
    {
        if (!mainForm)
            return;
        if (!mainForm->Shown())
            mainForm->Show(SW_SHOWNORMAL);
        else if (!IsWindowVisible(mainForm->Handle()))
            ShowWindow(mainForm->Handle(), SW_SHOW);
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance = nullptr;
    std::string title;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    HWND hwnd = nullptr;
    std::unique_ptr<win32::TWinForm> mainForm;
};

LRESULT CALLBACK TApplication::TImpl::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                 LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA *>(lParam)->lpCreateParams));
    }
    const auto *self = reinterpret_cast<const TImpl *>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self == nullptr || !self->mainForm)
        return DefWindowProcA(hwnd, message, wParam, lParam);

    switch (message) {
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_RESTORE: {
            // The system shows the form again if minimising hid it; if the program was
            // started minimised, the form is shown here for the first time.
            const LRESULT result = DefWindowProcA(hwnd, message, wParam, lParam);
            self->RestoreForm();
            PostMessageA(hwnd, kActivateForm, 0, 0);
            return result;
        }
        case SC_CLOSE:
            PostMessageA(self->mainForm->Handle(), WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
        }
        break;
    case WM_CLOSE:
        PostMessageA(self->mainForm->Handle(), WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        // A click on the taskbar button activates this window, which cannot take keys: pass
        // the activation on to the form, or to the message box it has open.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd))
            PostMessageA(hwnd, kActivateForm, 0, 0);
        return 0;
    case kActivateForm: {
        HWND popup = GetLastActivePopup(hwnd);
        if (popup == hwnd)
            popup = self->mainForm->Handle();
        if (GetActiveWindow() == hwnd && IsWindowVisible(popup) && IsWindowEnabled(popup))
            SetActiveWindow(popup);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

TApplication::TApplication(int /*argc*/, char ** /*argv*/)
    : impl_(std::make_unique<TImpl>())
{ }

TApplication::~TApplication() = default;

void TApplication::Initialize()
{
    // Loads version 6 of the common controls, which the manifest asks for.
    INITCOMMONCONTROLSEX controls {.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                   .dwICC = ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    TImpl &app = *impl_;
    app.instance = GetModuleHandleA(nullptr);
    app.title = ApplicationTitle(ExecutablePath());
    app.bigIcon = static_cast<HICON>(LoadImageA(app.instance, "MAINICON", IMAGE_ICON,
                                                GetSystemMetrics(SM_CXICON),
                                                GetSystemMetrics(SM_CYICON), LR_SHARED));
    app.smallIcon = static_cast<HICON>(LoadImageA(app.instance, "MAINICON", IMAGE_ICON,
                                                  GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_SHARED));

    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TImpl::WindowProc;
    windowClass.hInstance = app.instance;
    // The class's icons are the window's: the taskbar, Alt+Tab and the window manager take them
    // where a window has none of its own. Setting them again on the window (WM_SETICON) only
    // had the window system convert both icons once more, before the first paint.
    windowClass.hIcon = app.bigIcon;
    windowClass.hIconSm = app.smallIcon;
    windowClass.lpszClassName = win32::kApplicationClassName;
    if (RegisterClassExA(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw std::runtime_error("cannot register the application's window class");

    // No size, so it is never seen; a caption and a system menu give the taskbar button its
    // text and its menu.
    app.hwnd
        = CreateWindowExA(0, win32::kApplicationClassName, app.title.c_str(),
                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                          GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0,
                          0, nullptr, nullptr, app.instance, &app);
    if (app.hwnd == nullptr)
        throw std::runtime_error("cannot create the application's window");
}

void TApplication::CreateForm()
{
    TImpl &app = *impl_;
    if (app.mainForm)
        return; // there is one form
    TImpl *self = &app;
    app.mainForm = std::make_unique<win32::TWinForm>(
        FormDefinition(), app.hwnd, app.bigIcon, app.smallIcon,
        win32::TWinForm::TCallbacks {
            .ShowError = [self](const std::string &text) { self->ShowError(text); },
            .Minimize = [self] { ShowWindow(self->hwnd, SW_MINIMIZE); },
            .Closed = [] { PostQuitMessage(0); },
        });
}

int TApplication::Run()
{
    TImpl &app = *impl_;
    if (!app.mainForm)
        return 0;

    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    const int request
        = (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;

    // The taskbar button appears with the application window. SetWindowPos rather than
    // ShowWindow: the first ShowWindow of a process may take the launch request for itself.
    SetWindowPos(app.hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (request == SW_SHOWMINNOACTIVE)
        ShowWindow(app.hwnd, SW_SHOWMINNOACTIVE); // the form appears when it is restored
    else
        app.mainForm->Show(request == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);

    MSG message {};
    BOOL got = 0;
    // Wide-character messages, so that a typed character reaches the edits whole, not through
    // the ANSI code page.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        HWND form = app.mainForm->Handle();
        if (form != nullptr && IsDialogMessageW(form, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}

} // namespace tuvo
