// The system's string: UTF-16 text in a heap buffer that each string owns alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/QvFormat.h"

class QvString {
public:
    QvString() = default;
    QvString(const QvString& other);
    QvString(QvString&& other) noexcept : m_pText(other.m_pText) { other.m_pText = nullptr; }
    // The first n units of text (n = -1: up to the terminator); an absent text leaves it unset.
    QvString(const char16_t* text, int n = -1);
    // The UTF-16 form of n bytes of UTF-8 (n = -1: up to the terminator).
    QvString(const char* utf8, int n);
    explicit QvString(std::u16string_view text);
    ~QvString();

    QvString& operator=(const QvString& other);
    QvString& operator=(QvString&& other) noexcept;

    void Assign(const QvString& other);
    void Assign(const char16_t* text);
    void Assign(const char16_t* text, int n);
    void AssignUtf8(const char* utf8, int n);
    void Empty();

    int GetLength() const { return m_pText != nullptr ? Head()->length : 0; }
    bool IsEmpty() const { return GetLength() == 0; }
    // False for an unset string (never assigned, or released); true once it holds a text.
    bool HoldsText() const { return m_pText != nullptr; }
    const char16_t* GetString() const { return m_pText != nullptr ? m_pText : u""; }
    std::u16string_view View() const {
        return {GetString(), static_cast<std::size_t>(GetLength())};
    }
    int GetCapacity() const { return m_pText != nullptr ? Head()->capacity : 0; }

    QvString Left(int n) const;
    QvString Mid(int start, int n = -1) const;
    int Find(const char16_t* text, int start = 0) const;
    int ReverseFind(char16_t unit) const;
    int Compare(const char16_t* text) const;
    bool Equals(const char16_t* text) const;

    void Append(const QvString& other);
    void Append(const char16_t* text);
    void Append(const char16_t* text, int n);
    void AppendChar(char16_t unit);
    int Insert(int index, const char16_t* text);
    int Replace(const char16_t* pattern, const char16_t* replacement);

    template <typename... Args>
    void Format(const char16_t* format, const Args&... args) {
        const std::array<qv::QvFormatArg, sizeof...(Args)> packed{qv::QvFormatArg(args)...};
        FormatArgs(format, packed.data(), packed.size());
    }
    void FormatArgs(const char16_t* format, const qv::QvFormatArg* args, std::size_t count);

    // Converts to UTF-8 into a buffer the string owns; valid until the next ToUtf8, a change
    // of the string, or its destruction.
    const char* ToUtf8();
    int GetUtf8Length() const;
    // The UTF-8 form as a separate value, for callers that hold a const string.
    std::string ToUtf8String() const;

    void MakeRandom();

    bool operator==(const QvString& other) const { return View() == other.View(); }
    bool operator<(const QvString& other) const { return View() < other.View(); }

private:
    // Lives ahead of the characters in the same allocation, so a string is one pointer.
    struct Header {
        std::int32_t length;
        std::int32_t capacity;
        char* utf8;  // {int32 byte count, bytes..., 0}, or null
    };

    Header* Head() const { return reinterpret_cast<Header*>(m_pText) - 1; }
    void Release();
    void ReleaseUtf8();
    // Makes room for n units; keeps the content when keep is true.
    void Reserve(int n, bool keep);
    void SetLength(int n);
    void AssignUnits(const char16_t* text, std::size_t n);
    void AppendUnits(const char16_t* text, std::size_t n);

    char16_t* m_pText = nullptr;
};
