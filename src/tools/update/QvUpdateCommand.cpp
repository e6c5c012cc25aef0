/*
 * Runs one version check or self-update from a terminal and turns its end into an exit code. The
 * arguments select a mode for the terminal delegate, and the settings come from "env.json"
 * together with the installed copy's config, if there is one. The chain then works on the HTTP
 * client's threads and reports to the delegate, while the command waits for it to become idle.
 * Only after that is the recorded outcome read and translated.
 */
#include "tools/update/QvUpdateCommand.h"

#include <array>

#include "cmdline/QvOptionTable.h"
#include "foundation/CQvDirMng.h"
#include "http/QvHttpClient.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "tools/common/QvToolFiles.h"
#include "tools/update/QvTerminalUpdateDelegate.h"
#include "update/QvInstalledCopy.h"
#include "update/QvUpdateChain.h"

namespace qv::tools {
namespace {

struct QvUpdateOptions {
    bool bCheck = false;
    bool bInstall = false;
    bool bYes = false;
    bool bHelp = false;
};

using cmdline::QvOption;
using O = QvUpdateOptions;

// Chosen at compile time from kSelfUpdate, so the help describes what --install does in this
// build. kInstallExitStatus follows the same switch, and the two have to be changed together.
constexpr std::string_view kInstallHelp =
    QvUpdateChain::kSelfUpdate
        ? "asks whether to update; then downloads the installer, checks its\n"
          "signature against \"publisherkey\" and starts it through\n"
          "\"elevationprogram\" and qvtrawlix-install, which checks it again"
        : "as --check: this copy is updated through the system's package\n"
          "manager";
constexpr std::string_view kInstallExitStatus =
    QvUpdateChain::kSelfUpdate
        ? "  --install  0 updated or up to date, 1 declined, or the installer was refused or\n"
          "             failed, 2 trouble\n"
        : "  --install  0 up to date, 1 a newer version exists (for the package manager to\n"
          "             install), 2 trouble\n";

// clang-format off
constexpr QvOption<O> kOptions[] = {
    {{"", "--check", "", "only says whether a newer version exists"}, &cmdline::SetFlag<O, &O::bCheck>},
    {{"", "--install", "", kInstallHelp}, &cmdline::SetFlag<O, &O::bInstall>},
    {{"", "--yes", "", "answers the question with yes"}, &cmdline::SetFlag<O, &O::bYes>},
    {{"-h", "--help", "", "this text"}, &cmdline::SetFlag<O, &O::bHelp>},
};
// clang-format on

std::span<const QvOption<O>> UpdateOptionTable() {
    return kOptions;
}

// The result is taken from error, so the caller has to pass it in empty. Comparing the two flags
// catches both wrong cases at once: neither given (false == false) and both given (true == true).
// "--yes" alone is therefore reported as a missing --check or --install, and the --yes message
// appears only for "--check --yes".
bool ParseUpdateArguments(const std::vector<std::string>& args, QvUpdateOptions& options,
                          std::string& error) {
    std::vector<std::string> positional;
    if (!cmdline::ReadOptions(args, UpdateOptionTable(), options, positional, error))
        return false;
    if (options.bHelp)
        return true;
    if (!positional.empty()) {
        error = "unexpected argument " + positional.front();
    } else if (options.bCheck == options.bInstall) {
        error = "give either --check or --install";
    } else if (options.bYes && !options.bInstall) {
        error = "--yes goes with --install";
    }
    return error.empty();
}

// Returns the code it was given, so that a caller can report and leave in one return statement.
int Refuse(int errFd, const std::string& strMessage, int nCode) {
    WriteText(errFd, "qvtrawlix-update: " + strMessage + "\n");
    return nCode;
}

// The settings as the window reads them; false with the reason.
bool LoadSettings(QvUpdateSettings& settings, std::string& error) {
    CQvJSONFileMng env;
    if (!env.Load(QvString(u"env.json"))) {
        error = "\"env.json\" below " + CQvDirMng::GetInstance()->GetModuleFolder().ToUtf8String() +
                " is not valid JSON";
        return false;
    }
    Json::Value installed;
    // A null pointer tells LoadUpdateSettings that this is not an installed copy. An installed
    // copy whose config cannot be read still passes a pointer, to an empty object, so the two
    // cases stay distinct.
    const bool bInstalled = ReadInstalledConfig(installed);
    return LoadUpdateSettings(env, bInstalled ? &installed : nullptr, settings, error);
}

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// an outcome is added. Declined and Failed share a code with NewerExists: in all three the newer
// version is known but not installed.
int ExitCodeOf(QvUpdateOutcome eOutcome, int errFd) {
    switch (eOutcome) {
        case QvUpdateOutcome::UpToDate:
        case QvUpdateOutcome::Installed:
            return kUpdateExitOk;
        case QvUpdateOutcome::NewerExists:
        case QvUpdateOutcome::Declined:
        case QvUpdateOutcome::Failed:
            return kUpdateExitNotUpdated;
        case QvUpdateOutcome::Trouble:
            return kUpdateExitTrouble;
        // None is left when the chain ended without any call that records an outcome. That must
        // not pass for success, so it leads to the trouble code, with a hint on how to see the
        // replies.
        case QvUpdateOutcome::None:
            break;
    }
    return Refuse(errFd, "the server's reply could not be used (QVTRAWLIX_LOG=1 shows the replies)",
                  kUpdateExitTrouble);
}

}  // namespace

std::vector<cmdline::QvOptionNames> UpdateOptionNames() {
    return cmdline::NamesOf(UpdateOptionTable());
}

std::string UpdateUsageText() {
    return "usage: qvtrawlix-update --check\n"
           "       qvtrawlix-update --install [--yes]\n"
           "\n"
           "Asks the update server whether a newer version exists, with the settings of the\n"
           "window (\"env.json\" beside the program, or below QVTRAWLIX_HOME).\n"
           "\n" +
           cmdline::OptionHelpText(UpdateOptionTable(), 14) +
           "\n"
           "Exit status:\n"
           "  --check    0 up to date, 1 a newer version exists, 2 trouble\n" +
           std::string(kInstallExitStatus) +
           "Trouble is a wrong command line or settings, a server that cannot be reached, or a\n"
           "reply that cannot be used.\n";
}

int RunUpdateCommand(const std::vector<std::string>& args, int inFd, int outFd, int errFd) {
    QvUpdateOptions options;
    std::string error;
    if (!ParseUpdateArguments(args, options, error)) {
        WriteText(errFd, "qvtrawlix-update: " + error + "\n" + UpdateUsageText());
        return kUpdateExitTrouble;
    }
    if (options.bHelp) {
        if (!WriteText(outFd, UpdateUsageText()))
            return Refuse(errFd, "standard output could not be written", kUpdateExitTrouble);
        return kUpdateExitOk;
    }
    QvUpdateSettings settings;
    if (!LoadSettings(settings, error))
        return Refuse(errFd, error, kUpdateExitTrouble);

    // Parsing guarantees that exactly one of --check and --install is set, so the last two
    // branches both mean --install.
    const auto eMode = options.bCheck ? QvTerminalUpdateDelegate::Mode::Check
                       : options.bYes ? QvTerminalUpdateDelegate::Mode::InstallYes
                                      : QvTerminalUpdateDelegate::Mode::Install;
    // Declared before the chain, so it is destroyed after it and the pointer given to SetDelegate
    // stays valid for the chain's whole life.
    QvTerminalUpdateDelegate delegate(eMode, inFd, outFd, errFd);
    QvHttpClient& client = *QvHttpClient::GetInstance();
    QvUpdateChain::AddSessions(client, settings);
    QvUpdateChain chain(client, *CQvDirMng::GetInstance(), settings);
    // What could not be installed is not fetched.
    if (options.bInstall && !chain.IsReady(error))
        return Refuse(errFd, error, kUpdateExitTrouble);
    chain.SetDelegate(&delegate);
    chain.OnCheckLastVersion();
    // The delegate is called from worker threads, so the outcome is final only once the chain is
    // idle. Read earlier, it could still be None and be reported as an unusable reply.
    chain.WaitUntilIdle();
    const int nCode = ExitCodeOf(delegate.GetOutcome(), errFd);
    // A message that was lost overrides the outcome: an up-to-date result of 0 becomes 2, since
    // the user may not have seen it.
    if (!delegate.OutputWritten())
        return Refuse(errFd, "standard output could not be written", kUpdateExitTrouble);
    return nCode;
}

}  // namespace qv::tools
