/*
 * Reads the stored searches in env.json, either to merge one into the command line's options or to
 * print their names. Each of the two entry points loads the file into its own local store before a
 * QvSearchHistory reads from it. A merge changes the options only once the entry is found and a
 * folder is known, so a failure leaves them as they were.
 */
#include "cli/QvFindSaved.h"

#include "appcore/QvSearchHistory.h"
#include "foundation/QvPath.h"
#include "jsonstore/CQvJSONFileMng.h"

namespace qv {
namespace {

void LoadEnv(CQvJSONFileMng& env) {
    env.Load(QvString(u"env.json"));
}

// The stored list, then what the command line gave.
void Prepend(const QvStringArray& stored, QvStringArray& list) {
    // Building a new list keeps the order: stored a, b and a given c become a, b, c.
    QvStringArray both = stored;
    for (const QvString& item : list)
        both.Add(item);
    list = std::move(both);
}

}  // namespace

bool TakeSavedSearch(QvFindOptions& options, std::string& error) {
    CQvJSONFileMng env;
    LoadEnv(env);
    QvSearchHistory history(env);
    int nEntry = 0;
    if (!history.FindEntry(options.savedName, nEntry)) {
        error = "no stored search is named \"" + ToNativePath(options.savedName) + "\"";
        return false;
    }
    const QvStoredSearch stored = history.ReadEntry(nEntry);
    // An entry without a folder is refused only here; with a PATH given it still lends its
    // filters.
    if (!options.bPathGiven) {
        if (stored.strPath.IsEmpty()) {
            error = "the stored search \"" + ToNativePath(options.savedName) + "\" has no folder";
            return false;
        }
        options.path = stored.strPath;
    }
    options.bIncludeSub = options.bIncludeSub && stored.bIncludeSub;
    Prepend(stored.arrNameFilter, options.names);
    Prepend(stored.arrExtFilter, options.exts);
    Prepend(stored.arrDirFilter, options.folders);
    QvSearchOptions& search = options.search;
    Prepend(stored.options.arrPatternFilter, search.arrPatternFilter);
    Prepend(stored.options.arrExcludeFilter, search.arrExcludeFilter);
    // Either side's restriction wins: case is matched and links are followed only if both agree,
    // while one side is enough to stay on one file system. The command line cannot undo a stored
    // restriction.
    search.bMatchCase = search.bMatchCase && stored.options.bMatchCase;
    search.bOneFileSystem = search.bOneFileSystem || stored.options.bOneFileSystem;
    search.bFollowLinks = search.bFollowLinks && stored.options.bFollowLinks;
    return true;
}

int WriteSavedNames(QvBufferedWriter& out, char end) {
    CQvJSONFileMng env;
    LoadEnv(env);
    QvSearchHistory history(env);
    QvStringArray names;
    history.ListNames(names);
    for (const QvString& name : names) {
        out.WriteUtf16(name.View());
        out.Write(end);
    }
    return names.GetCount();
}

}  // namespace qv
