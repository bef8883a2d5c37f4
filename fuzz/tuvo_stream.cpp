// The streams of the tuvo command against a reference written the plain way: the input split at
// its separators, every token read by the calculator's own TextToNumber or HexToNumber, every
// value and pair by BytesToTUVO and TUVOToBytes. The streams read tokens in their own fast way
// and in blocks; what they write, and the message they stop with, must be the reference's, byte
// for byte, however the input is cut into pieces.
//
// The first input byte chooses the direction, the byte form and the size of the pieces the
// input arrives in; the rest is the input.

#include "conversion.h"
#include "oracle.h"
#include "stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using tuvo::ByteForm;

// Hands the input out at most piece_ bytes a read, so that tokens and byte pairs get cut at
// awkward places. Once the text is used up it returns 0, which the streams take as the end of the
// input.
class PieceSource final : public tuvo::ByteSource
{
public:
    PieceSource(std::string_view text, std::size_t piece)
        : text_(text)
        , piece_(piece)
    { }

    std::size_t Read(char *data, std::size_t size) override
    {
        // The piece is at least 1, so 0 comes out only when the text is empty or no bytes were
        // asked for; an early 0 would end the stream too soon.
        const std::size_t n = std::min({size, piece_, text_.size()});
        std::copy_n(text_.data(), n, data);
        text_.remove_prefix(n);
        return n;
    }

private:
    std::string_view text_;
    std::size_t piece_;
};

class StringSink final : public tuvo::ByteSink
{
public:
    void Write(const char *data, std::size_t size) override { text.append(data, size); }
    std::string text;
};

// What a run leaves behind: on failure, out still holds everything written before the error, as
// the streams flush before they throw.
struct Outcome
{
    std::string out;
    std::optional<std::string> error;
};

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r';
}

std::string Quote(std::string_view token)
{
    std::string quoted = "'";
    for (const char c : token.substr(0, tuvo::kMaxTokenLength)) {
        // Unsigned, so that bytes from 0x80 up are not negative where char is signed and so taken
        // for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            quoted += "\\x" + tuvo::NumberToHex(byte, 2);
        else
            quoted += c;
    }
    // A token of exactly kMaxTokenLength bytes is quoted whole; one byte more and it is cut and
    // marked.
    return quoted + (token.size() > tuvo::kMaxTokenLength ? "...'" : "'");
}

std::string Where(std::size_t line, std::size_t column)
{
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

// The decoding half of the reference: bytes in, values out.
struct Decoding
{
    ByteForm form;
    std::string out;
    std::size_t count = 0;
    std::optional<std::uint8_t> pending;
    // Counted from 1, as the message gives it.
    std::size_t pendingAt = 0;

    void Feed(std::uint8_t byte)
    {
        ++count;
        // The waiting byte is tested first, because a second byte may itself be 248 or more and
        // must not open a new form. With 249 waiting, 97 gives 601.
        if (pending) {
            out += tuvo::NumberToText(tuvo::BytesToTUVO(*pending, byte)) + '\n';
            pending.reset();
        } else if (byte >= 248) {
            pending = byte;
            pendingAt = count;
        } else {
            out += tuvo::NumberToText(byte) + '\n';
        }
    }

    std::optional<std::string> Finish() const
    {
        if (!pending)
            return std::nullopt;
        return "the input ends inside a two-byte form (byte " + std::to_string(pendingAt) + " is "
            + (form == ByteForm::Decimal ? tuvo::NumberToText(*pending)
                                         : tuvo::NumberToHex(*pending, 2))
            + ")";
    }
};

std::string EncodedLine(std::int32_t value, ByteForm form)
{
    // A1 is in the low byte and A2 in the high one: 601 gives 249 and 97. The caller has checked
    // the range, so the cast loses nothing.
    const std::uint16_t packed = tuvo::TUVOToBytes(static_cast<std::uint16_t>(value));
    const auto a1 = static_cast<std::int32_t>(packed & 0xFFu);
    const auto a2 = static_cast<std::int32_t>(packed >> 8u);
    const bool two = value >= 248;
    if (form == ByteForm::Binary) {
        std::string raw(1, static_cast<char>(a1));
        if (two)
            raw += static_cast<char>(a2);
        return raw;
    }
    if (form == ByteForm::Hex)
        return tuvo::NumberToHex(a1, 2) + (two ? " " + tuvo::NumberToHex(a2, 2) : "") + '\n';
    return tuvo::NumberToText(a1) + (two ? " " + tuvo::NumberToText(a2) : "") + '\n';
}

std::optional<std::int32_t> Integer(std::string_view token)
{
    // ReadInteger in the streams has the same limit ahead of the conversion, so an overlong token
    // fails on both sides, whatever its digits would give.
    if (token.size() > tuvo::kMaxTokenLength)
        return std::nullopt;
    try {
        return tuvo::TextToNumber(token);
    } catch (const tuvo::EConvertError &) {
        return std::nullopt;
    }
}

Outcome Reference(bool decode, ByteForm form, std::string_view input)
{
    Decoding decoding {form, {}, 0, std::nullopt, 0};
    if (decode && form == ByteForm::Binary) {
        // Raw bytes have no separators or lines, so every byte counts, blanks and line breaks too.
        for (const char c : input)
            decoding.Feed(static_cast<std::uint8_t>(c));
        return {decoding.out, decoding.Finish()};
    }

    std::string encoded;
    // Refers to whichever text this direction fills, so each early return below carries the output
    // made before the failure.
    std::string &out = decode ? decoding.out : encoded;
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t i = 0;
    while (i < input.size()) {
        if (IsSeparator(input[i])) {
            if (input[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < input.size() && !IsSeparator(input[end]))
            ++end;
        const std::string_view token = input.substr(i, end - i);
        const std::string where = Where(line, i - lineStart + 1);

        if (decode && form == ByteForm::Hex) {
            // Two digits at a time: "F9616" feeds F9 and 61, then fails on the "6" at column 5.
            for (std::size_t at = 0; at < token.size(); at += 2) {
                const std::string_view pair = token.substr(at, 2);
                const std::string here = Where(line, i + at - lineStart + 1);
                std::int32_t byte = 0;
                try {
                    byte = tuvo::HexToNumber(pair);
                } catch (const tuvo::EConvertError &) {
                    // Quotes the rest of the token from the bad pair on, not the pair alone.
                    return {out, here + Quote(token.substr(at)) + " is not a hex byte"};
                }
                // Tested after the conversion, so that a lone last character that is no hex digit
                // gets the message above. A token of one digit is a whole byte.
                if (pair.size() == 1 && at != 0)
                    return {out, here + Quote(pair) + " is half a hex byte"};
                decoding.Feed(static_cast<std::uint8_t>(byte));
            }
        } else {
            const std::optional<std::int32_t> number = Integer(token);
            if (!number)
                return {out, where + Quote(token) + " is not a valid integer value"};
            if (decode) {
                // Checked before the cast to a byte, which would turn 256 into 0.
                if (*number < 0 || *number > 255)
                    return {out, where + tuvo::NumberToText(*number) + " is not a byte (0 to 255)"};
                decoding.Feed(static_cast<std::uint8_t>(*number));
            } else {
                if (*number < 0 || *number > 2295)
                    return {out,
                            where + tuvo::NumberToText(*number)
                                + " has no one-or-two-byte form (values are 0 to 2295)"};
                encoded += EncodedLine(*number, form);
            }
        }
        // Stops on the separator without skipping it, so that the next pass sees a line break and
        // counts it.
        i = end;
    }
    // Only decoding can be left with half a pair when the input ends.
    if (decode)
        return {out, decoding.Finish()};
    return {out, std::nullopt};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned mode = data[0];
    const std::string_view input(reinterpret_cast<const char *>(data + 1), size - 1);
    const bool decode = (mode & 1u) != 0;
    // The form and the piece size share bits: a mode of 11 decodes, with form 2 and pieces of 2
    // bytes.
    const auto form = static_cast<ByteForm>((mode >> 1u) % 3u);
    // The small sizes split tokens and pairs across reads; the last equals the block the streams
    // ask for, so it leaves their reads uncut.
    static constexpr std::size_t kPieces[] = {1, 2, 3, 5, 16, 64 * 1024};
    const std::size_t piece = kPieces[(mode >> 3u) % std::size(kPieces)];

    const Outcome expected = Reference(decode, form, input);

    PieceSource source(input, piece);
    StringSink sink;
    std::optional<std::string> error;
    // Only EStreamError is an expected way to fail; any other exception leaves this function and
    // ends the run.
    try {
        if (decode)
            tuvo::DecodeStream(source, sink, form);
        else
            tuvo::EncodeStream(source, sink, form);
    } catch (const tuvo::EStreamError &e) {
        error = e.Message();
    }
    // Compared after a failure as well, since the lines before the bad token must have been
    // written.
    fuzz::Expect(sink.text == expected.out, "the stream writes what the reference writes", input);
    fuzz::Expect(error.has_value() == expected.error.has_value(),
                 "the stream fails where the reference fails", input);
    if (error)
        fuzz::Expect(*error == *expected.error, "the stream's message is the reference's", input);
    return 0;
}
