// A growable buffer guarded by its own lock, so a reader and a writer see whole appends.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/CQvAutoCriticalLock.h"

template <typename T>
class QvFlexBuffer {
public:
    static constexpr int kInitialCapacity = 1000000;

    QvFlexBuffer() : m_pData(std::make_unique<T[]>(kInitialCapacity)) {}
    QvFlexBuffer(const QvFlexBuffer&) = delete;
    QvFlexBuffer& operator=(const QvFlexBuffer&) = delete;
    virtual ~QvFlexBuffer() = default;

    int GetFreeSpace() {
        CQvAutoCriticalLock lock(&m_csLock);
        return m_nCapacity - m_nLength;
    }

    void Grow(int newCapacity) {
        CQvAutoCriticalLock lock(&m_csLock);
        if (newCapacity <= m_nCapacity)
            return;
        auto data = std::make_unique<T[]>(static_cast<std::size_t>(newCapacity));
        std::copy(m_pData.get(), m_pData.get() + m_nCapacity, data.get());
        m_pData = std::move(data);
        m_nCapacity = newCapacity;
    }

    // Appends n elements; when they do not fit below the last element the buffer grows
    // first, so an append is never lost or written past the end. False for bad arguments.
    bool Append(const T* data, int n) {
        if (n < 0 || (n > 0 && data == nullptr))
            return false;
        CQvAutoCriticalLock lock(&m_csLock);
        if (n >= m_nCapacity - m_nLength)
            Grow(std::max(m_nLength + n + 1, m_nCapacity * 2));
        std::copy(data, data + n, m_pData.get() + m_nLength);
        m_nLength += n;
        return true;
    }

    int CopyOut(T* destination, int n) {
        CQvAutoCriticalLock lock(&m_csLock);
        const int count = std::clamp(n, 0, m_nLength);
        std::copy(m_pData.get(), m_pData.get() + count, destination);
        return count;
    }

    int GetLength() {
        CQvAutoCriticalLock lock(&m_csLock);
        return m_nLength;
    }
    int GetCapacity() {
        CQvAutoCriticalLock lock(&m_csLock);
        return m_nCapacity;
    }
    // The data stays valid until the next Grow or Append.
    T* GetData() {
        CQvAutoCriticalLock lock(&m_csLock);
        return m_pData.get();
    }
    void Reset() {
        CQvAutoCriticalLock lock(&m_csLock);
        m_nLength = 0;
    }

private:
    QvCriticalSection m_csLock;
    std::unique_ptr<T[]> m_pData;
    int m_nLength = 0;
    int m_nCapacity = kInitialCapacity;
};
