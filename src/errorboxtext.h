#pragma once

#include <string>
#include <string_view>

namespace tuvo {

// The text of the box that reports an error: the message with "." appended unless it is empty
// or already ends in a character whose code is "." (46) or below.
std::string ErrorBoxText(std::string_view message);

// The box's text as a window shows it: the field text it quotes (what lies between its first and
// its last "'"; a quoted text may hold "'" itself, nothing after it does) isolated between FIRST
// STRONG ISOLATE and POP DIRECTIONAL ISOLATE, so that no direction mark or override in a pasted
// text reorders the message around it. A text that quotes nothing is shown as it is.
std::string IsolatedQuote(std::string_view text);

} // namespace tuvo
