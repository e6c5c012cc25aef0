/*
 * Keeps a body in one malloc-family block, with its size and capacity. Add checks the limit, lets
 * Grow enlarge the block when needed, then copies; Reset and Clear start over.
 */
#include "http/QvHttpByteBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

QvHttpByteBuffer::QvHttpByteBuffer(QvHttpByteBuffer&& other) noexcept
    : m_pData(std::exchange(other.m_pData, nullptr)),
      m_nSize(std::exchange(other.m_nSize, 0)),
      m_nCapacity(std::exchange(other.m_nCapacity, 0)) {}

QvHttpByteBuffer& QvHttpByteBuffer::operator=(QvHttpByteBuffer&& other) noexcept {
    // Without this test a self-move would free the block it is about to take.
    if (this != &other) {
        Clear();
        m_pData = std::exchange(other.m_pData, nullptr);
        m_nSize = std::exchange(other.m_nSize, 0);
        m_nCapacity = std::exchange(other.m_nCapacity, 0);
    }
    return *this;
}

QvHttpByteBuffer::~QvHttpByteBuffer() {
    Clear();
}

void QvHttpByteBuffer::Clear() {
    std::free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
    m_nCapacity = 0;
}

bool QvHttpByteBuffer::Reset(std::size_t nCapacity) {
    Clear();
    // At least one byte is requested, so null can only mean a failed allocation.
    m_pData = static_cast<unsigned char*>(std::calloc(std::max<std::size_t>(nCapacity, 1), 1));
    if (m_pData == nullptr)
        return false;
    m_nCapacity = std::max<std::size_t>(nCapacity, 1);
    return true;
}

bool QvHttpByteBuffer::Grow(std::size_t nNeeded, std::size_t nLimit) {
    std::size_t nCapacity = std::max<std::size_t>(m_nCapacity, 1);
    // Capacity 4 and need 13 give 8, then 16; with a limit of 14, 8 is above 7 and the step goes
    // to 14. Ends only because Add ensures nNeeded <= nLimit.
    while (nCapacity < nNeeded)
        nCapacity = nCapacity > nLimit / 2 ? nLimit : nCapacity * 2;
    nCapacity = std::min(nCapacity, nLimit);
    void* pGrown = std::realloc(m_pData, nCapacity);
    // A failed realloc leaves the old block valid, so m_pData stays.
    if (pGrown == nullptr)
        return false;
    m_pData = static_cast<unsigned char*>(pGrown);
    m_nCapacity = nCapacity;
    return true;
}

QvHttpByteBuffer::AddResult QvHttpByteBuffer::Add(const void* pData, std::size_t n,
                                                  std::size_t nLimit) {
    // Subtracting avoids the overflow m_nSize + n could have.
    if (n > nLimit || m_nSize > nLimit - n)
        return AddResult::OverLimit;
    if (n == 0)
        return AddResult::Ok;
    if (m_nSize + n > m_nCapacity && !Grow(m_nSize + n, nLimit))
        return AddResult::NoMemory;
    std::memcpy(m_pData + m_nSize, pData, n);
    m_nSize += n;
    return AddResult::Ok;
}
