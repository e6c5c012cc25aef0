// Dotted version numbers such as "1.0.0.1", compared part by part.
#pragma once

#include <string_view>

namespace qv {

// One or more decimal numbers joined by single dots.
bool IsVersionText(std::string_view text);

// Negative, 0 or positive as a is older than, the same as or newer than b; missing parts
// count as 0, so "1.2" equals "1.2.0.0". Both must be version texts.
int CompareVersions(std::string_view a, std::string_view b);

}  // namespace qv
