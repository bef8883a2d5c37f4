// TextToNumber either reads a text or throws EConvertError quoting it whole, and what it reads
// agrees with what NumberToText and NumberToHex write. The range is judged here on the digit
// strings, not by arithmetic, so that an overflow slip in the reader shows.

#include "conversion.h"
#include "oracle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct Reading
{
    bool readable = false;
    bool negative = false;
    bool hex = false;
    std::string digits; // significant digits, upper-case
};

Reading Read(std::string_view text)
{
    Reading reading;
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return reading;
    if (text[i] == '+' || text[i] == '-') {
        reading.negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    std::string_view digits = rest;
    if (rest.starts_with('$') || rest.starts_with('x') || rest.starts_with('X')) {
        reading.hex = true;
        digits = rest.substr(1);
    } else if (rest.starts_with("0x") || rest.starts_with("0X")) {
        reading.hex = true;
        digits = rest.substr(2);
    }
    if (digits.empty())
        return reading;
    for (const char c : digits) {
        if (!(reading.hex ? fuzz::IsHexDigit(c) : fuzz::IsDecimalDigit(c)))
            return reading;
    }
    reading.digits = fuzz::Significant(digits);
    if (reading.hex) {
        reading.readable = reading.digits.size() <= 8;
    } else {
        // Same length, so comparing the strings compares the numbers.
        const std::string_view limit = reading.negative ? "2147483648" : "2147483647";
        reading.readable = reading.digits.size() < limit.size()
            || (reading.digits.size() == limit.size() && reading.digits <= limit);
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const Reading expected = Read(text);

    std::int32_t number = 0;
    try {
        number = tuvo::TextToNumber(text);
    } catch (const tuvo::EConvertError &e) {
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        fuzz::Expect(e.Message() == message, "message quotes the whole text", text);
        fuzz::Expect(e.what() == fuzz::AsCString(message), "what() is the message", text);
        fuzz::Expect(!expected.readable, "a readable text is rejected", text);
        return 0;
    }
    fuzz::Expect(expected.readable, "an unreadable text is accepted", text);

    if (expected.hex) {
        // The sign negates the 32-bit pattern, so negating again gives the digits back.
        const auto pattern = static_cast<std::uint32_t>(number);
        const std::uint32_t magnitude = expected.negative ? 0u - pattern : pattern;
        fuzz::Expect(tuvo::NumberToHex(static_cast<std::int32_t>(magnitude), 1) == expected.digits,
                     "hex reading writes back as its digits", text);
    } else {
        const bool minus = expected.negative && expected.digits != "0";
        fuzz::Expect(tuvo::NumberToText(number) == (minus ? "-" : "") + expected.digits,
                     "decimal reading writes back as its digits", text);
    }
    return 0;
}
