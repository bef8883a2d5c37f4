#include "errorboxtext.h"

#include <cstddef>

namespace tuvo {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::string IsolatedQuote(std::string_view text)
{
    const std::size_t open = text.find('\'');
    const std::size_t close = text.rfind('\'');
    if (open == std::string_view::npos || close == open)
        return std::string(text);
    std::string shown;
    shown.reserve(text.size() + 6);
    shown.append(text.substr(0, open + 1));
    shown.append("\u2068"); // FIRST STRONG ISOLATE
    shown.append(text.substr(open + 1, close - open - 1));
    shown.append("\u2069"); // POP DIRECTIONAL ISOLATE
    shown.append(text.substr(close));
    return shown;
}

} // namespace tuvo
