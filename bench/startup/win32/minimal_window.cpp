// The baseline for the Windows start-up benchmark: one window at the form's place, size and
// caption, drawn by the system alone, with the program's manifest and resources. What
// TUVOCalc.exe costs beyond this is what its window layer adds.
#include "untMain.h"

#include <windows.h>

#include <string>

namespace {

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/, int show)
{
    const tuvo::TFormDef &form = tuvo::FormDefinition();
    WNDCLASSEXA windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "TUVOMinimalWindow";
    if (RegisterClassExA(&windowClass) == 0)
        return 1;

    const DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame {0, 0, form.ClientWidth, form.ClientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const std::string caption(form.Caption);
    HWND hwnd = CreateWindowExA(0, windowClass.lpszClassName, caption.c_str(), style, form.Left,
                                form.Top, frame.right - frame.left, frame.bottom - frame.top,
                                nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr)
        return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);

    MSG message {};
    BOOL got = 0;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}
