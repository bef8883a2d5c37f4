#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tuvo {

// Base of the errors the program reports to the user. The message is kept as a std::string as
// well, because what() stops at the first NUL byte and a pasted text may contain one.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string &message)
        : std::runtime_error(message)
        , message_(message)
    { }

    const std::string &Message() const noexcept { return message_; }

private:
    std::string message_;
};

// A field text that cannot be read as a number.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The one-or-two-byte form: A1 0..247 is the value itself; A1 248..255 with A2 gives
// (A1 - 248) * 256 + A2 + 248, i.e. 248..2295.
std::uint16_t BytesToTUVO(std::uint8_t A1, std::uint8_t A2);

// A1 in the low byte, A2 in the high byte. Values above 2295 are not refused; their A1 keeps only
// its low 8 bits.
std::uint16_t TUVOToBytes(std::uint16_t value);

// Hex digits only, either case, no sign or prefix; "" is 0; a ninth digit pushes out the oldest.
// Throws EConvertError("No Hex-Number").
std::int32_t HexToNumber(std::string_view text);

// Leading blanks, one optional sign, then decimal digits or "$", "x", "X", "0x", "0X" and hex
// digits; nothing after. Throws EConvertError("'<text>' is not a valid integer value").
std::int32_t TextToNumber(std::string_view text);

std::string NumberToText(std::int32_t number);

// Unsigned, upper-case, padded with zeros to at least `digits` digits, never cut.
std::string NumberToHex(std::int32_t number, int digits);

} // namespace tuvo
