// Reads back what a program or a function wrote into a temporary file.
#pragma once

#include <cstdio>
#include <string>

namespace qvtest {

inline std::string ReadBack(std::FILE* f) {
    std::rewind(f);
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    return text;
}

}  // namespace qvtest
