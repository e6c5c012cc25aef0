/*
 * Derives a plain file name from a download URL. SetupFileNameOf isolates the last path segment,
 * decodes it with PercentDecode, and cuts it again, because decoding can bring out new separators.
 * PercentDecode gathers escaped bytes and converts them as UTF-8 in runs.
 */
#include "update/QvUpdateFileName.h"

#include <string>

#include "foundation/QvUtf.h"

namespace qv {
namespace {

int HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    // -1 marks a character that is no hex digit, which makes PercentDecode keep the percent sign
    // as ordinary text.
    return -1;
}

// True for an empty name as well, so this one test also catches a name with nothing left after the
// cuts.
bool IsDotsOnly(std::u16string_view name) {
    return name.find_first_not_of(u'.') == std::u16string_view::npos;
}

}  // namespace

QvString PercentDecode(const QvString& strText) {
    const std::u16string_view text = strText.View();
    std::u16string out;
    std::string bytes;
    // Neighbouring escapes are converted together, since one character may span several: "%C3%A9"
    // gives two bytes but a single letter.
    const auto flushBytes = [&] {
        AppendUtf8AsUtf16(out, bytes.data(), bytes.size());
        bytes.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            // Skips the two digits. Decoded output is not scanned again, so "%2541" becomes "%41"
            // and not "A".
            i += 2;
            continue;
        }
        flushBytes();
        out.push_back(text[i]);
    }
    flushBytes();
    return QvString(std::u16string_view(out));
}

QvString SetupFileNameOf(const QvString& strUrl) {
    std::u16string_view url = strUrl.View();
    // Done before the slash is searched for, as a query may contain slashes of its own.
    url = url.substr(0, url.find_first_of(u"?#"));
    // The slash is looked for down to the second character, as a URL never starts with one.
    const std::size_t slash = url.rfind(u'/');
    if (slash == std::u16string_view::npos || slash == 0 || slash + 1 == url.size())
        return QvString(u"");
    const QvString strDecoded = PercentDecode(QvString(url.substr(slash + 1)));
    std::u16string_view name = strDecoded.View();
    // A decoded zero would end the native name early; what precedes it is the name.
    name = name.substr(0, name.find(u'\0'));
    // An escaped separator shows up only now: "a%2F..%2Fb.exe" decodes to "a/../b.exe", and the
    // cut leaves "b.exe".
    const std::size_t cut = name.find_last_of(u"\\/");
    if (cut != std::u16string_view::npos)
        name = name.substr(cut + 1);
    if (IsDotsOnly(name))
        return QvString(u"");
    return QvString(name);
}

}  // namespace qv
