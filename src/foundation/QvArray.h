// An ordered sequence; it does not own what pointer elements point to.
#pragma once

#include <utility>
#include <vector>

// Wraps a std::vector behind int counts and indexes. Access is not bounds-checked, and an Add that
// outgrows the capacity or a RemoveAll invalidates references and iterators taken earlier.
template <typename T>
class QvArray {
public:
    QvArray() = default;
    QvArray(const QvArray&) = default;
    QvArray(QvArray&&) noexcept = default;
    QvArray& operator=(const QvArray&) = default;
    QvArray& operator=(QvArray&&) noexcept = default;
    virtual ~QvArray() = default;

    void Add(const T& item) { m_items.push_back(item); }
    void Add(T&& item) { m_items.push_back(std::move(item)); }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // index must lie in 0 .. GetCount() - 1.
    T& GetAt(int index) { return m_items[static_cast<std::size_t>(index)]; }
    const T& GetAt(int index) const { return m_items[static_cast<std::size_t>(index)]; }
    // Destroys the elements but keeps the capacity, so refilling up to the old count does not
    // allocate.
    void RemoveAll() { m_items.clear(); }
    // Changes the capacity only, not GetCount(); count must not be negative, as the cast would
    // turn it into a huge size.
    void Reserve(int count) { m_items.reserve(static_cast<std::size_t>(count)); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<T> m_items;
};
