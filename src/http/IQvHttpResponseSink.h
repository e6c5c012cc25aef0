// What a transfer tells its exchange about the response whose body is kept.
#pragma once

#include <string_view>

class IQvHttpResponseSink {
public:
    virtual ~IQvHttpResponseSink() = default;
    // Its headers are complete and its body begins; false when the body buffer cannot be made.
    virtual bool OnResponseBegin(std::string_view rawHeaders) = 0;
    // Before each piece of its body is kept.
    virtual void OnResponseProgress() = 0;
};
