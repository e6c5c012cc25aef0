// The C run-time's wide atoi, which the system's texts of numbers rely on.
#pragma once

#include <string_view>

namespace qv {

// Leading blanks, an optional sign, then digits up to the first other unit; an overflow
// saturates at INT_MIN or INT_MAX, and a text without digits gives 0.
int WideToInt(std::u16string_view text);

}  // namespace qv
