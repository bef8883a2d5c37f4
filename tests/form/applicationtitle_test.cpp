/*
 * Checks how a program path becomes a title: everything up to the last slash or backslash goes,
 * the rest is cut at its first dot, the first character stays as it is and later ASCII letters
 * become lower case.
 */
#include "applicationtitle.h"

#include "table_rows.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

class ApplicationTitle : public testing::TestWithParam<TextToTextRow>
{ };

TEST_P(ApplicationTitle, IsTheFileNameCutAtItsFirstDot)
{
    EXPECT_EQ(tuvo::ApplicationTitle(GetParam().input), GetParam().output);
}

// The folders have to go before the cut. With /opt/tuvo.d/TUVOCalc the first dot of the whole path
// lies in a folder, and cutting there would lose the file name. A name that is empty, or starts
// with a dot, gives an empty title.
INSTANTIATE_TEST_SUITE_P(
    Title, ApplicationTitle,
    testing::Values(TextToTextRow {"Program", "TUVOCalc", "Tuvocalc"},
                    TextToTextRow {"WindowsFolder", "C:\\Program Files\\TUVO\\TUVOCalc.exe",
                                   "Tuvocalc"},
                    TextToTextRow {"PosixFolder", "/usr/bin/TUVOCalc", "Tuvocalc"},
                    TextToTextRow {"CutAtFirstDot", "MyCalc.Beta.exe", "Mycalc"},
                    TextToTextRow {"WindowsExample", "C:\\Tools\\MyCalc.Beta.exe", "Mycalc"},
                    TextToTextRow {"PosixExample", "/usr/bin/MyCalc.Beta", "Mycalc"},
                    TextToTextRow {"DotInFolderOnly", "/opt/tuvo.d/TUVOCalc", "Tuvocalc"},
                    TextToTextRow {"MixedSeparators", "C:/Tools\\sub/ABC.exe", "Abc"},
                    TextToTextRow {"FirstCharacterStays", "tUVO", "tuvo"},
                    TextToTextRow {"DigitsAndSigns", "X-1_B.exe", "X-1_b"},
                    TextToTextRow {"OneCharacter", "Q", "Q"},
                    TextToTextRow {"NonAsciiBytesStay", "\xC3\x84RGER.exe", "\xC3\x84rger"},
                    TextToTextRow {"Empty", "", ""}, TextToTextRow {"FolderOnly", "/usr/bin/", ""},
                    TextToTextRow {"DotFirst", ".hidden", ""}),
    RowName<TextToTextRow>);

} // namespace
