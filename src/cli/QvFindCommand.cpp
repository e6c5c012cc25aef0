/*
 * Runs one qvtrawlix-find command line from its arguments to its exit code. After parsing, and
 * after merging a stored search if one was named, a run does one of three jobs: it prints help or
 * version text, lists stored names, or has the engine walk. Standard output goes through a single
 * buffered writer, and each job ends in FinishOutput, so a failed write turns into kExitTrouble
 * whatever was found. Results reach the writer during the walk through the printer, or after it as
 * one JSON document built from the collected lists.
 */
#include "cli/QvFindCommand.h"

#include "cli/QvBufferedWriter.h"
#include "cli/QvFindArguments.h"
#include "cli/QvFindErrorReport.h"
#include "cli/QvFindPrinter.h"
#include "cli/QvFindSaved.h"
#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvEvent.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "platform/PipeBuffer.h"
#include "platform/SafeWrite.h"
#include "result/QvResultListDocument.h"
#include "search/CQvFileMng.h"
#include "search/QvSearchThreadsSetting.h"

namespace qv {
namespace {

void PrintText(const QvFindOptions& options, QvBufferedWriter& out) {
    if (options.bHelp) {
        out.Write(FindUsageText());
        return;
    }
    out.Write("qvtrawlix-find ");
    out.WriteUtf16(CQvWinUtilFunc::GetInstance()->GetAppVersion().View());
    out.Write('\n');
}

}  // namespace

// Zero or less falls through to the setting, so env.json is loaded only when no positive -j was
// given.
int FindSearchThreads(const QvFindOptions& options) {
    if (options.nThreads > 0)
        return options.nThreads;
    CQvJSONFileMng env;
    env.Load(QvString(u"env.json"));
    return ReadSearchThreadsSetting(env);
}

namespace {

// The output is complete only once it has reached the descriptor.
bool FinishOutput(QvBufferedWriter& out, int errFd) {
    if (out.Flush())
        return true;
    platform::WriteAll(errFd, FindErrorLine("write error", out.Error()));
    return false;
}

}  // namespace

int RunFindCommand(const std::vector<std::string>& args, int outFd, int errFd,
                   const QvEvent* pStop) {
    QvFindOptions options;
    std::string error;
    if (!ParseFindArguments(args, options, error)) {
        platform::WriteAll(errFd, "qvtrawlix-find: " + error + "\n" + FindUsageText());
        return kExitTrouble;
    }
    // The merge has to come before the walk is set up: it may fill in options.path, which the
    // report copies as its root and the engine walks.
    if (options.bSaved && !TakeSavedSearch(options, error)) {
        platform::WriteAll(errFd, "qvtrawlix-find: " + error + "\n");
        return kExitTrouble;
    }
    // A reader of a pipe takes what one write hands over while the search goes on.
    platform::WidenPipe(outFd, QvBufferedWriter::kFlushSize);
    QvBufferedWriter out(outFd);
    if (options.bHelp || options.bVersion) {
        PrintText(options, out);
        return FinishOutput(out, errFd) ? kExitFound : kExitTrouble;
    }
    if (options.bListSaved) {
        const int nNames = WriteSavedNames(out, options.bPrint0 ? '\0' : '\n');
        if (!FinishOutput(out, errFd))
            return kExitTrouble;
        return nNames > 0 ? kExitFound : kExitNothingFound;
    }
    QvStringArray files;
    QvStringArray folders;
    QvFindErrorReport report(options.path, errFd);
    // The document needs every path at once; lines can go out as they are found.
    QvFindPrinter printer(files, options.bPrint0 ? '\0' : '\n', out, report);
    CQvFileMng engine;
    // With --json the paths must stay in files until the document is built, so only the error
    // report listens. Otherwise the printer listens and passes errors on to the same report, so
    // RootFailed() answers in both modes.
    engine.SetEventDelegate(options.bJson ? static_cast<IQvFileMngEventDelegate*>(&report)
                                          : &printer);
    if (!options.bJson)
        engine.SetPathBytes(&printer);
    engine.SetSearchThreads(FindSearchThreads(options));
    engine.SetSearchOptions(options.search);
    engine.FindFiles(&options.path, &files, &folders, &options.names, &options.exts,
                     &options.folders, options.bIncludeSub, pStop);
    // A stopped walk lists nothing more; what was printed are whole records.
    if (pStop == nullptr || !pStop->IsSet()) {
        if (options.bJson)
            out.Write(QvResultListDocument::WriteUpdateForm(files, folders));
        else
            printer.Finish(folders);
    }
    // The flush comes first in the condition, so results found before the root failed still go
    // out.
    if (!FinishOutput(out, errFd) || report.RootFailed())
        return kExitTrouble;
    // The printer empties files as it prints: after three printed files the list counts 0 while
    // FilesFound() gives 3.
    const int nFiles = options.bJson ? files.GetCount() : printer.FilesFound();
    return nFiles + folders.GetCount() > 0 ? kExitFound : kExitNothingFound;
}

}  // namespace qv
