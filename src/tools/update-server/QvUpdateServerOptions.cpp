/*
 * Turns the command line of the update server into a QvUpdateServerOptions and produces its help
 * text. One table drives both: each row pairs an option's names, help and value rule with the
 * function that stores its value. ParseUpdateServerArguments lets the table reader fill the
 * options first, then applies the rules that concern the command line as a whole.
 */
#include "tools/update-server/QvUpdateServerOptions.h"

#include <array>

#include "cmdline/QvOptionTable.h"
#include "update/QvVersionCompare.h"

namespace qv::tools {
namespace {

using cmdline::QvOption;
using cmdline::QvValueRule;
using Options = QvUpdateServerOptions;

// 0 is within the range because it asks for a free port; 65535 is the highest TCP port number.
constexpr QvValueRule kPortRule{.nMin = 0, .nMax = 65535};

// clang-format off
const QvOption<Options> kOptions[] = {
    {{"", "--app-port", "N", "the application server's port (7530); 0 picks a free one", kPortRule},
     &cmdline::SetNumber<Options, int, &Options::nAppPort>},
    {{"", "--file-port", "M", "the file server's port (8080); 0 picks a free one", kPortRule},
     &cmdline::SetNumber<Options, int, &Options::nFilePort>},
    {{"", "--listen", "ADDRESS", "the address both listen on (127.0.0.1)"},
     &cmdline::SetText<Options, &Options::strListen>},
    {{"", "--root", "DIR", "the file server serves the files below DIR, nothing else"},
     &cmdline::SetText<Options, &Options::strRoot>},
    {{"", "--latest", "VERSION", "the newest version: \"appverchk\" answers \"0000\" to a version\n"
                                 "that is not older, \"0001\" to an older one",
      {.szText = "numbers joined by dots, such as 1.0.0.2"}},
     [](Options& o, std::string_view v, const QvValueRule&) {
         // The text is stored before it is checked, so strLatest keeps a refused value. The
         // options are meant for use only when the whole parse has returned true.
         o.strLatest = std::string(v);
         return qv::IsVersionText(o.strLatest);
     }},
    {{"", "--file", "PATH", "\"appfileurl\" answers \"/var/www/html/\" followed by PATH, the\n"
                            "installer's path below DIR as it goes into the URL"},
     [](Options& o, std::string_view v, const QvValueRule&) {
         o.strFile = std::string(v);
         // The flag, not the text, tells whether --file was given, so an empty PATH stays distinct
         // from a missing option. --file-url below works the same way.
         o.bHasFile = true;
         return true;
     }},
    {{"", "--file-url", "URL", "\"appfileurl\" answers URL as it is (overrides --file)"},
     [](Options& o, std::string_view v, const QvValueRule&) {
         o.strFileUrl = std::string(v);
         o.bHasFileUrl = true;
         return true;
     }},
    {{"", "--reply-delay", "MS", "every application-server reply waits MS milliseconds\n"
                                 "({min} to {max})",
      {.nMin = 0, .nMax = 600000}},
     &cmdline::SetNumber<Options, long, &Options::nReplyDelayMs>},
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<Options, &Options::bHelp>},
};
// clang-format on

}  // namespace

std::span<const cmdline::QvOption<QvUpdateServerOptions>> UpdateServerOptionTable() {
    return kOptions;
}

bool ParseUpdateServerArguments(const std::vector<std::string>& args, Options& options,
                                std::string& error) {
    std::vector<std::string> positional;
    if (!cmdline::ReadOptions(args, UpdateServerOptionTable(), options, positional, error))
        return false;
    // Help is accepted before the remaining checks, so "--help" alone passes although strRoot and
    // strLatest are still empty.
    if (options.bHelp)
        return true;
    if (!positional.empty()) {
        error = "unexpected argument " + positional.front();
        return false;
    }
    // Neither option has a default, so an empty string means it was not given. An option given
    // with an empty value is refused with the same message.
    if (options.strRoot.empty() || options.strLatest.empty()) {
        error = "--root and --latest are required";
        return false;
    }
    return true;
}

// The option list comes from the table, so a new row appears there by itself. The synopsis at the
// top and the exit statuses at the end are written by hand and have to be kept in step with the
// table and with RunUpdateServer.
std::string UpdateServerUsageText() {
    return "usage: qvtrawlix-update-server --root DIR --latest VERSION [--file PATH]\n"
           "                               [--app-port N] [--file-port M] [--listen ADDRESS]\n"
           "                               [--file-url URL] [--reply-delay MS]\n"
           "\n"
           "The application server and the file server of the version check and self-update,\n"
           "for trying the whole chain on one machine.\n"
           "\n" +
           cmdline::OptionHelpText(UpdateServerOptionTable(), 20) +
           "\n"
           "The first line on standard output is \"app PORT file PORT\" with the ports in use.\n"
           "The servers run until SIGINT or SIGTERM. Exit status: 0 stopped, 1 a port could\n"
           "not be bound, 2 wrong command line.\n";
}

}  // namespace qv::tools
