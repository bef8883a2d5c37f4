// HexToNumber either reads a text of hex digits or throws EConvertError("No Hex-Number"), and
// NumberToHex writes what it read as the text's last eight digits.

#include "conversion.h"
#include "oracle.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const bool readable = std::all_of(text.begin(), text.end(), fuzz::IsHexDigit);

    std::int32_t number = 0;
    try {
        number = tuvo::HexToNumber(text);
    } catch (const tuvo::EConvertError &e) {
        fuzz::Expect(e.Message() == "No Hex-Number", "message is No Hex-Number", text);
        fuzz::Expect(std::string_view(e.what()) == "No Hex-Number", "what() is the message", text);
        fuzz::Expect(!readable, "a text of hex digits is rejected", text);
        return 0;
    }
    fuzz::Expect(readable, "a text with a non-digit is accepted", text);

    // Older digits than the last eight are pushed out; fewer are padded with zeros.
    const std::string_view last = text.substr(text.size() > 8 ? text.size() - 8 : 0);
    std::string expected(8 - last.size(), '0');
    for (const char c : last)
        expected += fuzz::UpperCase(c);
    fuzz::Expect(tuvo::NumberToHex(number, 8) == expected, "writes back as its last 8 digits",
                 text);
    return 0;
}
