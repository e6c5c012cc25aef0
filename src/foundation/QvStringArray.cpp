/*
 * Cuts a text into pieces by moving a view from delimiter to delimiter and copying each piece into
 * the array.
 */
#include "foundation/QvStringArray.h"

#include <climits>
#include <string_view>

int QvStringArray::Split(const QvString& text, const char16_t* delimiter) {
    RemoveAll();
    std::u16string_view rest = text.View();
    while (!rest.empty() && rest.front() == u' ')
        rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == u' ')
        rest.remove_suffix(1);
    if (rest.empty())
        return 0;
    const std::u16string_view delim(delimiter != nullptr ? delimiter : u"");
    if (delim.empty()) {
        Add(QvString(rest));
        return 1;
    }
    for (std::size_t at = rest.find(delim); at != std::u16string_view::npos && GetCount() < INT_MAX;
         at = rest.find(delim)) {
        Add(QvString(rest.substr(0, at)));
        rest.remove_prefix(at + delim.size());
    }
    // What follows the last delimiter is a piece even when empty: a;b; cut at ; gives a, b and an
    // empty piece.
    Add(QvString(rest));
    return GetCount();
}
