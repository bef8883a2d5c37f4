#include "stream.h"

#include "hexdigits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// On x86-64 the text streams also have a loop built for AVX2 and BMI, taken where the processor
// has them; every other processor runs the same loop built for the baseline.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(TUVO_BASELINE_ONLY)
#define TUVO_AVX2_LOOP 1
#include <immintrin.h>
#endif

namespace tuvo {

namespace {

// Kept out of the loops that call them, as they run once a block or once a stream: the loop
// built for AVX2 inlines every call it can.
#if defined(__GNUC__)
#define TUVO_OUT_OF_LOOP [[gnu::noinline]]
#else
#define TUVO_OUT_OF_LOOP
#endif

// Every value that has a one-or-two-byte form: 0 to 2295.
constexpr std::size_t kValueCount = 2296;
constexpr std::int32_t kLargestValue = kValueCount - 1;
constexpr std::int32_t kLargestByte = 255;

// Blocks of this size are read and written: few system calls, and small enough to stay in the
// cache and keep the memory a stream needs small.
constexpr std::size_t kBlockSize = std::size_t {64} * 1024;

// Lines, or one value's raw bytes, each copied as 8 bytes at once and then counted by its size.
// Text and sizes apart: the tables a loop uses stay small enough for the first-level cache.
template<std::size_t N> struct Lines
{
    std::array<std::uint64_t, N> text {};
    std::array<std::uint8_t, N> size {};

    void Set(std::size_t i, const std::string &line)
    {
        std::memcpy(&text[i], line.data(), line.size());
        size[i] = static_cast<std::uint8_t>(line.size());
    }
    char *Put(char *cursor, std::size_t i) const
    {
        std::memcpy(cursor, &text[i], sizeof text[i]);
        return cursor + size[i];
    }
};
// The longest line: "255 255\n".
constexpr std::size_t kLongestLine = 8;
// The bytes of text input classified at once: one bit of a 64-bit mask each.
constexpr std::size_t kChunk = 64;
// The most lines a chunk gives: one for each token a separator in it ends.
constexpr std::size_t kChunkLines = kChunk / 2;

// The bytes that open a two-byte form: 248 to 255.
constexpr unsigned kFirstOpening = 248;
constexpr std::size_t kTwoByteForms = std::size_t {256 - kFirstOpening} * 256;

// Raw decoding's lines of one byte: the text in the low bytes, its size in the top one, or
// kOpens alone for a byte that opens a two-byte form.
constexpr unsigned kSizeShift = 56;
constexpr unsigned kOpensShift = 63; // the sign bit: tested without a constant to load
constexpr std::uint64_t kOpens = std::uint64_t {1} << kOpensShift;

// Every line the streams write, made once by the conversion core, so that the loops over the
// input only look up.
struct Tables
{
    Lines<kValueCount> values; // "601\n"
    std::array<Lines<kValueCount>, 3> forms; // by ByteForm: "249 97\n", "F9 61\n", raw
    Lines<256> lonely; // the value of A1 alone; size 0 where an A2 follows
    std::array<bool, 256> opensTwoByteForm {}; // does an A2 follow this A1?
    // Raw decoding's line for each byte alone, at most "247\n": the text and its size, or
    // kOpens, in one load.
    std::array<std::uint64_t, 256> rawLines {};
    // The value of A1 A2 for an A1 that opens a two-byte form, by (A1 - 248) << 8 | A2.
    std::array<std::uint16_t, kTwoByteForms> twoByteValues {};
};

const Tables &GetTables()
{
    static const Tables tables = [] {
        Tables t;
        for (std::size_t value = 0; value < kValueCount; ++value) {
            const auto number = static_cast<std::int32_t>(value);
            t.values.Set(value, NumberToText(number) + '\n');
            const std::uint16_t packed = TUVOToBytes(static_cast<std::uint16_t>(value));
            const unsigned a1 = packed & 0xFFu;
            const unsigned a2 = packed >> 8u;
            const bool two = BytesToTUVO(static_cast<std::uint8_t>(a1), 0)
                != BytesToTUVO(static_cast<std::uint8_t>(a1), 1);
            std::string decimal = NumberToText(static_cast<std::int32_t>(a1));
            std::string hex = NumberToHex(static_cast<std::int32_t>(a1), 2);
            std::string raw(1, static_cast<char>(a1));
            if (two) {
                decimal += ' ' + NumberToText(static_cast<std::int32_t>(a2));
                hex += ' ' + NumberToHex(static_cast<std::int32_t>(a2), 2);
                raw += static_cast<char>(a2);
            }
            t.forms[static_cast<std::size_t>(ByteForm::Decimal)].Set(value, decimal + '\n');
            t.forms[static_cast<std::size_t>(ByteForm::Hex)].Set(value, hex + '\n');
            t.forms[static_cast<std::size_t>(ByteForm::Binary)].Set(value, raw);
        }
        for (unsigned a1 = 0; a1 < 256; ++a1) {
            const auto byte = static_cast<std::uint8_t>(a1);
            t.opensTwoByteForm[a1] = BytesToTUVO(byte, 0) != BytesToTUVO(byte, 1);
            const std::uint16_t value = BytesToTUVO(byte, 0);
            t.lonely.text[a1] = t.values.text[value];
            t.lonely.size[a1] = t.opensTwoByteForm[a1] ? 0 : t.values.size[value];
            t.rawLines[a1] = t.opensTwoByteForm[a1]
                ? kOpens
                : t.lonely.text[a1] | std::uint64_t {t.lonely.size[a1]} << kSizeShift;
        }
        for (std::size_t i = 0; i < kTwoByteForms; ++i) {
            t.twoByteValues[i] = BytesToTUVO(static_cast<std::uint8_t>(kFirstOpening + (i >> 8u)),
                                             static_cast<std::uint8_t>(i & 0xFFu));
        }
        return t;
    }();
    return tables;
}

// The separators between tokens: blanks, tabs, commas and line breaks (a CR of CRLF too).
constexpr std::array<bool, 256> kSeparators = [] {
    std::array<bool, 256> separators {};
    for (const unsigned char c : {' ', '\t', ',', '\n', '\r'})
        separators[c] = true;
    return separators;
}();

constexpr bool IsSeparator(char c)
{
    return kSeparators[static_cast<unsigned char>(c)];
}

// The bytes at `p` as a number, the first in the lowest bits.
template<class Word> Word LittleEndian(const char *p)
{
    Word word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // Said outright: a compiler does not always see the loop below as one load.
        std::memcpy(&word, p, sizeof word);
        return word;
    }
    for (std::size_t i = 0; i < sizeof(Word); ++i)
        word |= static_cast<Word>(static_cast<Word>(static_cast<unsigned char>(p[i])) << (8u * i));
    return word;
}

// A token as a message quotes it: control characters as \xNN, so that a message cannot move a
// terminal's cursor, and a token too long to read cut short.
TUVO_OUT_OF_LOOP std::string Quote(std::string_view token)
{
    static constexpr std::array<char, 16> kDigits
        = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    const bool cut = token.size() > kMaxTokenLength;
    std::string quoted = "'";
    for (const char c : token.substr(0, kMaxTokenLength)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20u || byte == 0x7Fu) {
            quoted += "\\x";
            quoted += kDigits[byte >> 4u];
            quoted += kDigits[byte & 0xFu];
        } else {
            quoted += c;
        }
    }
    quoted += cut ? "...'" : "'";
    return quoted;
}

class Output
{
public:
    explicit Output(ByteSink &sink)
        : sink_(sink)
        , buffer_(kBlockSize + kChunkLines * kLongestLine)
        , cursor_(buffer_.data())
    { }

    // The loops keep the cursor in a local of their own: every byte written through a char
    // pointer could change a member, so the compiler would load members again after each.
    // Up to kChunkLines lines of up to kLongestLine bytes may be put at a cursor not beyond
    // Limit().
    char *Cursor() const { return cursor_; }
    const char *Limit() const { return buffer_.data() + kBlockSize; }
    void Advance(char *cursor) { cursor_ = cursor; }

    // The cursor a line may be put at.
    TUVO_OUT_OF_LOOP char *Ensure(char *cursor)
    {
        if (cursor <= Limit())
            return cursor;
        cursor_ = cursor;
        Flush();
        return cursor_;
    }

    TUVO_OUT_OF_LOOP void Flush()
    {
        if (cursor_ != buffer_.data())
            sink_.Write(buffer_.data(), static_cast<std::size_t>(cursor_ - buffer_.data()));
        cursor_ = buffer_.data();
    }

    [[noreturn]] TUVO_OUT_OF_LOOP void Fail(char *cursor, const std::string &message)
    {
        cursor_ = cursor;
        Flush();
        throw EStreamError(message);
    }

private:
    ByteSink &sink_;
    std::vector<char> buffer_;
    char *cursor_;
};

// The line breaks in [from, to): a count over every block of text input, where a generic count
// would widen each comparison to a 64-bit sum.
inline std::uint64_t CountLineBreaks(const char *from, const char *to)
{
    std::uint64_t count = 0;
#if defined(__SSE2__)
    // 16 bytes at a time into byte counters, added up before any could pass 255.
    constexpr std::ptrdiff_t kRun = std::ptrdiff_t {255} * 16;
    while (to - from >= 16) {
        const char *const stop = from + std::min(kRun, (to - from) & ~std::ptrdiff_t {15});
        __m128i counters = _mm_setzero_si128();
        for (; from != stop; from += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums))
            + static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
#endif
    return count + static_cast<std::uint64_t>(std::count(from, to, '\n'));
}

// The input of a text stream, a block at a time. A token is complete when a separator follows
// it; at the end of the input a blank is appended so that the last one is too. Two NULs after
// the data stop every loop that looks ahead. Lines are counted only when a message needs one,
// and in each block as it is left behind, so that no loop counts them as it goes.
// The bytes a loop may read after the end of the data: the first two are NULs.
constexpr std::size_t kLookAhead = 8;

class TextInput
{
public:
    explicit TextInput(ByteSource &source)
        : source_(source)
        , buffer_(kMaxTokenLength + kBlockSize + 1 + kLookAhead)
    { }

    const char *End() const { return end_; }
    bool AtEnd() const { return atEnd_; }

    // Refill, with `end` moved to the new end of the data.
    const char *Refill(const char *from, const char *&end)
    {
        const char *const moved = Refill(from);
        end = end_;
        return moved;
    }

    // Keeps the data from `from` on, moved to the start, and reads a block after it; returns
    // where `from` is now.
    TUVO_OUT_OF_LOOP const char *Refill(const char *from)
    {
        char *const data = buffer_.data();
        lines_ += CountLineBreaks(data, from);
        const std::uint64_t lineStart = LineStart(from);
        if (lineStart != 0)
            lineStart_ = lineStart;
        const auto kept = static_cast<std::size_t>(end_ - from);
        std::memmove(data, from, kept);
        base_ += static_cast<std::uint64_t>(from - data);
        const std::size_t read = source_.Read(data + kept, kBlockSize);
        end_ = data + kept + read;
        if (read == 0) {
            *end_++ = ' ';
            atEnd_ = true;
        }
        end_[0] = '\0';
        end_[1] = '\0';
        return data;
    }

    // "line 2, column 5: " for a place in the block.
    TUVO_OUT_OF_LOOP std::string Where(const char *p) const
    {
        const std::uint64_t line = lines_ + CountLineBreaks(buffer_.data(), p);
        const std::uint64_t lineStart = LineStart(p);
        const std::uint64_t column = Offset(p) - (lineStart != 0 ? lineStart : lineStart_) + 1;
        return "line " + std::to_string(line + 1) + ", column " + std::to_string(column) + ": ";
    }

private:
    std::uint64_t Offset(const char *p) const
    {
        return base_ + static_cast<std::uint64_t>(p - buffer_.data());
    }

    // Where the line after the last line break in the block before `p` starts; 0 for none.
    std::uint64_t LineStart(const char *p) const
    {
        for (const char *q = p; q != buffer_.data(); --q) {
            if (q[-1] == '\n')
                return Offset(q);
        }
        return 0;
    }

    ByteSource &source_;
    std::vector<char> buffer_;
    char *end_ = buffer_.data();
    bool atEnd_ = false;
    std::uint64_t base_ = 0; // the offset in the input of buffer_[0]
    std::uint64_t lines_ = 0; // line breaks before buffer_[0]
    std::uint64_t lineStart_ = 0; // the offset where the line of buffer_[0] starts
};

// The failure of the token at `start`: where it is, then what is wrong with it.
[[noreturn]] TUVO_OUT_OF_LOOP void FailAt(Output &out, char *cursor, const TextInput &in,
                                          const char *start, const std::string &what)
{
    out.Fail(cursor, in.Where(start) + what);
}

// The plain decimal digits at the start of `p`, up to four, that a separator could end; 0 if
// there are more or none. Eight bytes are tested at once: the length of a token varies from one
// to the next, and a loop over its digits would mispredict its end every time.
inline unsigned PlainDigits(const char *p)
{
    const auto word = LittleEndian<std::uint64_t>(p);
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0u;
    constexpr std::uint64_t kDigitHigh = 0x3030303030303030u;
    constexpr std::uint64_t kSix = 0x0606060606060606u;
    // Non-zero in every byte that is not "0" to "9": its high nibble is not 3, or its low one
    // is above 9. A carry out of a byte of 0xFA or more only reaches bytes after a non-digit.
    const std::uint64_t other
        = ((word & kHighNibbles) ^ kDigitHigh) | (((word + kSix) & kHighNibbles) ^ kDigitHigh);
    const unsigned count = other == 0 ? 8u : static_cast<unsigned>(std::countr_zero(other)) / 8u;
    return count <= 4 ? count : 0;
}

// The value of the `digits` (1 to 4) plain decimal digits at `p`.
inline unsigned PlainValue(const char *p, unsigned digits)
{
    // The digits at the top, most significant first in the lowest byte: then two multiplications
    // join them, in pairs and then the pairs (no sum carries into the next pair).
    const std::uint32_t word = (LittleEndian<std::uint32_t>(p) & 0x0F0F0F0Fu)
        << (8u * (4u - digits));
    const std::uint32_t pairs = ((word * 0x0A01u) >> 8u) & 0x00FF00FFu;
    return (pairs * 0x00640001u) >> 16u;
}

// The index of the lowest set bit of a mask known not to be 0: std::countr_zero must give 64
// for 0, which costs a test and a branch on every token where the processor lacks an
// instruction that does so.
inline unsigned LowestBit(std::uint64_t nonZero)
{
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(nonZero));
#else
    return static_cast<unsigned>(std::countr_zero(nonZero));
#endif
}

// The kChunk bytes at `p` as two masks, a bit each, the first byte's lowest: the separators,
// and the bytes that are neither a separator nor a decimal digit.
struct ChunkMasks
{
    std::uint64_t separators = 0;
    std::uint64_t others = 0;
};

inline ChunkMasks ClassifyChunk(const char *p)
{
    ChunkMasks masks;
#if defined(__SSE2__)
    for (std::size_t i = 0; i < kChunk; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        __m128i any = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '));
        any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
        any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')));
        any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
        any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
        // A digit less "0" is 0 to 9, and unsigned saturation leaves those alone.
        const __m128i digit = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(digit, _mm_set1_epi8(9)), digit);
        const auto separators = static_cast<std::uint16_t>(_mm_movemask_epi8(any));
        const auto digits = static_cast<std::uint16_t>(_mm_movemask_epi8(isDigit));
        masks.separators |= std::uint64_t {separators} << i;
        masks.others |= std::uint64_t {static_cast<std::uint16_t>(~(separators | digits))} << i;
    }
#else
    for (std::size_t i = 0; i < kChunk; ++i) {
        masks.separators |= std::uint64_t {IsSeparator(p[i])} << i;
        const bool digit = static_cast<unsigned char>(p[i]) - unsigned {'0'} <= 9;
        masks.others |= std::uint64_t {!IsSeparator(p[i]) && !digit} << i;
    }
#endif
    return masks;
}

#if defined(TUVO_AVX2_LOOP)
__attribute__((target("avx2"))) inline ChunkMasks ClassifyChunkAvx2(const char *p)
{
    ChunkMasks masks;
    for (std::size_t i = 0; i < kChunk; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        __m256i any = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' '));
        any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
        any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(',')));
        any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
        any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
        const __m256i digit = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
        const __m256i isDigit
            = _mm256_cmpeq_epi8(_mm256_min_epu8(digit, _mm256_set1_epi8(9)), digit);
        const auto separators = static_cast<std::uint32_t>(_mm256_movemask_epi8(any));
        const auto digits = static_cast<std::uint32_t>(_mm256_movemask_epi8(isDigit));
        masks.separators |= std::uint64_t {separators} << i;
        masks.others |= std::uint64_t {~(separators | digits)} << i;
    }
    return masks;
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")
        && __builtin_cpu_supports("bmi2");
    return has;
}
#endif

// A token read with the calculator's integer syntax, or nothing.
TUVO_OUT_OF_LOOP std::optional<std::int32_t> ReadInteger(std::string_view token)
{
    if (token.size() > kMaxTokenLength)
        return std::nullopt;
    try {
        return TextToNumber(token);
    } catch (const EConvertError &) {
        // Quoted our way by the caller: the message must not carry control characters.
        return std::nullopt;
    }
}

TUVO_OUT_OF_LOOP std::string NotAnInteger(std::string_view token)
{
    return Quote(token) + " is not a valid integer value";
}

// The tokens of the kChunk bytes at `p`, a token's start, that a separator in the chunk ends:
// cursor = take(value, start, cursor) for each, up to the first that is not one to four plain
// decimal digits. Returns where the caller goes on: the first token not read (at `p` if none
// was), or the end of the chunk. There is room for kChunkLines lines at the cursor.
template<bool kAvx2, class Take>
const char *ForEachPlainToken(const char *p, char *&cursor, Take &take)
{
    ChunkMasks masks;
#if defined(TUVO_AVX2_LOOP)
    if constexpr (kAvx2) {
        masks = ClassifyChunkAvx2(p);
    } else {
        masks = ClassifyChunk(p);
    }
#else
    masks = ClassifyChunk(p);
#endif
    const auto [separators, others] = masks;
    const std::uint64_t inToken = ~separators;
    std::uint64_t starts = inToken & ~(inToken << 1u);
    std::uint64_t ends = separators & (inToken << 1u);
    // A run of five non-separators is a token too long for the loop; it and every token after
    // the first such byte, or after a byte that is no digit, are left to the caller.
    const std::uint64_t long5
        = inToken & (inToken >> 1u) & (inToken >> 2u) & (inToken >> 3u) & (inToken >> 4u);
    const std::uint64_t stop = others | long5;
    ends &= (stop & (~stop + 1)) - 1;
    if (ends == 0)
        return p;
    do {
        // Every end has its start before it.
        const unsigned first = LowestBit(starts);
        const unsigned last = LowestBit(ends);
        starts &= starts - 1;
        ends &= ends - 1;
        cursor = take(static_cast<std::int32_t>(PlainValue(p + first, last - first)), p + first,
                      cursor);
    } while (ends != 0);
    return p + std::countr_zero(starts); // kChunk for none
}

// Calls cursor = take(number, start, cursor) for every token of a text stream, read as the
// calculator reads an integer, with room for a line at the cursor. Up to four plain decimal
// digits, which is every value and byte as people write them, are read here in the pass that
// finds the token's end; every other token goes to TextToNumber.
template<bool kAvx2, class Take> void ForEachIntegerWith(TextInput &in, Output &out, Take &take)
{
    const char *p = in.Refill(in.End());
    const char *end = in.End();
    const char *const limit = out.Limit();
    char *cursor = out.Cursor();
    for (;;) {
        while (IsSeparator(*p))
            ++p;
        if (p == end) {
            if (in.AtEnd())
                break;
            p = in.Refill(p, end);
            continue;
        }
        if (cursor > limit)
            cursor = out.Ensure(cursor);
        // A whole chunk at once where the data holds one: every token's start and end found
        // together, so that no token waits on the reading of the one before.
        if (end - p >= static_cast<std::ptrdiff_t>(kChunk)) {
            const char *const next = ForEachPlainToken<kAvx2>(p, cursor, take);
            if (next != p) {
                p = next;
                continue;
            }
        }
        const char *const start = p;
        const unsigned digits = PlainDigits(p);
        if (digits != 0 && IsSeparator(p[digits])) {
            p += digits;
            cursor = take(static_cast<std::int32_t>(PlainValue(p - digits, digits)), start, cursor);
            continue;
        }
        while (!IsSeparator(*p) && p != end)
            ++p;
        const std::string_view token(start, static_cast<std::size_t>(p - start));
        if (token.size() > kMaxTokenLength)
            FailAt(out, cursor, in, start, NotAnInteger(token));
        if (p == end) { // the token goes on in the next block
            p = in.Refill(start, end);
            continue;
        }
        const std::optional<std::int32_t> read = ReadInteger(token);
        if (!read)
            FailAt(out, cursor, in, start, NotAnInteger(token));
        cursor = take(*read, start, cursor);
    }
    out.Advance(cursor);
}

#if defined(TUVO_AVX2_LOOP)
// The same loop with every call in it made for AVX2 and BMI: masks of a whole chunk in two
// instructions, and the bit operations on them in one each.
template<class Take>
__attribute__((target("avx2,bmi,bmi2"), flatten)) void ForEachIntegerAvx2(TextInput &in,
                                                                          Output &out, Take &take)
{
    ForEachIntegerWith<true>(in, out, take);
}
#endif

template<class Take> void ForEachInteger(TextInput &in, Output &out, Take &&take)
{
#if defined(TUVO_AVX2_LOOP)
    if (HasAvx2()) {
        ForEachIntegerAvx2(in, out, take);
        return;
    }
#endif
    ForEachIntegerWith<false>(in, out, take);
}

// Calls cursor = take(byte, cursor) for every byte of a hexadecimal text stream, with room for
// a line at the cursor: two digits make a byte, a run of digits is read two at a time, and a
// token of one digit is a byte of its own.
template<class Take> void ForEachHexByte(TextInput &in, Output &out, Take &&take)
{
    const char *p = in.Refill(in.End());
    const char *end = in.End();
    const char *const limit = out.Limit();
    char *cursor = out.Cursor();
    bool tokenStart = true;
    for (;;) {
        if (IsSeparator(*p)) {
            do {
                ++p;
            } while (IsSeparator(*p));
            tokenStart = true;
        }
        if (cursor > limit)
            cursor = out.Ensure(cursor);
        const unsigned high = HexDigitValue(p[0]);
        const unsigned low = HexDigitValue(p[1]);
        if ((high | low) <= 0xFu) {
            cursor = take((high << 4u) | low, cursor);
            p += 2;
            tokenStart = false;
            continue;
        }
        if (p == end) {
            if (in.AtEnd())
                break;
            p = in.Refill(p, end);
            continue;
        }
        if (high <= 0xFu && p + 1 == end) { // its pair is in the next block
            p = in.Refill(p, end);
            continue;
        }
        if (high <= 0xFu && IsSeparator(p[1])) {
            if (!tokenStart)
                out.Fail(cursor, in.Where(p) + Quote({p, 1}) + " is half a hex byte");
            cursor = take(static_cast<unsigned>(HexToNumber({p, 1})), cursor);
            ++p;
            continue;
        }
        const char *rest = p;
        while (!IsSeparator(*rest) && rest != end)
            ++rest;
        if (rest == end && !in.AtEnd() && static_cast<std::size_t>(rest - p) <= kMaxTokenLength) {
            p = in.Refill(p, end); // the rest of the token, for the message
            continue;
        }
        out.Fail(cursor,
                 in.Where(p) + Quote({p, static_cast<std::size_t>(rest - p)})
                     + " is not a hex byte");
    }
    out.Advance(cursor);
}

// The other half of decoding: bytes in, one value a line out.
class Decoder
{
public:
    Decoder(Output &out, ByteForm form)
        : out_(out)
        , tables_(GetTables())
        , form_(form)
    { }

    // Room for a line at the cursor; returns the cursor after what it wrote.
    char *Feed(unsigned byte, char *cursor)
    {
        ++count_;
        if (pendingAt_ != 0) {
            pendingAt_ = 0;
            return tables_.values.Put(
                cursor,
                BytesToTUVO(static_cast<std::uint8_t>(pending_), static_cast<std::uint8_t>(byte)));
        }
        if (tables_.opensTwoByteForm[byte]) {
            pending_ = byte;
            pendingAt_ = count_;
            return cursor;
        }
        return tables_.lonely.Put(cursor, byte);
    }

    // For a loop that decodes on its own: the first byte it left waiting, as the count of
    // bytes up to it.
    void Pending(unsigned byte, std::uint64_t at)
    {
        pending_ = byte;
        pendingAt_ = at;
    }

    void Finish()
    {
        if (pendingAt_ == 0)
            return;
        const auto byte = static_cast<std::int32_t>(pending_);
        out_.Fail(
            out_.Cursor(),
            "the input ends inside a two-byte form (byte " + std::to_string(pendingAt_) + " is "
                + (form_ == ByteForm::Decimal ? NumberToText(byte) : NumberToHex(byte, 2)) + ")");
    }

private:
    Output &out_;
    const Tables &tables_;
    ByteForm form_;
    std::uint64_t count_ = 0;
    unsigned pending_ = 0;
    std::uint64_t pendingAt_ = 0; // 0: no byte waits for its A2
};

void DecodeBinary(ByteSource &in, Output &out)
{
    const Tables &tables = GetTables();
    std::vector<unsigned char> buffer(kBlockSize);
    std::uint64_t offset = 0; // of buffer[0] in the input
    int pending = -1; // a first byte from the previous block, waiting for its A2
    char *cursor = out.Cursor();
    const char *const limit = out.Limit();
    for (;;) {
        const std::size_t size = in.Read(reinterpret_cast<char *>(buffer.data()), buffer.size());
        if (size == 0)
            break;
        const unsigned char *p = buffer.data();
        const unsigned char *const end = p + size;
        if (pending >= 0) {
            cursor = tables.values.Put(out.Ensure(cursor),
                                       BytesToTUVO(static_cast<std::uint8_t>(pending), *p++));
            pending = -1;
        }
        while (p < end) {
            cursor = out.Ensure(cursor);
            // One line at most for each byte read, so this many bytes need no check.
            const auto room = static_cast<std::size_t>(limit - cursor) / kLongestLine + 1;
            const unsigned char *const stop = p + std::min(room, static_cast<std::size_t>(end - p));
            while (p < stop) {
                // Two bytes at a time while neither opens a two-byte form.
                const unsigned char *const lastPair = stop - 1;
                while (p < lastPair) {
                    const std::uint64_t first = tables.rawLines[p[0]];
                    const std::uint64_t second = tables.rawLines[p[1]];
                    if (((first | second) >> kOpensShift) != 0)
                        break;
                    std::memcpy(cursor, &first, sizeof first);
                    cursor += first >> kSizeShift;
                    std::memcpy(cursor, &second, sizeof second);
                    cursor += second >> kSizeShift;
                    p += 2;
                }
                // Then the two with a first byte of a two-byte form among them: the first's
                // line if it has one (an opening byte's is empty), and the two-byte form at
                // the first opening byte, without a branch on which of the two it is.
                if (p < lastPair && end - p >= 3) {
                    const unsigned before = p[0];
                    const unsigned lonely = tables.lonely.size[before];
                    std::memcpy(cursor, &tables.lonely.text[before], sizeof(std::uint64_t));
                    cursor += lonely;
                    p += lonely != 0 ? 1 : 0;
                    const unsigned index = ((p[0] - kFirstOpening) & 7u) << 8u | p[1];
                    cursor = tables.values.Put(cursor, tables.twoByteValues[index]);
                    p += 2;
                    continue;
                }
                // The last byte or two before `stop` one by one. A first byte of a two-byte form
                // has no line of its own, size 0: one lookup both writes the common line and
                // tells the rare case.
                const unsigned char *const single = p + std::min(std::ptrdiff_t {2}, stop - p);
                while (p < single) {
                    const unsigned a1 = *p++;
                    const unsigned lonely = tables.lonely.size[a1];
                    std::memcpy(cursor, &tables.lonely.text[a1], sizeof(std::uint64_t));
                    cursor += lonely;
                    if (lonely != 0)
                        continue;
                    if (p != end) {
                        cursor = tables.values.Put(
                            cursor, BytesToTUVO(static_cast<std::uint8_t>(a1), *p++));
                    } else {
                        pending = static_cast<int>(a1);
                    }
                }
            }
        }
        offset += size;
    }
    out.Advance(cursor);
    if (pending >= 0) {
        Decoder decoder(out, ByteForm::Binary);
        decoder.Pending(static_cast<unsigned>(pending), offset);
        decoder.Finish();
    }
}

TUVO_OUT_OF_LOOP std::string NotAByte(std::int32_t number)
{
    return NumberToText(number) + " is not a byte (0 to 255)";
}

TUVO_OUT_OF_LOOP std::string NoForm(std::int32_t value)
{
    return NumberToText(value) + " has no one-or-two-byte form (values are 0 to 2295)";
}

} // namespace

void DecodeStream(ByteSource &in, ByteSink &sink, ByteForm form)
{
    Output out(sink);
    if (form == ByteForm::Binary) {
        DecodeBinary(in, out);
    } else {
        TextInput text(in);
        Decoder decoder(out, form);
        if (form == ByteForm::Hex) {
            ForEachHexByte(text, out,
                           [&](unsigned byte, char *cursor) { return decoder.Feed(byte, cursor); });
        } else {
            ForEachInteger(text, out, [&](std::int32_t number, const char *start, char *cursor) {
                if (number > kLargestByte || number < 0)
                    FailAt(out, cursor, text, start, NotAByte(number));
                return decoder.Feed(static_cast<unsigned>(number), cursor);
            });
        }
        decoder.Finish();
    }
    out.Flush();
}

void EncodeStream(ByteSource &in, ByteSink &sink, ByteForm form)
{
    Output out(sink);
    TextInput text(in);
    const auto &lines = GetTables().forms[static_cast<std::size_t>(form)];
    ForEachInteger(text, out, [&](std::int32_t value, const char *start, char *cursor) {
        if (value > kLargestValue || value < 0)
            FailAt(out, cursor, text, start, NoForm(value));
        return lines.Put(cursor, static_cast<std::size_t>(value));
    });
    out.Flush();
}

void DecodeTokens(std::span<const std::string_view> tokens, ByteSink &sink, ByteForm form)
{
    Output out(sink);
    Decoder decoder(out, form);
    for (const std::string_view token : tokens) {
        if (form != ByteForm::Hex) {
            const std::optional<std::int32_t> number = ReadInteger(token);
            if (!number)
                out.Fail(out.Cursor(), NotAnInteger(token));
            if (*number > kLargestByte || *number < 0)
                out.Fail(out.Cursor(), NotAByte(*number));
            out.Advance(decoder.Feed(static_cast<unsigned>(*number), out.Ensure(out.Cursor())));
            continue;
        }
        if (token.empty())
            out.Fail(out.Cursor(), Quote(token) + " is not a hex byte");
        for (std::size_t i = 0; i < token.size(); i += 2) {
            const std::string_view pair = token.substr(i, 2);
            const bool digits
                = std::ranges::all_of(pair, [](char c) { return HexDigitValue(c) <= 0xFu; });
            if (!digits)
                out.Fail(out.Cursor(), Quote(token.substr(i)) + " is not a hex byte");
            if (pair.size() == 1 && i != 0)
                out.Fail(out.Cursor(), Quote(pair) + " is half a hex byte");
            out.Advance(
                decoder.Feed(static_cast<unsigned>(HexToNumber(pair)), out.Ensure(out.Cursor())));
        }
    }
    decoder.Finish();
    out.Flush();
}

void EncodeTokens(std::span<const std::string_view> tokens, ByteSink &sink, ByteForm form)
{
    Output out(sink);
    const auto &lines = GetTables().forms[static_cast<std::size_t>(form)];
    for (const std::string_view token : tokens) {
        const std::optional<std::int32_t> value = ReadInteger(token);
        if (!value)
            out.Fail(out.Cursor(), NotAnInteger(token));
        if (*value > kLargestValue || *value < 0)
            out.Fail(out.Cursor(), NoForm(*value));
        out.Advance(lines.Put(out.Ensure(out.Cursor()), static_cast<std::size_t>(*value)));
    }
    out.Flush();
}

} // namespace tuvo
