// A map ordered by key; walking it visits the keys in ascending order.
#pragma once

#include <map>
#include <utility>

template <typename K, typename V>
class QvMap {
public:
    QvMap() = default;
    QvMap(const QvMap&) = default;
    QvMap(QvMap&&) noexcept = default;
    QvMap& operator=(const QvMap&) = default;
    QvMap& operator=(QvMap&&) noexcept = default;
    virtual ~QvMap() = default;

    // Sets the value of the key, replacing an earlier one: a key is present once.
    void SetAt(const K& key, V value) { m_items.insert_or_assign(key, std::move(value)); }
    // True when the key is present; value receives a copy.
    bool Lookup(const K& key, V& value) const {
        const auto it = m_items.find(key);
        if (it == m_items.end())
            return false;
        value = it->second;
        return true;
    }
    V* Find(const K& key) {
        const auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : &it->second;
    }
    const V* Find(const K& key) const {
        const auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : &it->second;
    }
    bool RemoveKey(const K& key) { return m_items.erase(key) > 0; }
    void RemoveAll() { m_items.clear(); }
    int GetCount() const { return static_cast<int>(m_items.size()); }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::map<K, V> m_items;
};
