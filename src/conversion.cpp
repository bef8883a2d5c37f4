#include "conversion.h"

#include "hexdigits.h"

#include <array>
#include <charconv>

namespace tuvo {

namespace {

constexpr std::uint8_t kLastSingleByte = 247;
constexpr unsigned kTwoByteBase = 248;

[[noreturn]] void ThrowNotAnInteger(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    throw EConvertError(message);
}

} // namespace

std::uint16_t BytesToTUVO(std::uint8_t A1, std::uint8_t A2)
{
    if (A1 <= kLastSingleByte)
        return A1;
    return static_cast<std::uint16_t>((A1 - kTwoByteBase) * 256u + A2 + kTwoByteBase);
}

std::uint16_t TUVOToBytes(std::uint16_t value)
{
    if (value <= kLastSingleByte)
        return value;
    const unsigned d = value - kTwoByteBase;
    const auto a1 = static_cast<std::uint8_t>(kTwoByteBase + d / 256u);
    const auto a2 = static_cast<std::uint8_t>(d % 256u);
    return static_cast<std::uint16_t>(a1 | (unsigned {a2} << 8u));
}

std::int32_t HexToNumber(std::string_view text)
{
    // No branch per character: a byte that is no digit leaves its mark in `seen` (its value has
    // bits above the fourth) and the text is refused after the loop; what it did to `result` is
    // never returned.
    std::uint32_t result = 0;
    unsigned seen = 0;
    for (const char c : text) {
        const unsigned digit = HexDigitValue(c);
        seen |= digit;
        result = (result << 4u) | digit;
    }
    if (seen > kLargestHexDigit)
        throw EConvertError("No Hex-Number");
    return static_cast<std::int32_t>(result);
}

std::int32_t TextToNumber(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (i == n)
        ThrowNotAnInteger(text);

    if (hex) {
        std::uint32_t magnitude = 0;
        // Leading zeros are free; a ninth significant digit does not fit in 32 bits.
        for (; i < n; ++i) {
            const unsigned digit = HexDigitValue(text[i]);
            if (digit > kLargestHexDigit || (magnitude >> 28u) != 0)
                ThrowNotAnInteger(text);
            magnitude = (magnitude << 4u) | digit;
        }
        // The pattern is read as signed and then negated: "-$80000000" stays the minimum.
        return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
    }

    // 64 bits hold one more digit of any value still in range, so a single comparison per digit
    // finds the overflow; a division per digit cost more than the rest of the reading.
    const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
    std::uint64_t decimal = 0;
    for (; i < n; ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned {'0'};
        if (digit > 9u)
            ThrowNotAnInteger(text);
        decimal = decimal * 10u + digit;
        if (decimal > limit)
            ThrowNotAnInteger(text);
    }
    const auto pattern = static_cast<std::uint32_t>(decimal);
    return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
}

std::string NumberToText(std::int32_t number)
{
    std::array<char, 12> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), number);
    return {buffer.data(), result.ptr};
}

std::string NumberToHex(std::int32_t number, int digits)
{
    static constexpr std::array<char, 16> kDigits
        = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::array<char, 8> buffer {};
    auto pattern = static_cast<std::uint32_t>(number);
    std::size_t length = 0;
    do {
        buffer[buffer.size() - 1 - length] = kDigits[pattern & 0xFu];
        pattern >>= 4u;
        ++length;
    } while (pattern != 0);

    const std::size_t width = digits > 0 ? static_cast<std::size_t>(digits) : 0;
    std::string text(width > length ? width - length : 0, '0');
    text.append(buffer.data() + buffer.size() - length, length);
    return text;
}

} // namespace tuvo
