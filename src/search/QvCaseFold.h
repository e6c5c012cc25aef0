// Unicode simple case folding (the C and S mappings of CaseFolding.txt): texts that differ
// only in case fold to the same text, one code point for one.
#pragma once

#include <string>
#include <string_view>

namespace qv {

char32_t FoldCase(char32_t c);

// Folds the units where they are. A lone surrogate (a byte of a name that is not UTF-8) stays.
void FoldUtf16InPlace(std::u16string& units);

// out = the folded form of valid UTF-8 bytes; units is room for their UTF-16 form, so that a
// caller that keeps both allocates nothing once they have grown.
void FoldUtf8(std::string_view bytes, std::string& out, std::u16string& units);

}  // namespace qv
