// The command line of qvtrawlix-find: what it asks for, read through one table of options.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"
#include "foundation/QvStringArray.h"
#include "search/QvSearchOptions.h"

namespace qv {

struct QvFindOptions {
    QvStringArray names;
    QvStringArray exts;
    QvStringArray folders;
    QvSearchOptions search;  // patterns, excluded folders, -i, -x, -P
    bool bIncludeSub = true;
    bool bJson = false;
    bool bPrint0 = false;
    bool bHelp = false;
    bool bVersion = false;
    int nThreads = 0;  // -j; 0: the "searchthreads" setting
    QvString path;
    bool bPathGiven = false;
    // --saved: the stored search of that name, which the rest adds to; --list-saved.
    bool bSaved = false;
    QvString savedName;
    bool bListSaved = false;
};

// Reads the arguments (without the program name). On failure error says what is wrong.
bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error);

// The table the reader, the help and the shell completions are made from.
std::span<const cmdline::QvOption<QvFindOptions>> FindOptionTable();

std::string FindUsageText();

}  // namespace qv
