// qvtrawlix-find's command run in the test process, its output and messages kept.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/QvFindCommand.h"
#include "support/ReadBack.h"

namespace qvtest {

struct FindOutcome {
    int code;
    std::string out;
    std::string err;
};

inline FindOutcome RunFind(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const int code = qv::RunFindCommand(args, fileno(out), fileno(err));
    FindOutcome o{code, ReadBack(out), ReadBack(err)};
    std::fclose(out);
    std::fclose(err);
    return o;
}

}  // namespace qvtest
