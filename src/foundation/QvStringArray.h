// A list of strings that can be cut from a text at a delimiter.
#pragma once

#include "foundation/QvArray.h"
#include "foundation/QvString.h"

class QvStringArray {
public:
    QvStringArray() = default;
    QvStringArray(const QvStringArray&) = default;
    QvStringArray(QvStringArray&&) noexcept = default;
    QvStringArray& operator=(const QvStringArray&) = default;
    QvStringArray& operator=(QvStringArray&&) noexcept = default;
    virtual ~QvStringArray() = default;

    // Replaces the content with the pieces of text between delimiters, after cutting the
    // blanks at both ends; an all-blank text gives no pieces. Returns the number of pieces.
    int Split(const QvString& text, const char16_t* delimiter);

    int GetCount() const { return m_arrItems.GetCount(); }
    const QvString& GetAt(int index) const { return m_arrItems.GetAt(index); }
    QvString& GetAt(int index) { return m_arrItems.GetAt(index); }
    void Add(const QvString& item) { m_arrItems.Add(item); }
    void Add(QvString&& item) { m_arrItems.Add(std::move(item)); }
    void RemoveAll() { m_arrItems.RemoveAll(); }
    void Reserve(int count) { m_arrItems.Reserve(count); }

    auto begin() const { return m_arrItems.begin(); }
    auto end() const { return m_arrItems.end(); }

private:
    QvArray<QvString> m_arrItems;
};
