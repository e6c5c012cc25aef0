// Shared pieces of the result tests: rows made from paths, a delegate that records every event,
// and a program registered for an extension through the XDG files of a temporary tree.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/QvPath.h"
#include "foundation/QvStringArray.h"
#include "foundation/QvUtf.h"
#include "result/IQvResultSubWndDelegate.h"
#include "result/QvResultListDocument.h"
#include "result/QvResultRowList.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

namespace qvtest {

// A path or a text as this system holds it.
inline QvString Qv(const std::string& native) {
    return qv::FromNativePath(native);
}

inline std::string Utf8(std::u16string_view text) {
    return qv::Utf16ToUtf8(text);
}

// The rows the window would show for these result lists: files first, then folders.
inline void FillRows(QvResultRowList& rows, const std::vector<std::string>& files,
                     const std::vector<std::string>& folders = {}) {
    QvStringArray fileList;
    QvStringArray folderList;
    for (const std::string& path : files)
        fileList.Add(Qv(path));
    for (const std::string& path : folders)
        folderList.Add(Qv(path));
    QvResultListDocument document;
    document.ReadUpdateForm(QvResultListDocument::WriteUpdateForm(fileList, folderList));
    rows.Fill(document);
}

struct ResultEvent {
    std::string name;
    std::string param1;
    bool bHasParam2 = false;
    std::string param2;
    bool operator==(const ResultEvent&) const = default;
};

inline void PrintTo(const ResultEvent& event, std::ostream* os) {
    *os << "{" << event.name << ", \"" << event.param1 << "\", "
        << (event.bHasParam2 ? "\"" + event.param2 + "\"" : std::string("null")) << "}";
}

inline ResultEvent Progress(const std::string& param1, const std::string& param2) {
    return {"MSG", param1, true, param2};
}
inline ResultEvent Completion(const std::string& param1) {
    return {"MSG", param1, false, {}};
}

class RecordingResultDelegate final : public IQvResultSubWndDelegate {
public:
    void onNotifyEvent(const char16_t* szEventName, const char16_t* szParam1,
                       const char16_t* szParam2) override {
        ResultEvent event;
        event.name = Utf8(szEventName != nullptr ? szEventName : u"");
        event.param1 = Utf8(szParam1 != nullptr ? szParam1 : u"");
        event.bHasParam2 = szParam2 != nullptr;
        event.param2 = Utf8(szParam2 != nullptr ? szParam2 : u"");
        events.push_back(event);
        if (onEvent)
            onEvent(event);
    }
    void onEnableMainWindow(bool bEnable) override { enables.push_back(bEnable); }
    void onNotifyResult(const char16_t* szText) override {
        results.push_back(Utf8(szText != nullptr ? szText : u""));
    }
    void onNotifyRowProgress(const char16_t* szText) override {
        rowProgress.push_back(Utf8(szText != nullptr ? szText : u""));
        if (onRowProgress)
            onRowProgress();
    }

    std::vector<ResultEvent> events;
    std::vector<bool> enables;
    std::vector<std::string> results;      // the texts for the counts line, one per operation
    std::vector<std::string> rowProgress;  // how far large files were
    std::function<void()> onRowProgress;
    std::function<void(const ResultEvent&)> onEvent;
};

// Points the XDG lookup at tree: files ending in extension (".txt") have mimeType, whose
// default application runs program (made executable); entryLines are added to its entry.
inline void RegisterProgram(TempTree& tree, ScopedEnv& env, const std::string& extension,
                            const std::string& mimeType, const std::string& program,
                            const std::string& entryLines = "") {
    tree.AddFile("xdg/data/mime/globs2", "50:" + mimeType + ":*" + extension + "\n");
    tree.AddFile("xdg/config/mimeapps.list",
                 "[Default Applications]\n" + mimeType + "=qvtest-open.desktop\n");
    tree.AddFile(
        "xdg/data/applications/qvtest-open.desktop",
        "[Desktop Entry]\nType=Application\nName=Open\nExec=\"" + program + "\" %f\n" + entryLines);
    ::chmod(program.c_str(), 0755);
    env.Set("XDG_DATA_HOME", tree.Path("xdg/data"));
    env.Set("XDG_DATA_DIRS", tree.Path("xdg/none"));
    env.Set("XDG_CONFIG_HOME", tree.Path("xdg/config"));
    env.Set("XDG_CONFIG_DIRS", tree.Path("xdg/none"));
    env.Clear("XDG_CURRENT_DESKTOP");
}

// What the rows show after an operation: "full path|outcome" per row, "(deleted)" added for a
// row deleted earlier.
inline std::vector<std::string> RowOutcomes(const QvResultRowList& rows) {
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetRowCount(); ++i) {
        out.push_back(Utf8(rows.GetItemText(i, IQvResultRowSource::kFullPathColumn)) + "|" +
                      Utf8(rows.OutcomeText(i).View()) + (rows.IsDeleted(i) ? " (deleted)" : ""));
    }
    return out;
}

// A program the desktop cannot start: its entry asks for a terminal, and the path has none.
inline void RegisterUnstartableProgram(TempTree& tree, ScopedEnv& env, const std::string& extension,
                                       const std::string& mimeType) {
    tree.AddFile("bin/needs a terminal", "#!/bin/sh\n");
    RegisterProgram(tree, env, extension, mimeType, tree.Path("bin/needs a terminal"),
                    "Terminal=true\n");
    env.Set("PATH", tree.Path("bin"));
}

// No program registered for anything.
inline void RegisterNothing(TempTree& tree, ScopedEnv& env) {
    tree.AddFolder("xdg/empty");
    env.Set("XDG_DATA_HOME", tree.Path("xdg/empty"));
    env.Set("XDG_DATA_DIRS", tree.Path("xdg/empty"));
    env.Set("XDG_CONFIG_HOME", tree.Path("xdg/empty"));
    env.Set("XDG_CONFIG_DIRS", tree.Path("xdg/empty"));
    env.Clear("XDG_CURRENT_DESKTOP");
}

}  // namespace qvtest
