#pragma once

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// Gives a control's MSAA object a description: what a button does, where its caption ("= >")
// does not say it. Windows has no other way for that which Wine offers too (dynamic annotation
// is a stub there). Everything else, the name and role first, stays the system's own.
void Describe(HWND control, std::string_view description);

} // namespace tuvo::win32
