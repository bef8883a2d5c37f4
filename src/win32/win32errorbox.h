#pragma once

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// The box that reports a conversion error: modal to `owner` (disabled while it is open, its
// focus back afterwards), the stop icon, one OK button, the quoted field text isolated as the Qt
// layer shows it.
void ShowErrorBox(HWND owner, std::string_view caption, std::string_view text);

} // namespace tuvo::win32
