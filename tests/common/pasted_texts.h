#pragma once

// Texts from other keyboards, scripts and programs, pasted into A2 over its whole text with A1
// holding "248" in decimal mode, then "= >" clicked: what both window layers must show. The
// field and box texts are UTF-8, as the form reads and reports them; the box text is the
// message as reported, which each layer shows with its quote isolated.

#include <string_view>

namespace tuvo::test {

struct TPastedText
{
    std::string_view name;
    std::u16string_view pasted; // as the clipboard holds it
    std::string_view field; // A2 afterwards
    std::string_view box; // the error box's text; empty: no box
    std::string_view value; // the value field afterwards
};

inline constexpr TPastedText kPastedTexts[] = {
    // Taken up to the NUL, as a line break ends a paste.
    {"Nul",
     std::u16string_view(u"1\0"
                         u"2",
                         3),
     "1", "", "249"},
    // What a CJK input method types: no digits to the integer syntax, which is ASCII.
    {"FullWidthDigits", u"\uFF11\uFF12\uFF13", "\uFF11\uFF12\uFF13",
     "'\uFF11\uFF12\uFF13' is not a valid integer value.", "601"},
    {"Cjk", u"\u65E5\u672C", "\u65E5\u672C", "'\u65E5\u672C' is not a valid integer value.", "601"},
    // Three characters, the limit, though the marks combine with the letter.
    {"CombiningMarks", u"e\u0301\u0301", "e\u0301\u0301",
     "'e\u0301\u0301' is not a valid integer value.", "601"},
    // Three characters of four, each a surrogate pair, none split.
    {"Emoji", u"\U0001F600\U0001F600\U0001F600\U0001F600", "\U0001F600\U0001F600\U0001F600",
     "'\U0001F600\U0001F600\U0001F600' is not a valid integer value.", "601"},
    // A lone surrogate is no character UTF-8 can carry: it crosses as U+FFFD.
    {"LoneSurrogate",
     u"\xD800"
     u"1",
     "\uFFFD1", "'\uFFFD1' is not a valid integer value.", "601"},
    {"RightToLeftOverride", u"\u202E23", "\u202E23", "'\u202E23' is not a valid integer value.",
     "601"},
    {"Digits", u"97\r\n", "97", "", "345"},
};

} // namespace tuvo::test
