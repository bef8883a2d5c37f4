#pragma once

#include <windows.h>

#include <string_view>

namespace tuvo::win32 {

// Gives a control a description: what a button does, where its caption ("= >") does not say it.
// Its MSAA object tells it to screen readers: Windows has no other way for that which Wine
// offers too (dynamic annotation is a stub there), and everything else, the name and role
// first, stays the system's own.
void Describe(HWND control, std::string_view description);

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
