#include "cli/QvFindArguments.h"

#include <string_view>

#include "foundation/QvPath.h"
#include "search/QvSearchThreadsSetting.h"

namespace qv {
namespace {

using cmdline::QvOption;
using cmdline::QvValueRule;
using O = QvFindOptions;

template <QvStringArray O::*pList>
bool AddFilter(O& o, std::string_view value, const QvValueRule&) {
    (o.*pList).Add(FromNativePath(value));
    return true;
}

// clang-format off
constexpr QvOption<O> kOptionTable[] = {
    {{"", "--name", "TEXT", "a file whose name contains TEXT"}, &AddFilter<&O::names>},
    {{"", "--ext", "TEXT", "a file whose extension is TEXT (written without the dot)\n"
                           "(with --name too: its name without TEXT contains a name)"},
     &AddFilter<&O::exts>},
    {{"", "--folder", "TEXT", "a folder whose whole name is TEXT"}, &AddFilter<&O::folders>},
    {{"", "--no-subfolders", "", "only the entries directly inside PATH"},
     [](O& o, std::string_view, const QvValueRule&) { o.bIncludeSub = false; return true; }},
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

bool CheckFindOptions(QvFindOptions& options, const std::vector<std::string>& positional,
                      std::string& error) {
    if (positional.size() > 1)
        error = "only one PATH may be given";
    else if (!positional.empty())
        options.path = FromNativePath(positional.front());
    if (!error.empty() || options.bHelp || options.bVersion)
        return error.empty();
    if (positional.empty())
        error = "no PATH given";
    else if (options.bJson && options.bPrint0)
        error = "--json and --print0 cannot be given together";
    return error.empty();
}

}  // namespace

std::span<const cmdline::QvOption<QvFindOptions>> FindOptionTable() {
    return kOptionTable;
}

bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error) {
    std::vector<std::string> positional;
    if (!cmdline::ReadOptions(args, FindOptionTable(), options, positional, error))
        return false;
    return CheckFindOptions(options, positional, error);
}

std::string FindUsageText() {
    std::string text =
        "usage: qvtrawlix-find [--name TEXT]... [--ext TEXT]... [--folder TEXT]...\n"
        "                      [--no-subfolders] [-0 | --json] [-j N] PATH\n"
        "       qvtrawlix-find --help | --version\n"
        "\n"
        "Searches the folder PATH and prints the files found, then the folders found,\n"
        "one full path a line, in the order the file system lists them (whatever the\n"
        "number of threads that read them).\n"
        "\n";
    text += cmdline::OptionHelpText(FindOptionTable());
    text +=
        "\n"
        "Matching is case-sensitive. Each option may be given more than once; a file is\n"
        "listed once for every filter it matches. Folders that cannot be read are named\n"
        "on standard error and skipped.\n"
        "Exit status: 0 something found, 1 nothing found, 2 trouble: a wrong command\n"
        "line, a PATH that cannot be searched, or output that could not be written.\n";
    return text;
}

}  // namespace qv
