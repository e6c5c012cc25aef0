#include "cli/QvFindCommand.h"

#include "cli/QvBufferedWriter.h"
#include "result/QvResultListDocument.h"
#include "search/CQvFileMng.h"

namespace qv {
namespace {

QvString FromNative(const std::string& text) {
    return QvString(text.c_str(), static_cast<int>(text.size()));
}

// The value of an option given as "--opt VALUE" or "--opt=VALUE"; i moves past it.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& option,
               std::string& value, std::string& error) {
    const std::string& arg = args[i];
    if (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
        arg[option.size()] == '=') {
        value = arg.substr(option.size() + 1);
        return true;
    }
    if (i + 1 >= args.size()) {
        error = "option " + option + " needs a value";
        return false;
    }
    value = args[++i];
    return true;
}

bool IsOption(const std::string& arg, const std::string& option) {
    return arg == option ||
           (arg.size() > option.size() && arg.compare(0, option.size(), option) == 0 &&
            arg[option.size()] == '=');
}

}  // namespace

std::string FindUsageText() {
    return "usage: qvtrawlix-find [--name TEXT]... [--ext TEXT]... [--folder TEXT]...\n"
           "                      [--no-subfolders] [--json] PATH\n"
           "\n"
           "Searches the folder PATH and prints the files found, then the folders found,\n"
           "one full path a line, in the order the file system lists them.\n"
           "\n"
           "  --name TEXT       a file whose name contains TEXT\n"
           "  --ext TEXT        a file whose extension is TEXT (written without the dot)\n"
           "                    (with --name too: its name without TEXT contains a name)\n"
           "  --folder TEXT     a folder whose whole name is TEXT\n"
           "  --no-subfolders   only the entries directly inside PATH\n"
           "  --json            print one JSON object instead: {\"dirresultlist\":[...],\n"
           "                    \"fileresultlist\":[...]}, as the result window receives it\n"
           "  --help            this text\n"
           "\n"
           "Matching is case-sensitive. Each option may be given more than once; a file is\n"
           "listed once for every filter it matches.\n"
           "Exit status: 0 something found, 1 nothing found, 2 wrong command line.\n";
}

bool ParseFindArguments(const std::vector<std::string>& args, QvFindOptions& options,
                        std::string& error) {
    bool bHavePath = false;
    bool bOptionsEnd = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (!bOptionsEnd && arg == "--") {
            bOptionsEnd = true;
        } else if (!bOptionsEnd && (arg == "--help" || arg == "-h")) {
            options.bHelp = true;
        } else if (!bOptionsEnd && arg == "--no-subfolders") {
            options.bIncludeSub = false;
        } else if (!bOptionsEnd && arg == "--json") {
            options.bJson = true;
        } else if (!bOptionsEnd && IsOption(arg, "--name")) {
            if (!TakeValue(args, i, "--name", value, error))
                return false;
            options.names.Add(FromNative(value));
        } else if (!bOptionsEnd && IsOption(arg, "--ext")) {
            if (!TakeValue(args, i, "--ext", value, error))
                return false;
            options.exts.Add(FromNative(value));
        } else if (!bOptionsEnd && IsOption(arg, "--folder")) {
            if (!TakeValue(args, i, "--folder", value, error))
                return false;
            options.folders.Add(FromNative(value));
        } else if (!bOptionsEnd && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (bHavePath) {
            error = "only one PATH may be given";
            return false;
        } else {
            options.path = FromNative(arg);
            bHavePath = true;
        }
    }
    if (!bHavePath && !options.bHelp) {
        error = "no PATH given";
        return false;
    }
    return true;
}

int RunFindCommand(const std::vector<std::string>& args, int outFd, int errFd) {
    QvFindOptions options;
    std::string error;
    if (!ParseFindArguments(args, options, error)) {
        QvBufferedWriter err(errFd);
        err.Write("qvtrawlix-find: " + error + "\n" + FindUsageText());
        return kExitUsage;
    }
    if (options.bHelp) {
        QvBufferedWriter out(outFd);
        out.Write(FindUsageText());
        return kExitFound;
    }
    QvStringArray files;
    QvStringArray folders;
    CQvFileMng engine;
    engine.FindFiles(&options.path, &files, &folders, &options.names, &options.exts,
                     &options.folders, options.bIncludeSub);
    QvBufferedWriter out(outFd);
    if (options.bJson) {
        out.Write(QvResultListDocument::WriteUpdateForm(files, folders));
    } else {
        for (const QvStringArray* list : {&files, &folders}) {
            for (const QvString& path : *list) {
                out.WriteUtf16(path.View());
                out.Write("\n");
            }
        }
    }
    out.Flush();
    return files.GetCount() + folders.GetCount() > 0 ? kExitFound : kExitNothingFound;
}

}  // namespace qv
