#pragma once

#include <string>
#include <string_view>

// The one crossing between the form's field texts (UTF-8, as on the Qt layer) and the window
// system's (UTF-16): every control and box takes and gives its text through the wide-character
// calls and these two. What cannot be read (a malformed UTF-8 sequence, a lone surrogate)
// becomes U+FFFD. Lengths are explicit, so a NUL crosses like any character.

namespace tuvo::win32 {

std::wstring WideOf(std::string_view text);
std::string FieldTextOf(std::wstring_view text);

} // namespace tuvo::win32
