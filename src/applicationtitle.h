#pragma once

#include <string>
#include <string_view>

namespace tuvo {

// The application's title, which captions its error boxes: "C:\Tools\MyCalc.Beta.exe" and
// "/usr/bin/MyCalc.Beta" give "Mycalc": the file name without its folder, cut at its first ".",
// lower-cased after the first character.
std::string ApplicationTitle(std::string_view executablePath);

} // namespace tuvo
