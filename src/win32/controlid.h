#pragma once

#include <cstddef>

namespace tuvo::win32 {

// Each control of the form's definition becomes a child window whose dialog item id is its
// row's index plus this base: tools that inspect the window find a control by name through the
// definition. The base keeps clear of IDOK and IDCANCEL, which the dialog manager sends for
// Enter and Esc.
inline constexpr int kFirstControlId = 100;

constexpr int ControlId(std::size_t row)
{
    return kFirstControlId + static_cast<int>(row);
}

// The form's window class is the form's class name from its definition; the application's
// hidden window, which carries the taskbar button, has this one.
inline constexpr char kApplicationClassName[] = "TUVOCalcApplication";

} // namespace tuvo::win32
