#include "cli/QvFindArguments.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "foundation/QvPath.h"
#include "search/QvSearchThreadsSetting.h"

namespace qv {
namespace {

// A whole number from 1 to nMost, written in decimal digits only.
bool ReadCount(std::string_view text, int nMost, int& nValue) {
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, nValue);
    return !text.empty() && text[0] != '-' && error == std::errc() && stop == end && nValue >= 1 &&
           nValue <= nMost;
}

struct OptionRow {
    std::string_view szShort;  // empty when there is none
    std::string_view szLong;
    std::string_view szValue;  // the value's name in the help; empty for a switch
    std::string_view szHelp;   // lines after the first are indented below it
    // False when the value is not one the option takes; szValueRule then says which it takes.
    bool (*apply)(QvFindOptions& options, std::string_view value);
    std::string_view szValueRule = {};
};

// clang-format off
constexpr OptionRow kOptionTable[] = {
    {"", "--name", "TEXT", "a file whose name contains TEXT",
     [](QvFindOptions& o, std::string_view v) { o.names.Add(FromNativePath(v)); return true; }},
    {"", "--ext", "TEXT", "a file whose extension is TEXT (written without the dot)\n"
                          "(with --name too: its name without TEXT contains a name)",
     [](QvFindOptions& o, std::string_view v) { o.exts.Add(FromNativePath(v)); return true; }},
    {"", "--folder", "TEXT", "a folder whose whole name is TEXT",
     [](QvFindOptions& o, std::string_view v) { o.folders.Add(FromNativePath(v)); return true; }},
    {"", "--no-subfolders", "", "only the entries directly inside PATH",
     [](QvFindOptions& o, std::string_view) { o.bIncludeSub = false; return true; }},
    {"-0", "--print0", "", "end each path with a NUL byte, not a line feed\n"
                           "(for xargs -0)",
     [](QvFindOptions& o, std::string_view) { o.bPrint0 = true; return true; }},
    {"", "--json", "", "print one JSON object instead: {\"dirresultlist\":[...],\n"
                       "\"fileresultlist\":[...]}, as the result window receives it",
     [](QvFindOptions& o, std::string_view) { o.bJson = true; return true; }},
    {"-j", "--threads", "N", "read folders on N threads (1 to 64; 1: on this one alone);\n"
                             "the default is the \"searchthreads\" setting",
     [](QvFindOptions& o, std::string_view v) {
         return ReadCount(v, kMostSearchThreads, o.nThreads); },
     "a whole number from 1 to 64"},
    {"-h", "--help", "", "this text",
     [](QvFindOptions& o, std::string_view) { o.bHelp = true; return true; }},
    {"", "--version", "", "the program's name and version",
     [](QvFindOptions& o, std::string_view) { o.bVersion = true; return true; }},
};
// clang-format on

constexpr std::size_t kHelpColumn = 22;

const OptionRow* FindRow(std::string_view name) {
    for (const OptionRow& row : kOptionTable) {
        if (name == row.szLong || (!row.szShort.empty() && name == row.szShort))
            return &row;
    }
    return nullptr;
}

// A short option with its value attached, as in "-j8".
const OptionRow* FindAttachedRow(std::string_view arg) {
    for (const OptionRow& row : kOptionTable) {
        if (!row.szShort.empty() && !row.szValue.empty() && arg.size() > row.szShort.size() &&
            arg.substr(0, row.szShort.size()) == row.szShort) {
            return &row;
        }
    }
    return nullptr;
}

class ArgumentReader {
public:
    ArgumentReader(const std::vector<std::string>& args, QvFindOptions& options, std::string& error)
        : m_args(args), m_options(options), m_error(error) {}

    bool Read() {
        while (m_next < m_args.size()) {
            if (!ReadOne(m_args[m_next++]))
                return false;
        }
        return Check();
    }

private:
    bool ReadOne(const std::string& arg) {
        if (m_bOptionsEnded || arg.size() < 2 || arg[0] != '-')
            return ReadPath(arg);
        if (arg == "--") {
            m_bOptionsEnded = true;
            return true;
        }
        return ReadOption(arg);
    }

    // "--opt VALUE" or "--opt=VALUE" for an option with a value ("-oVALUE" for a short
    // one), "--opt" for a switch.
    bool ReadOption(std::string_view arg) {
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const OptionRow* pRow = FindRow(name);
        if (pRow == nullptr && arg[1] != '-' && (pRow = FindAttachedRow(arg)) != nullptr)
            return Apply(*pRow, pRow->szShort, arg.substr(pRow->szShort.size()));
        if (pRow == nullptr)
            return Fail("unknown option " + std::string(arg));
        if (pRow->szValue.empty()) {
            if (equals != std::string_view::npos)
                return Fail("option " + std::string(name) + " takes no value");
            return Apply(*pRow, name, {});
        }
        if (equals != std::string_view::npos)
            return Apply(*pRow, name, arg.substr(equals + 1));
        if (m_next >= m_args.size())
            return Fail("option " + std::string(name) + " needs a value");
        return Apply(*pRow, name, m_args[m_next++]);
    }

    bool Apply(const OptionRow& row, std::string_view name, std::string_view value) {
        if (row.apply(m_options, value))
            return true;
        return Fail("option " + std::string(name) + " takes " + std::string(row.szValueRule) +
                    ", not \"" + std::string(value) + "\"");
    }

    bool ReadPath(const std::string& arg) {
        if (m_bHavePath)
            return Fail("only one PATH may be given");
        m_options.path = FromNativePath(arg);
        m_bHavePath = true;
        return true;
    }

    bool Check() {
        if (m_options.bHelp || m_options.bVersion)
            return true;
        if (!m_bHavePath)
            return Fail("no PATH given");
        if (m_options.bJson && m_options.bPrint0)
            return Fail("--json and --print0 cannot be given together");
        return true;
    }

    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }

    const std::vector<std::string>& m_args;
    QvFindOptions& m_options;
    std::string& m_error;
    std::size_t m_next = 0;
    bool m_bOptionsEnded = false;
    bool m_bHavePath = false;
};

void AppendOptionHelp(std::string& text, const OptionRow& row) {
    std::string left = "  ";
    if (!row.szShort.empty())
        left.append(row.szShort).append(", ");
    left.append(row.szLong);
    if (!row.szValue.empty())
        left.append(" ").append(row.szValue);
    left.resize(std::max(left.size() + 1, kHelpColumn), ' ');
    text += left;
    for (const char c : row.szHelp) {
        text += c;
        if (c == '\n')
            text.append(kHelpColumn, ' ');
    }
    text += '\n';
}

}  // namespace

bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error) {
    return ArgumentReader(args, options, error).Read();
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
    for (const OptionRow& row : kOptionTable)
        AppendOptionHelp(text, row);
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
