// Filter lists for the search tests, from texts as the command line would give them.
#pragma once

#include <string>
#include <vector>

#include "foundation/QvPath.h"
#include "foundation/QvStringArray.h"

namespace qvtest {

inline QvStringArray Filters(const std::vector<std::string>& texts) {
    QvStringArray out;
    for (const std::string& t : texts)
        out.Add(qv::FromNativePath(t));
    return out;
}

}  // namespace qvtest
