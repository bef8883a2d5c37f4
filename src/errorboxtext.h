#pragma once

#include <string>
#include <string_view>

namespace tuvo {

// The text of the box that reports an error: the message with "." appended unless it is empty
// or already ends in a character whose code is "." (46) or below.
std::string ErrorBoxText(std::string_view message);

} // namespace tuvo
