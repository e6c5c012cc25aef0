// A bounded UTF-16 string in an inline array of N units, for the few places that want one.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/QvFormat.h"

// Keeps text and length together inside the object. Content changes go through Set, which holds
// m_nLength in 0 .. N - 1 and the terminator at m_szText[m_nLength].
template <int N>
class QvFixedString {
    static_assert(N > 1, "room for at least one unit and the terminator");

public:
    QvFixedString() { m_szText[0] = 0; }
    QvFixedString(const QvFixedString& other) { Set(other.View()); }
    QvFixedString& operator=(const QvFixedString& other) {
        if (this != &other)
            Set(other.View());
        return *this;
    }

    // A result of N units or more is cut to its first N - 1 units.
    template <typename... Args>
    void Format(const char16_t* format, const Args&... args) {
        const std::array<qv::QvFormatArg, sizeof...(Args)> packed{qv::QvFormatArg(args)...};
        std::u16string out;
        // The result is built outside m_szText, so this string's own text may be an argument. A
        // null format gives the empty text.
        if (format != nullptr)
            qv::FormatAppend(out, format, packed.data(), packed.size());
        Set(out);
    }

    void Set(std::u16string_view text) {
        // With N = 4, "abcde" is stored as "abc" with length 3; the last unit stays free for the
        // terminator.
        m_nLength = static_cast<int>(std::min<std::size_t>(text.size(), N - 1));
        std::memcpy(m_szText, text.data(), sizeof(char16_t) * static_cast<std::size_t>(m_nLength));
        m_szText[m_nLength] = 0;
    }

    int ReverseFind(char16_t unit) const {
        for (int i = m_nLength - 1; i >= 1; --i) {
            if (m_szText[i] == unit)
                return i;
        }
        return -1;
    }

    QvFixedString Left(int n) const {
        QvFixedString out;
        // An n outside 0 .. length gives an empty string, not a shortened one: of "abc", Left(3)
        // is "abc" and Left(4) is empty.
        if (n >= 0 && n <= m_nLength)
            out.Set(View().substr(0, static_cast<std::size_t>(n)));
        return out;
    }

    int GetLength() const { return m_nLength; }
    static constexpr int GetCapacity() { return N; }
    const char16_t* GetString() const { return m_szText; }
    std::u16string_view View() const { return {m_szText, static_cast<std::size_t>(m_nLength)}; }

private:
    char16_t m_szText[N];
    int m_nLength = 0;
};
