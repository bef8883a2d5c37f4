#include "appcore.h"

#include "untMain.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tuvo {

namespace {

// value * numerator / denominator rounded to nearest, halves away from zero, in 64 bits so that
// the product cannot overflow; a result beyond int is held at its end. denominator > 0.
int MulDiv(int value, int numerator, int denominator)
{
    const std::int64_t product = std::int64_t {value} * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t quotient = (product >= 0 ? product + half : product - half) / denominator;
    return static_cast<int>(std::clamp<std::int64_t>(quotient, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

int ScaledFontHeight(int height, int pixelsPerInch)
{
    return MulDiv(height, pixelsPerInch, kDesignPixelsPerInch);
}

int ScaledToTextHeight(int value, int textHeight)
{
    return MulDiv(value, textHeight, kDesignTextHeight);
}

std::string ApplicationTitle(std::string_view executablePath)
{
    const auto slash = executablePath.find_last_of("/\\");
    std::string_view name
        = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));

    std::string title(name);
    // Only A..Z change, so that the bytes of a UTF-8 name stay whole.
    for (std::size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z')
            title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

} // namespace tuvo
