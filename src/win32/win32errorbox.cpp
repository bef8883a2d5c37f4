/*
 * Shows an error through the system's own message box.
 */
#include "win32errorbox.h"

#include "errorboxtext.h"
#include "win32text.h"

namespace tuvo::win32 {

void ShowErrorBox(HWND owner, std::string_view caption, std::string_view text)
{
    // Both wide temporaries live until the call returns, when the box closes.
    MessageBoxW(owner, WideOf(IsolatedQuote(text)).c_str(), WideOf(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

} // namespace tuvo::win32
