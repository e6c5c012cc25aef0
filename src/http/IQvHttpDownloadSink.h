// Where the body of a file download goes instead of memory: a file, so that a download near
// the download limit does not hold that much resident.
#pragma once

#include <cstddef>

class IQvHttpDownloadSink {
public:
    virtual ~IQvHttpDownloadSink() = default;
    // A body begins: whatever an earlier attempt of the same request wrote is dropped. False
    // when the sink cannot take a body.
    virtual bool BeginBody() = 0;
    // False when the bytes could not be kept; the download then ends as -995.
    virtual bool AppendBody(const unsigned char* pData, std::size_t nLen) = 0;
};
