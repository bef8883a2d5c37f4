#pragma once

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// Gives a control a description: what a button does, where its caption ("= >") does not say it.
// Its MSAA object tells it to screen readers: Windows has no other way for that which Wine
// offers too (dynamic annotation is a stub there), and everything else, the name and role
// first, stays the system's own. The tooltip control shows it on hovering.
void Describe(HWND control, std::string_view description, HWND tooltip);

// The one tooltip control of a form, destroyed with it.
HWND CreateTooltip(HWND form);

} // namespace tuvo::win32
