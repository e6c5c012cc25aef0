// What a caller that writes paths out as bytes may take from the search walk besides its results.
#pragma once

#include <string_view>

namespace qv {

// Called on the walk's calling thread just before each file result is added to its list (once
// per time it is added), with the path as the file system names it: the folder, then a
// separator, then the name. The bytes are those the result's UTF-8 form gives, without the
// round trip through UTF-16; they are valid only during the call. The result added then is an
// empty path: the caller has it already, and only counts the results.
class IQvFindPathBytes {
public:
    virtual ~IQvFindPathBytes() = default;
    virtual void onFindFileBytes(std::string_view folder, std::string_view name) = 0;
};

}  // namespace qv
