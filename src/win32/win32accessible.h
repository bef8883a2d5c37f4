#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tuvo::win32 {

// A control's description, what a button does where its caption ("= >") does not say it, as
// DescribedObject takes it.
std::wstring DescriptionText(std::string_view description);

// A described control's answer to WM_GETOBJECT: its MSAA object tells the description to screen
// readers. Windows has no other way for that which Wine offers too (dynamic annotation is a stub
// there), and everything else, the name and role first, stays the system's own. Nothing where
// the system's own answer stands: another object is asked for, or the libraries are missing.
std::optional<LRESULT> DescribedObject(HWND control, WPARAM wParam, LPARAM lParam,
                                       const std::wstring &description);

// The one tooltip control of a form, destroyed with it.
HWND CreateTooltip(HWND form);

// The tooltip control shows the description on hovering over the control.
void AddTip(HWND tooltip, HWND control, std::string_view description);

// Tells screen readers a text once, as a polite live region: the control takes the text and the
// system is told it changed. The first time, the control is marked as a live region through
// dynamic annotation (loading the accessibility libraries), which Windows' bridge to UI
// Automation reads; Wine has none, and there the event alone is raised.
void Announce(HWND liveRegion, std::string_view text, bool &marked);

} // namespace tuvo::win32
