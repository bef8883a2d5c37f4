// The second baseline for the Windows start-up benchmark: the minimal window with the form's
// controls as the system draws them (the common controls' visual style, one shared font, at
// their stored places), and nothing else. What TUVOCalc.exe costs beyond this is its window
// layer's own work; what this costs beyond the minimal window is the controls'.
#include "untMain.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

namespace {

// The default procedure answers a close request by destroying the window; WM_DESTROY then posts
// the quit message that ends the loop in WinMain.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Converts in two calls, the first only to learn the length. The size is passed explicitly because
// a view need not end in a null, so no terminator is counted: a two-byte "é" gives length 1. For
// empty text both calls convert nothing and the result is empty.
std::wstring Wide(std::string_view text)
{
    const int length
        = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show)
{
    INITCOMMONCONTROLSEX controls {.dwSize = sizeof(INITCOMMONCONTROLSEX),
                                   .dwICC = ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    const tuvo::TFormDef &form = tuvo::FormDefinition();
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    // A system colour can stand in for a brush if 1 is added to its index, which keeps index 0
    // distinct from a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"TUVOMinimalControls";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // The stored size is that of the client area, so the frame is added around it. With borders of
    // 3, a client width of 300 becomes left -3 and right 303, an outer width of 306.
    RECT frame {0, 0, form.ClientWidth, form.ClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    // The style lacks WS_VISIBLE, so the window stays hidden until its controls are in place.
    HWND hwnd = CreateWindowExW(0, windowClass.lpszClassName, Wide(form.Caption).c_str(), style,
                                form.Left, form.Top, frame.right - frame.left,
                                frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr)
        return 1;
    HFONT font = CreateFontW(form.Font.Height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             static_cast<DWORD>(form.Font.Charset), OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             Wide(form.Font.Name).c_str());
    for (const tuvo::TControlDef &def : form.Controls) {
        const wchar_t *controlClass = nullptr;
        DWORD controlStyle = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (def.Class) {
        case tuvo::TControlClass::TLabel:
            controlClass = L"STATIC";
            // SS_NOPREFIX shows an ampersand as itself instead of underlining the next letter.
            controlStyle |= SS_LEFT | SS_NOPREFIX;
            break;
        case tuvo::TControlClass::TEdit:
            controlClass = L"EDIT";
            controlStyle |= ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case tuvo::TControlClass::TButton:
            controlClass = L"BUTTON";
            controlStyle |= BS_PUSHBUTTON | WS_TABSTOP;
            break;
        case tuvo::TControlClass::TCheckBox:
            controlClass = L"BUTTON";
            // The automatic style toggles its own check mark, so the parent needs no click
            // handler.
            controlStyle |= BS_AUTOCHECKBOX | WS_TABSTOP;
            break;
        case tuvo::TControlClass::TXPManifest:
            // This entry has no window; going on to the next one keeps the null class name from
            // reaching CreateWindowExW.
            continue;
        }
        HWND control
            = CreateWindowExW(exStyle, controlClass, Wide(def.Text).c_str(), controlStyle, def.Left,
                              def.Top, def.Width, def.Height, hwnd, nullptr, instance, nullptr);
        // Controls start with the system font and do not own the one they are given. No redraw is
        // asked for, as the parent is still hidden.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(hwnd, show);
    // Paints the window's pending area at once instead of waiting for the loop to reach WM_PAINT.
    UpdateWindow(hwnd);

    MSG message {};
    BOOL got = 0;
    // GetMessageW returns 0 for the quit message and -1 on an error, so a test for non-zero would
    // keep looping on failure.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Deleted only after the loop, because the controls draw with this font while they exist.
    DeleteObject(font);
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}
