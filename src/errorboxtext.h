#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tuvo {

// The text of the box that reports an error: the message with "." appended unless it is empty
// or already ends in a character whose code is "." (46) or below.
std::string ErrorBoxText(std::string_view message);

// The field text a box's text quotes: what lies between its first and its last "'" (a quoted
// text may hold "'" itself; nothing after it does), as offset and length. Nothing when the text
// quotes nothing. A window layer shows it isolated, so that no direction mark or override in a
// pasted text reorders the message around it.
struct TQuoted
{
    std::size_t Start = 0;
    std::size_t Length = 0;
};
std::optional<TQuoted> QuotedText(std::string_view text);

} // namespace tuvo
