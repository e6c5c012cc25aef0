/*
 * Reads the command line of qvtrawlix-find into QvFindOptions and builds its usage text.
 * ParseFindArguments runs the shared option reader over one table, whose handlers store the
 * values; CheckFindOptions then takes the path and tests the combinations no single option can
 * judge. The option part of the help comes from the same table, so editing a row affects parsing
 * and help together.
 */
#include "cli/QvFindArguments.h"

#include <string_view>

#include "foundation/QvPath.h"
#include "search/QvNamePattern.h"
#include "search/QvSearchThreadsSetting.h"

namespace qv {
namespace {

using cmdline::QvOption;
using cmdline::QvValueRule;
using O = QvFindOptions;

// The member pointer picks the target list at compile time, so one template serves three options.
// Values accumulate: "--ext c --ext h" leaves two entries in exts.
template <QvStringArray O::*pList>
bool AddFilter(O& o, std::string_view value, const QvValueRule&) {
    (o.*pList).Add(FromNativePath(value));
    return true;
}

// The temporary QvNamePattern only checks the text; the text itself is what gets stored. An
// invalid pattern returns false and is not added to the filters.
bool AddPattern(O& o, std::string_view value, const QvValueRule&) {
    QvString pattern = FromNativePath(value);
    if (!QvNamePattern(pattern.View(), false).IsValid())
        return false;
    o.search.arrPatternFilter.Add(std::move(pattern));
    return true;
}

bool AddExclusion(O& o, std::string_view value, const QvValueRule&) {
    o.search.arrExcludeFilter.Add(FromNativePath(value));
    return true;
}

// Field and value are both template arguments because these options carry no text and switch one
// way only: -i sets bMatchCase to false, -x sets bOneFileSystem to true.
template <bool QvSearchOptions::*pFlag, bool bValue>
bool SetSearchFlag(O& o, std::string_view, const QvValueRule&) {
    o.search.*pFlag = bValue;
    return true;
}

// The separate flag records that the option was given, so an empty name still counts as a request
// for a stored search. A repeated --saved replaces the earlier name.
bool SetSaved(O& o, std::string_view value, const QvValueRule&) {
    o.bSaved = true;
    o.savedName = FromNativePath(value);
    return true;
}

// clang-format off
constexpr QvOption<O> kOptionTable[] = {
    {{"", "--name", "TEXT", "a file whose name contains TEXT"}, &AddFilter<&O::names>},
    {{"", "--ext", "TEXT", "a file whose extension is TEXT (written without the dot)\n"
                           "(with --name too: its name without TEXT contains a name)"},
     &AddFilter<&O::exts>},
    {{"", "--folder", "TEXT", "a folder whose whole name is TEXT"}, &AddFilter<&O::folders>},
    {{"", "--pattern", "GLOB", "a file whose whole name matches the shell pattern GLOB\n"
                              "(*, ?, [...]; a / or a leading dot is no different)",
      {.szText = "a pattern that can match a name"}},
     &AddPattern},
    {{"", "--exclude-folder", "NAME", "leave out folders whose whole name is NAME"},
     &AddExclusion},
    {{"-i", "--ignore-case", "", "compare names and filters without regard to case\n"
                                 "(Unicode simple case folding)"},
     &SetSearchFlag<&QvSearchOptions::bMatchCase, false>},
    {{"", "--no-subfolders", "", "only the entries directly inside PATH"},
     [](O& o, std::string_view, const QvValueRule&) { o.bIncludeSub = false; return true; }},
    {{"-x", "--one-file-system", "", "enter no folder on another device than PATH"},
     &SetSearchFlag<&QvSearchOptions::bOneFileSystem, true>},
    {{"-P", "--no-follow", "", "list links to folders as folders, never enter them"},
     &SetSearchFlag<&QvSearchOptions::bFollowLinks, false>},
    {{"", "--saved", "NAME", "run the window's stored search NAME: its folder (or PATH),\n"
                             "its choice and filters, with the options given here"},
     &SetSaved},
    {{"", "--list-saved", "", "print the names of the window's stored searches"},
     &cmdline::SetFlag<O, &O::bListSaved>},
    {{"-0", "--print0", "", "end each path with a NUL byte, not a line feed\n"
                            "(for xargs -0)"},
     &cmdline::SetFlag<O, &O::bPrint0>},
    {{"", "--json", "", "print one JSON object instead: {\"dirresultlist\":[...],\n"
                        "\"fileresultlist\":[...]}, as the result window receives it"},
     &cmdline::SetFlag<O, &O::bJson>},
    {{"-j", "--threads", "N", "read folders on N threads ({min} to {max}; 1: on this one alone);\n"
                              "the default is the \"searchthreads\" setting",
      {.nMin = 1, .nMax = kMostSearchThreads}},
     &cmdline::SetNumber<O, int, &O::nThreads>},
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<O, &O::bHelp>},
    {{"", "--version", "", "the program's name and version"}, &cmdline::SetFlag<O, &O::bVersion>},
};
// clang-format on

// Whether the options ask for anything of a search but the -0 of its output.
bool AsksForASearch(const QvFindOptions& o) {
    // Reads bPathGiven, so CheckFindOptions must set it first. A zero nThreads counts as no -j,
    // which works because the table's range for that option starts at 1.
    return o.bPathGiven || o.bSaved || o.bJson || o.names.GetCount() > 0 || o.exts.GetCount() > 0 ||
           o.folders.GetCount() > 0 || !o.search.IsDefault() || !o.bIncludeSub || o.nThreads != 0;
}

bool CheckFindOptions(QvFindOptions& options, const std::vector<std::string>& positional,
                      std::string& error) {
    options.bPathGiven = !positional.empty();
    // The caller must pass an empty error: nothing here clears it, and text left in it would make
    // the check below fail.
    if (positional.size() > 1)
        error = "only one PATH may be given";
    else if (options.bPathGiven)
        options.path = FromNativePath(positional.front());
    // Help and version skip the remaining checks, so --help needs no PATH, yet two paths are an
    // error even then.
    if (!error.empty() || options.bHelp || options.bVersion)
        return error.empty();
    // The order decides which message appears when several rules are broken: "--list-saved --json
    // --print0" reports the --list-saved rule. --saved passes without a PATH because the stored
    // entry has a folder of its own.
    if (options.bListSaved && AsksForASearch(options))
        error = "--list-saved takes no search, only -0";
    else if (!options.bPathGiven && !options.bSaved && !options.bListSaved)
        error = "no PATH given";
    else if (options.bJson && options.bPrint0)
        error = "--json and --print0 cannot be given together";
    return error.empty();
}

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const cmdline::QvOption<QvFindOptions>> FindOptionTable() {
    return kOptionTable;
}

bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error) {
    std::vector<std::string> positional;
    // A reading failure returns at once with the reader's error, so the combination checks see
    // only options that were read completely.
    if (!cmdline::ReadOptions(args, FindOptionTable(), options, positional, error))
        return false;
    return CheckFindOptions(options, positional, error);
}

// The synopsis and closing notes are written by hand, while the option list between them comes
// from the table; a new option therefore needs its place in the synopsis added here.
std::string FindUsageText() {
    std::string text =
        "usage: qvtrawlix-find [--name TEXT]... [--ext TEXT]... [--folder TEXT]...\n"
        "                      [--pattern GLOB]... [--exclude-folder NAME]... [-i]\n"
        "                      [--no-subfolders] [-x] [-P] [-0 | --json] [-j N] PATH\n"
        "       qvtrawlix-find --saved NAME [options] [PATH]\n"
        "       qvtrawlix-find --list-saved [-0]\n"
        "       qvtrawlix-find --help | --version\n"
        "\n"
        "Searches the folder PATH and prints the files found, then the folders found,\n"
        "one full path a line, in the order the file system lists them (whatever the\n"
        "number of threads that read them).\n"
        "\n";
    text += cmdline::OptionHelpText(FindOptionTable());
    text +=
        "\n"
        "Matching is case-sensitive unless -i is given. Each filter option may be given\n"
        "more than once; a file is listed once for every filter it matches. Folders that\n"
        "cannot be read are named on standard error and skipped.\n"
        "Exit status: 0 something found, 1 nothing found, 2 trouble: a wrong command\n"
        "line, a PATH that cannot be searched, or output that could not be written.\n"
        "With --list-saved: 0 when there is a stored search, else 1.\n";
    return text;
}

}  // namespace qv
