// Each conversion per call, beside the standard library's nearest operation on the same inputs.
// Run: build/bench/bench/conversion/conversion_bench --benchmark_enable_random_interleaving=true
// The argument picks the inputs: 0 = as long as the fields hold (hex 1 or 2 digits, decimal 1 to
// 4), 1 = 1 to 8 digits. Each length comes equally often, hex letters in both cases, all in a
// shuffled order: sorted or same-length inputs let the branch predictor learn them, which no
// user's typing does.

#include "conversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kInputs = 4096; // a power of two, so the index wraps with a mask

int LongestText(std::int64_t kind, int fieldLength)
{
    return kind == 0 ? fieldLength : 8;
}

// kInputs texts of 1 to `longest` characters drawn from `alphabet`, each length equally often,
// shuffled. A text longer than one character does not start with `alphabet[0]` ("0"), so that
// its length is its number's length.
std::vector<std::string> ShuffledTexts(int longest, std::string_view alphabet, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::vector<std::string> texts(kInputs);
    for (std::size_t i = 0; i < kInputs; ++i) {
        const std::size_t length = 1 + i % static_cast<std::size_t>(longest);
        std::string &text = texts[i];
        while (text.size() < length) {
            const std::size_t first = text.empty() && length > 1 ? 1 : 0;
            text += alphabet[first + engine() % (alphabet.size() - first)];
        }
    }
    std::shuffle(texts.begin(), texts.end(), engine);
    return texts;
}

std::vector<std::string> DecimalTexts(std::int64_t kind)
{
    return ShuffledTexts(LongestText(kind, 4), "0123456789", 601u);
}

std::vector<std::string> HexTexts(std::int64_t kind)
{
    return ShuffledTexts(LongestText(kind, 2), "0123456789abcdefABCDEF", 248u);
}

// The numbers of those texts, for the writers: their written lengths are as mixed.
std::vector<std::int32_t> DecimalNumbers(std::int64_t kind)
{
    std::vector<std::int32_t> numbers;
    for (const std::string &text : DecimalTexts(kind))
        numbers.push_back(tuvo::TextToNumber(text));
    return numbers;
}

std::vector<std::int32_t> HexNumbers(std::int64_t kind)
{
    std::vector<std::int32_t> numbers;
    for (const std::string &text : HexTexts(kind))
        numbers.push_back(tuvo::HexToNumber(text));
    return numbers;
}

template<typename Read>
void RunReader(benchmark::State &state, const std::vector<std::string> &texts, Read read)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string_view text = texts[i++ & (kInputs - 1)];
        benchmark::DoNotOptimize(read(text));
    }
}

template<typename Write>
void RunWriter(benchmark::State &state, const std::vector<std::int32_t> &numbers, Write write)
{
    std::size_t i = 0;
    for (auto _ : state) {
        auto text = write(numbers[i++ & (kInputs - 1)]);
        benchmark::DoNotOptimize(text);
    }
}

// Reading decimal.

void BM_TextToNumber(benchmark::State &state)
{
    RunReader(state, DecimalTexts(state.range(0)), tuvo::TextToNumber);
}

void BM_FromChars10(benchmark::State &state)
{
    RunReader(state, DecimalTexts(state.range(0)), [](std::string_view text) {
        std::int32_t n = 0;
        std::from_chars(text.data(), text.data() + text.size(), n, 10);
        return n;
    });
}

// Reading hexadecimal.

void BM_HexToNumber(benchmark::State &state)
{
    RunReader(state, HexTexts(state.range(0)), tuvo::HexToNumber);
}

void BM_FromChars16(benchmark::State &state)
{
    RunReader(state, HexTexts(state.range(0)), [](std::string_view text) {
        std::uint32_t n = 0;
        std::from_chars(text.data(), text.data() + text.size(), n, 16);
        return n;
    });
}

// Writing decimal: ours returns a std::string, so the fair counterpart builds one too; raw
// to_chars into a buffer shows the floor.

void BM_NumberToText(benchmark::State &state)
{
    RunWriter(state, DecimalNumbers(state.range(0)), tuvo::NumberToText);
}

void BM_ToChars10String(benchmark::State &state)
{
    RunWriter(state, DecimalNumbers(state.range(0)), [](std::int32_t n) {
        std::array<char, 12> buffer {};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
        return std::string(buffer.data(), end);
    });
}

void BM_ToChars10Raw(benchmark::State &state)
{
    RunWriter(state, DecimalNumbers(state.range(0)), [](std::int32_t n) {
        std::array<char, 12> buffer; // NOLINT(cppcoreguidelines-pro-type-member-init): written next
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n).ptr;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        return end - buffer.data();
    });
}

// Writing hexadecimal with two digits, as the byte fields are written. to_chars neither pads nor
// upper-cases, so it does a little less.

void BM_NumberToHex(benchmark::State &state)
{
    RunWriter(state, HexNumbers(state.range(0)),
              [](std::int32_t n) { return tuvo::NumberToHex(n, 2); });
}

void BM_ToChars16String(benchmark::State &state)
{
    RunWriter(state, HexNumbers(state.range(0)), [](std::int32_t n) {
        std::array<char, 8> buffer {};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       static_cast<std::uint32_t>(n), 16)
                             .ptr;
        return std::string(buffer.data(), end);
    });
}

void BM_ToChars16Raw(benchmark::State &state)
{
    RunWriter(state, HexNumbers(state.range(0)), [](std::int32_t n) {
        std::array<char, 8> buffer; // NOLINT(cppcoreguidelines-pro-type-member-init): written next
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                       static_cast<std::uint32_t>(n), 16)
                             .ptr;
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
        return end - buffer.data();
    });
}

// The codec.

void BM_BytesToTUVO(benchmark::State &state)
{
    unsigned i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(
            tuvo::BytesToTUVO(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8u)));
    }
}

void BM_TUVOToBytes(benchmark::State &state)
{
    unsigned i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(tuvo::TUVOToBytes(static_cast<std::uint16_t>(i++)));
}

} // namespace

BENCHMARK(BM_TextToNumber)->Arg(0)->Arg(1);
BENCHMARK(BM_FromChars10)->Arg(0)->Arg(1);
BENCHMARK(BM_HexToNumber)->Arg(0)->Arg(1);
BENCHMARK(BM_FromChars16)->Arg(0)->Arg(1);
BENCHMARK(BM_NumberToText)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars10String)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars10Raw)->Arg(0)->Arg(1);
BENCHMARK(BM_NumberToHex)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars16String)->Arg(0)->Arg(1);
BENCHMARK(BM_ToChars16Raw)->Arg(0)->Arg(1);
BENCHMARK(BM_BytesToTUVO);
BENCHMARK(BM_TUVOToBytes);
