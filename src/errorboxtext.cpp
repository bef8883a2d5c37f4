#include "errorboxtext.h"

namespace tuvo {

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::optional<TQuoted> QuotedText(std::string_view text)
{
    const std::size_t open = text.find('\'');
    const std::size_t close = text.rfind('\'');
    if (open == std::string_view::npos || close == open)
        return std::nullopt;
    return TQuoted {.Start = open + 1, .Length = close - open - 1};
}

} // namespace tuvo
