#pragma once

#include "conversion.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The stream side of the encoding, for the `tuvo` command: values and bytes read as tokens or
// raw bytes, converted with the conversion core, written one value (or one value's bytes) a
// line. Standard library only; the caller brings the input and the output.

namespace tuvo {

// How bytes are written: decimal integers, hexadecimal (two digits out, pairs of digits in) or
// raw. Values are decimal in every form.
enum class ByteForm { Decimal, Hex, Binary };

// Input that cannot be converted. The message names the token and, in a stream, where it starts;
// everything before that token has been written when it is thrown.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `data`; 0 only at the end of the input.
    virtual std::size_t Read(char *data, std::size_t size) = 0;
};

class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void Write(const char *data, std::size_t size) = 0;
};

// Tokens longer than this are refused without being read: no valid one is, short of a run of
// leading zeros. It bounds the memory a stream needs.
inline constexpr std::size_t kMaxTokenLength = 256;

// Bytes from `in` (tokens, or raw with ByteForm::Binary) to one value a line.
void DecodeStream(ByteSource &in, ByteSink &sink, ByteForm form);
// Values from `in` (tokens) to their bytes, as text lines or raw with ByteForm::Binary.
void EncodeStream(ByteSource &in, ByteSink &sink, ByteForm form);

// The same for the operands of the command line: each is one token, read whole, and an error
// names the token alone. ByteForm::Binary is not an input form of DecodeTokens.
void DecodeTokens(std::span<const std::string_view> tokens, ByteSink &sink, ByteForm form);
void EncodeTokens(std::span<const std::string_view> tokens, ByteSink &sink, ByteForm form);

} // namespace tuvo
