#include "applicationtitle.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

struct TextRow
{
    std::string_view name;
    std::string_view input;
    std::string_view output;
};

class ApplicationTitle : public testing::TestWithParam<TextRow>
{ };

TEST_P(ApplicationTitle, IsTheFileNameCutAtItsFirstDot)
{
    EXPECT_EQ(tuvo::ApplicationTitle(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Title, ApplicationTitle,
    testing::Values(TextRow {"Program", "TUVOCalc", "Tuvocalc"},
                    TextRow {"WindowsFolder", "C:\\Program Files\\TUVO\\TUVOCalc.exe", "Tuvocalc"},
                    TextRow {"PosixFolder", "/usr/bin/TUVOCalc", "Tuvocalc"},
                    TextRow {"CutAtFirstDot", "MyCalc.Beta.exe", "Mycalc"},
                    TextRow {"WindowsExample", "C:\\Tools\\MyCalc.Beta.exe", "Mycalc"},
                    TextRow {"PosixExample", "/usr/bin/MyCalc.Beta", "Mycalc"},
                    TextRow {"DotInFolderOnly", "/opt/tuvo.d/TUVOCalc", "Tuvocalc"},
                    TextRow {"MixedSeparators", "C:/Tools\\sub/ABC.exe", "Abc"},
                    TextRow {"FirstCharacterStays", "tUVO", "tuvo"},
                    TextRow {"DigitsAndSigns", "X-1_B.exe", "X-1_b"},
                    TextRow {"OneCharacter", "Q", "Q"},
                    TextRow {"NonAsciiBytesStay", "\xC3\x84RGER.exe", "\xC3\x84rger"},
                    TextRow {"Empty", "", ""}, TextRow {"FolderOnly", "/usr/bin/", ""},
                    TextRow {"DotFirst", ".hidden", ""}),
    RowName<TextRow>);

} // namespace
