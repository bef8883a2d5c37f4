#pragma once

#include <array>
#include <cstdint>

namespace tuvo {

// The digit value of each byte: 0 to 15 for "0" to "9", "A" to "F" and "a" to "f", kNotAHexDigit
// for every other byte, those of 128 and above included. One lookup costs the same for every
// byte; tests by range cost a mispredicted branch wherever digits and letters mix.
inline constexpr std::uint8_t kNotAHexDigit = 0xFF;
inline constexpr std::uint8_t kLargestHexDigit = 15;
inline constexpr std::array<std::uint8_t, 256> kHexDigitValues = [] {
    std::array<std::uint8_t, 256> values {};
    values.fill(kNotAHexDigit);
    for (std::uint8_t i = 0; i < 10; ++i)
        values[std::size_t {'0'} + i] = i;
    for (std::uint8_t i = 0; i < 6; ++i) {
        values[std::size_t {'A'} + i] = static_cast<std::uint8_t>(10 + i);
        values[std::size_t {'a'} + i] = static_cast<std::uint8_t>(10 + i);
    }
    return values;
}();

constexpr unsigned HexDigitValue(char c)
{
    return kHexDigitValues[static_cast<unsigned char>(c)];
}

} // namespace tuvo
