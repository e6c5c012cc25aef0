// What a transfer tells its exchange about the response whose body is kept.
#pragma once

#include <string_view>

#include "http/QvHttpByteBuffer.h"

class IQvHttpResponseSink {
public:
    virtual ~IQvHttpResponseSink() = default;
    // Its headers are complete and its body begins; false when the body buffer cannot be made.
    virtual bool OnResponseBegin(std::string_view rawHeaders) = 0;
    // Before each piece of its body is kept.
    virtual void OnResponseProgress() = 0;
    // Keeps a piece of its body, at most nLimit bytes in all.
    virtual QvHttpByteBuffer::AddResult OnResponseBytes(const char* pData, std::size_t nLen,
                                                        std::size_t nLimit) = 0;
};
