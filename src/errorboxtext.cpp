/*
 * Finishes an error message with a period where needed and, separately, wraps its quoted part in
 * direction marks.
 */
#include "errorboxtext.h"

#include <cstddef>

namespace tuvo {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    // Unsigned, so UTF-8 bytes of 128 and above also get the period, as '?' (63) does; '!' (33)
    // does not.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

namespace {

// In UTF-8, spelled as bytes: the characters themselves would be invisible in the source.
constexpr char kFirstStrongIsolate[] = {'\xE2', '\x81', '\xA8'}; // U+2068
constexpr char kPopDirectionalIsolate[] = {'\xE2', '\x81', '\xA9'}; // U+2069

} // namespace

std::string IsolatedQuote(std::string_view text)
{
    const std::size_t open = text.find('\'');
    const std::size_t close = text.rfind('\'');
    // Both searches find a lone quote at the same index.
    if (open == std::string_view::npos || close == open)
        return std::string(text);
    std::string shown;
    shown.reserve(text.size() + 6);
    shown.append(text.substr(0, open + 1));
    shown.append(std::string_view(kFirstStrongIsolate, 3));
    shown.append(text.substr(open + 1, close - open - 1));
    shown.append(std::string_view(kPopDirectionalIsolate, 3));
    // The tail starts with the closing quote, so both marks sit inside the quotes.
    shown.append(text.substr(close));
    return shown;
}

} // namespace tuvo
