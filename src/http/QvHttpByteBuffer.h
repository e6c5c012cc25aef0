// The bytes of a response body: a block that grows by doubling up to a bound and reports a
// failed allocation instead of throwing, so a large or endless body can never end a worker.
#pragma once

#include <cstddef>

class QvHttpByteBuffer {
public:
    enum class AddResult { Ok, OverLimit, NoMemory };

    QvHttpByteBuffer() = default;
    QvHttpByteBuffer(QvHttpByteBuffer&& other) noexcept;
    QvHttpByteBuffer& operator=(QvHttpByteBuffer&& other) noexcept;
    QvHttpByteBuffer(const QvHttpByteBuffer&) = delete;
    QvHttpByteBuffer& operator=(const QvHttpByteBuffer&) = delete;
    ~QvHttpByteBuffer();

    // Drops the content and starts again with room for nCapacity zero bytes; false (and empty)
    // when that cannot be allocated.
    bool Reset(std::size_t nCapacity);
    // Appends n bytes unless the content would pass nLimit or memory runs out; the content is
    // unchanged then.
    AddResult Add(const void* pData, std::size_t n, std::size_t nLimit);
    // Frees the block.
    void Clear();

    // Null while nothing has been allocated.
    const unsigned char* Data() const { return m_pData; }
    std::size_t Size() const { return m_nSize; }
    std::size_t Capacity() const { return m_nCapacity; }

private:
    bool Grow(std::size_t nNeeded, std::size_t nLimit);

    // realloc can move a large block without copying it, so growth costs no second copy.
    unsigned char* m_pData = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
};
