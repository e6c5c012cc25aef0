/*
 * Decides whether the command line can be answered without opening the window.
 * AnswerWindowCommandLine reads the arguments against the option table, builds the help or version
 * text and writes it to the given descriptor. The same table supplies the help lines and the names
 * WindowOptionNames returns.
 */
#include "appcore/QvWindowCommandLine.h"

#include "foundation/CQvWinUtilFunc.h"
#include "platform/SafeWrite.h"

namespace qv {
namespace {

struct QvWindowOptions {
    bool bHelp = false;
    bool bVersion = false;
};

using O = QvWindowOptions;

constexpr cmdline::QvOption<O> kOptions[] = {
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<O, &O::bHelp>},
    {{"", "--version", "", "the program's name and version"}, &cmdline::SetFlag<O, &O::bVersion>},
};

}  // namespace

std::vector<cmdline::QvOptionNames> WindowOptionNames() {
    return cmdline::NamesOf<O>(kOptions);
}

std::string WindowUsageText() {
    return "usage: qvtrawlix [--help | --version]\n"
           "\n"
           "Opens the search window; a second start brings the running one forward.\n"
           "\n" +
           cmdline::OptionHelpText<O>(kOptions, 16) +
           "\n"
           "The window needs a display (it runs on X11, also under Wayland through XWayland).\n"
           "Settings and the search history are kept in \"env.json\" below\n"
           "$XDG_CONFIG_HOME/qvtrawlix for an installed copy.\n";
}

std::optional<int> AnswerWindowCommandLine(const std::vector<std::string>& args, int outFd) {
    QvWindowOptions options;
    std::vector<std::string> positional;
    std::string error;
    // The error text is dropped on purpose of the contract: an unknown option, a positional
    // argument or no option at all yields no exit code, and main goes on to start the application.
    if (!cmdline::ReadOptions<O>(args, kOptions, options, positional, error) ||
        !positional.empty() || (!options.bHelp && !options.bVersion)) {
        return std::nullopt;
    }
    // Help wins when both options are given.
    const std::string text =
        options.bHelp
            ? WindowUsageText()
            : "qvtrawlix " + CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String() + "\n";
    return platform::WriteAll(outFd, text) ? 0 : 1;
}

}  // namespace qv
