// Reads the state of a running TUVOCalc.exe through the Windows API, from another process in
// the same Wine prefix, and prints it as key=value lines. The end-to-end test drives the program
// with real X input and checks what this reports: steadier than the clipboard or screenshots.
//
//   probe dump                       every value, one per line
//   probe wait KEY VALUE SECONDS     until KEY has VALUE (exit 1 on timeout), then dump
//   probe restore                    what a click on the minimised taskbar button sends
//   probe close                      what the close button sends
//   probe texts CAPTION SECONDS      once a window whose caption starts so shows, the class and
//                                    text of each window inside it (an installer's, say)
//   probe answer TEXT BUTTON SECONDS once a window shows a button BUTTON (its & left out) and
//                                    some control whose text holds TEXT, prints its windows as
//                                    texts does and clicks that button (a message box's, say)
//   probe shows TEXT BUTTON SECONDS  the same without the click
//   probe fontheight HEIGHT          text height of the form's font at that height, here
//   probe clip TEXT                  puts TEXT on the clipboard, for a paste by the keyboard
#include "controlid.h"
#include "text_height.h"
#include "untMain.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using State = std::map<std::string, std::string>;

// WM_GETTEXT rather than GetWindowText, which gives only the caption of another process's
// window, not what an edit holds; wide, and written as UTF-8, as the program's texts are.
std::string Text(HWND hwnd)
{
    const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        SendMessageW(hwnd, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()))));
    std::string text;
    if (!wide.empty()) {
        const int size = static_cast<int>(wide.size());
        text.resize(static_cast<std::size_t>(
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr)));
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(),
                            static_cast<int>(text.size()), nullptr, nullptr);
    }
    std::string escaped;
    for (const char c : text) {
        if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::string ClassOf(HWND hwnd)
{
    char name[256] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

std::string Flag(bool value)
{
    return value ? "1" : "0";
}

HWND FindForm()
{
    const std::string className(tuvo::FormDefinition().ClassName);
    return FindWindowA(className.c_str(), nullptr);
}

// The first visible top-level window that `matches`, or nullptr.
template<typename Matches> HWND FindVisibleWindow(Matches matches)
{
    struct Search
    {
        Matches &matches;
        HWND found;
    } search {matches, nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto &search = *reinterpret_cast<Search *>(param);
            if (!IsWindowVisible(hwnd) || !search.matches(hwnd))
                return TRUE;
            search.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Calls `ready` every 50 ms until it returns true (then true) or the seconds are up (false).
template<typename Ready> bool Poll(double seconds, Ready ready)
{
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    while (!ready()) {
        if (GetTickCount64() >= end)
            return false;
        Sleep(50);
    }
    return true;
}

void AddBox(State &state, HWND form)
{
    HWND box = FindVisibleWindow([form](HWND hwnd) {
        return GetWindow(hwnd, GW_OWNER) == form && ClassOf(hwnd) == "#32770";
    });
    state["box.exists"] = Flag(box != nullptr);
    if (box == nullptr)
        return;
    state["box.caption"] = Text(box);
    std::string buttons;
    bool icon = false;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = ClassOf(child);
        const LONG_PTR style = GetWindowLongPtrA(child, GWL_STYLE);
        if (cls == "Button") {
            buttons += (buttons.empty() ? "" : ",") + Text(child);
        } else if (cls == "Static") {
            if ((style & SS_TYPEMASK) == SS_ICON)
                icon = SendMessageA(child, STM_GETICON, 0, 0) != 0;
            else if (!Text(child).empty())
                state["box.text"] = Text(child);
        }
    }
    state["box.buttons"] = buttons;
    state["box.icon"] = Flag(icon);
}

void AddRect(State &state, const std::string &prefix, HWND hwnd, HWND clientOf)
{
    RECT rect {};
    GetWindowRect(hwnd, &rect);
    state[prefix + ".screenx"] = std::to_string((rect.left + rect.right) / 2);
    state[prefix + ".screeny"] = std::to_string((rect.top + rect.bottom) / 2);
    MapWindowPoints(HWND_DESKTOP, clientOf, reinterpret_cast<POINT *>(&rect), 2);
    state[prefix + ".left"] = std::to_string(rect.left);
    state[prefix + ".top"] = std::to_string(rect.top);
    state[prefix + ".width"] = std::to_string(rect.right - rect.left);
    state[prefix + ".height"] = std::to_string(rect.bottom - rect.top);
}

State Dump()
{
    State state;
    HWND form = FindForm();
    state["form.exists"] = Flag(form != nullptr);
    HWND app = FindWindowA(tuvo::win32::kApplicationClassName, nullptr);
    state["app.exists"] = Flag(app != nullptr);
    if (app != nullptr) {
        state["app.title"] = Text(app);
        state["app.visible"] = Flag(IsWindowVisible(app));
        state["app.iconic"] = Flag(IsIconic(app));
    }
    if (form == nullptr)
        return state;

    const LONG_PTR style = GetWindowLongPtrA(form, GWL_STYLE);
    state["form.caption"] = Text(form);
    state["form.visible"] = Flag(IsWindowVisible(form));
    state["form.enabled"] = Flag(IsWindowEnabled(form));
    state["form.iconic"] = Flag(IsIconic(form));
    state["form.zoomed"] = Flag(IsZoomed(form));
    state["form.owner"] = Flag(GetWindow(form, GW_OWNER) == app && app != nullptr);
    state["form.sysmenu"] = Flag((style & WS_SYSMENU) != 0);
    state["form.minimizebox"] = Flag((style & WS_MINIMIZEBOX) != 0);
    state["form.maximizebox"] = Flag((style & WS_MAXIMIZEBOX) != 0);
    state["form.sizable"] = Flag((style & WS_THICKFRAME) != 0);
    RECT frame {};
    GetWindowRect(form, &frame);
    state["form.left"] = std::to_string(frame.left);
    state["form.top"] = std::to_string(frame.top);
    RECT client {};
    GetClientRect(form, &client);
    state["form.clientwidth"] = std::to_string(client.right);
    state["form.clientheight"] = std::to_string(client.bottom);

    GUITHREADINFO gui {};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &gui);
    state["form.active"] = Flag(gui.hwndActive == form);
    std::string focus = gui.hwndFocus == nullptr ? "none"
        : gui.hwndFocus == form                  ? "form"
                                                 : "other";

    const auto controls = tuvo::FormDefinition().Controls;
    for (std::size_t row = 0; row < controls.size(); ++row) {
        const tuvo::TControlDef &def = controls[row];
        const std::string name(def.Name);
        HWND control = GetDlgItem(form, tuvo::win32::ControlId(row));
        state[name + ".exists"] = Flag(control != nullptr);
        if (control == nullptr)
            continue;
        if (control == gui.hwndFocus)
            focus = name;
        const LONG_PTR controlStyle = GetWindowLongPtrA(control, GWL_STYLE);
        state[name + ".text"] = Text(control);
        state[name + ".visible"] = Flag(IsWindowVisible(control));
        state[name + ".tabstop"] = Flag((controlStyle & WS_TABSTOP) != 0);
        AddRect(state, name, control, form);
        switch (def.Class) {
        case tuvo::TControlClass::TEdit: {
            const auto selection = static_cast<DWORD>(SendMessageA(control, EM_GETSEL, 0, 0));
            state[name + ".selstart"] = std::to_string(LOWORD(selection));
            state[name + ".selend"] = std::to_string(HIWORD(selection));
            state[name + ".limit"] = std::to_string(SendMessageA(control, EM_GETLIMITTEXT, 0, 0));
            break;
        }
        case tuvo::TControlClass::TCheckBox:
            state[name + ".checked"] = std::to_string(SendMessageA(control, BM_GETCHECK, 0, 0));
            state[name + ".auto2state"] = Flag((controlStyle & BS_TYPEMASK) == BS_AUTOCHECKBOX);
            break;
        case tuvo::TControlClass::TButton:
            state[name + ".default"] = Flag((controlStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
            break;
        default:
            break;
        }
    }
    state["focus"] = focus;
    AddBox(state, form);
    return state;
}

void Print(const State &state)
{
    for (const auto &[key, value] : state)
        std::printf("%s=%s\n", key.c_str(), value.c_str());
    std::fflush(stdout);
}

int Wait(const std::string &key, const std::string &value, double seconds)
{
    State state;
    const bool reached = Poll(seconds, [&] {
        state = Dump();
        const auto it = state.find(key);
        return it != state.end() && it->second == value;
    });
    Print(state);
    if (!reached) {
        std::fprintf(stderr, "probe: %s never became '%s'\n", key.c_str(), value.c_str());
        return 1;
    }
    return 0;
}

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM /*param*/)
{
    std::printf("%s=%s\n", ClassOf(hwnd).c_str(), Text(hwnd).c_str());
    return TRUE;
}

int Texts(const std::string &caption, double seconds)
{
    HWND window = nullptr;
    const auto shown = [&] {
        window = FindVisibleWindow([&](HWND hwnd) { return Text(hwnd).starts_with(caption); });
        return window != nullptr;
    };
    if (!Poll(seconds, shown)) {
        std::fprintf(stderr, "probe: no window '%s'\n", caption.c_str());
        return 1;
    }
    EnumChildWindows(window, PrintChild, 0);
    std::fflush(stdout);
    return 0;
}

// The first visible window inside `window`, at any depth, that `matches`, or nullptr.
template<typename Matches> HWND FindVisibleChild(HWND window, Matches matches)
{
    struct Search
    {
        Matches &matches;
        HWND found;
    } search {matches, nullptr};
    EnumChildWindows(
        window,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto &search = *reinterpret_cast<Search *>(param);
            if (!IsWindowVisible(hwnd) || !search.matches(hwnd))
                return TRUE;
            search.found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string WithoutAccelerator(std::string text)
{
    std::erase(text, '&');
    return text;
}

int Answer(const std::string &text, const std::string &caption, double seconds, bool click)
{
    HWND window = nullptr;
    HWND button = nullptr;
    const auto isButton = [&caption](HWND hwnd) {
        return ClassOf(hwnd) == "Button" && IsWindowEnabled(hwnd)
            && WithoutAccelerator(Text(hwnd)) == caption;
    };
    const auto holdsText
        = [&text](HWND hwnd) { return Text(hwnd).find(text) != std::string::npos; };
    const auto shown = [&] {
        window = FindVisibleWindow([&](HWND hwnd) {
            button = FindVisibleChild(hwnd, isButton);
            return button != nullptr && FindVisibleChild(hwnd, holdsText) != nullptr;
        });
        return window != nullptr;
    };
    if (!Poll(seconds, shown)) {
        std::fprintf(stderr, "probe: no window with '%s' and a button '%s'\n", text.c_str(),
                     caption.c_str());
        return 1;
    }
    EnumChildWindows(window, PrintChild, 0);
    std::fflush(stdout);
    if (!click)
        return 0;
    PostMessageA(button, BM_CLICK, 0, 0);
    // Answered once the button is gone, hidden or renamed (the next page's).
    return Poll(seconds,
                [&] {
                    return !IsWindow(button) || !IsWindowVisible(button)
                        || WithoutAccelerator(Text(button)) != caption;
                })
        ? 0
        : 1;
}

int Clip(const std::string &text)
{
    if (!OpenClipboard(nullptr))
        return 1;
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (data != nullptr) {
        std::memcpy(GlobalLock(data), text.c_str(), text.size() + 1);
        GlobalUnlock(data);
        if (SetClipboardData(CF_TEXT, data) == nullptr)
            GlobalFree(data);
    }
    CloseClipboard();
    return data != nullptr ? 0 : 1;
}

int FontHeight(int height)
{
    HDC dc = GetDC(nullptr);
    std::printf("textheight=%d\ndpi=%d\n", tuvo::test::FormTextHeight(height),
                GetDeviceCaps(dc, LOGPIXELSY));
    ReleaseDC(nullptr, dc);
    return 0;
}

// Asks a control for its accessible object, as assistive technology does first; prints what the
// program answered (0: nothing).
int Ask(const std::string &name)
{
    HWND form = FindForm();
    const auto &controls = tuvo::FormDefinition().Controls;
    for (std::size_t row = 0; row < controls.size(); ++row) {
        if (form == nullptr || controls[row].Name != name)
            continue;
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(GetDlgItem(form, tuvo::win32::ControlId(row)), WM_GETOBJECT, 0,
                                static_cast<LPARAM>(OBJID_CLIENT), SMTO_ABORTIFHUNG, 10000, &result)
            == 0)
            return 1;
        std::printf("%llu\n", static_cast<unsigned long long>(result));
        return 0;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    SetProcessDPIAware(); // see the same pixels as the program, which is DPI aware
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "dump") {
        Print(Dump());
        return 0;
    }
    if (args.size() == 4 && args[0] == "wait")
        return Wait(args[1], args[2], std::atof(args[3].c_str()));
    if (args.size() == 1 && args[0] == "restore") {
        HWND app = FindWindowA(tuvo::win32::kApplicationClassName, nullptr);
        if (app == nullptr)
            return 1;
        PostMessageA(app, WM_SYSCOMMAND, SC_RESTORE, 0);
        return 0;
    }
    if (args.size() == 1 && args[0] == "close") {
        HWND form = FindForm();
        return form != nullptr && PostMessageA(form, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (args.size() == 3 && args[0] == "texts")
        return Texts(args[1], std::atof(args[2].c_str()));
    if (args.size() == 4 && (args[0] == "answer" || args[0] == "shows"))
        return Answer(args[1], args[2], std::atof(args[3].c_str()), args[0] == "answer");
    if (args.size() == 2 && args[0] == "clip")
        return Clip(args[1]);
    if (args.size() == 2 && args[0] == "fontheight")
        return FontHeight(std::atoi(args[1].c_str()));
    if (args.size() == 2 && args[0] == "ask")
        return Ask(args[1]);
    std::fprintf(stderr,
                 "usage: probe dump | wait KEY VALUE SECONDS | restore | close | texts CAPTION S | "
                 "answer|shows TEXT BUTTON S | fontheight H | clip T | ask CONTROL\n");
    return 2;
}
