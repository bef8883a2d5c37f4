#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// What both fuzz targets share: a failed expectation ends the run with the input saved, and the
// few facts about digits that the expectations are written in.

namespace fuzz {

inline void Expect(bool holds, const char *what, std::string_view text)
{
    if (holds)
        return;
    std::fprintf(stderr, "expectation failed: %s (input of %zu bytes)\n", what, text.size());
    std::abort();
}

inline bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool IsHexDigit(char c)
{
    return IsDecimalDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

inline char UpperCase(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The digits upper-cased and without leading zeros; "0" when nothing else is left.
inline std::string Significant(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    std::string result(first == std::string_view::npos ? "0" : digits.substr(first));
    for (char &c : result)
        c = UpperCase(c);
    return result;
}

// The message up to the first NUL, which is as far as what() can carry it.
inline std::string_view AsCString(const std::string &message)
{
    return std::string_view(message).substr(0, message.find('\0'));
}

} // namespace fuzz
