// The window's stored searches on the command line: one of them as the search to run, and the
// list of their names.
#pragma once

#include <string>

#include "cli/QvBufferedWriter.h"
#include "cli/QvFindArguments.h"

namespace qv {

// Takes the first stored search named options.savedName from the program's "env.json" (the
// user copy first, as the window reads it) into options: its folder unless a PATH was given,
// its sub-folder choice (--no-subfolders still leaves them out), its filters before the
// command line's, and its options, with -i, -x and -P on top. False with the reason in error.
bool TakeSavedSearch(QvFindOptions& options, std::string& error);

// Writes the name of every stored search, in the window's order, each followed by end; the
// number written.
int WriteSavedNames(QvBufferedWriter& out, char end);

}  // namespace qv
