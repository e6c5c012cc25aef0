/*
 * Folds text to one case so that names differing only in case become equal. FoldUtf8 handles pure
 * ASCII byte by byte and takes other text through UTF-16, folding it there and converting it back.
 * FoldUtf16InPlace goes code point by code point, asks ICU for those above ASCII and writes each
 * result over the units it came from. As soon as a result needs a different number of units, it
 * hands the whole text to FoldByCopy.
 */
#include "search/QvCaseFold.h"

#include <unicode/uchar.h>

#include <algorithm>

#include "foundation/QvUtf.h"

namespace qv {
namespace {

bool IsHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool IsLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The code point at units[i] (a pair, or a lone surrogate as it is) and how many units it takes.
char32_t CodePointAt(std::u16string_view units, std::size_t i, std::size_t& nUnits) {
    const char16_t u = units[i];
    nUnits = 1;
    // The bound is tested before units[i + 1] is read, so a high surrogate at the very end comes
    // back as a lone one. The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (IsHighSurrogate(u) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
        nUnits = 2;
        return 0x10000 + ((char32_t(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
    }
    return u;
}

bool IsLoneSurrogate(char32_t c, std::size_t nUnits) {
    return nUnits == 1 && c >= 0xD800 && c <= 0xDFFF;
}

void AppendCodePoint(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
}

// Where a folding would change the number of units (none of Unicode's does so far).
void FoldByCopy(std::u16string& units) {
    const std::u16string from = units;
    units.clear();
    for (std::size_t i = 0, n = 0; i < from.size(); i += n) {
        const char32_t c = CodePointAt(from, i, n);
        AppendCodePoint(units, IsLoneSurrogate(c, n) ? c : FoldCase(c));
    }
}

}  // namespace

char32_t FoldCase(char32_t c) {
    if (c < 0x80)
        return static_cast<char32_t>(FoldAscii(static_cast<char>(c)));
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
}

void FoldUtf16InPlace(std::u16string& units) {
    for (std::size_t i = 0, n = 0; i < units.size(); i += n) {
        if (units[i] < 0x80) {
            units[i] = static_cast<char16_t>(FoldAscii(static_cast<char>(units[i])));
            n = 1;
            continue;
        }
        const char32_t c = CodePointAt(units, i, n);
        if (IsLoneSurrogate(c, n))
            continue;
        const char32_t folded = FoldCase(c);
        // This must be settled before writing: a pair stored over a single unit would overwrite
        // the next character. FoldByCopy starts again from the front, which does no harm to the
        // part already folded, since folding it twice gives the same text.
        if ((folded >= 0x10000) != (n == 2)) {
            FoldByCopy(units);
            return;
        }
        if (n == 1) {
            units[i] = static_cast<char16_t>(folded);
        } else {
            units[i] = static_cast<char16_t>(0xD800 + ((folded - 0x10000) >> 10));
            units[i + 1] = static_cast<char16_t>(0xDC00 + ((folded - 0x10000) & 0x3FF));
        }
    }
}

void FoldUtf8(std::string_view bytes, std::string& out, std::u16string& units) {
    out.clear();
    const bool bAscii = std::all_of(bytes.begin(), bytes.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (bAscii) {
        out.resize(bytes.size());
        std::transform(bytes.begin(), bytes.end(), out.begin(), FoldAscii);
        return;
    }
    units.clear();
    AppendUtf8AsUtf16(units, bytes.data(), bytes.size());
    FoldUtf16InPlace(units);
    AppendUtf16AsUtf8(out, units.data(), units.size());
}

}  // namespace qv
