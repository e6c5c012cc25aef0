/*
 * Writes two path lists as compact JSON and reads such text back into one stored document, from
 * which the result rows are built. The creation form replaces the whole stored document, while the
 * update form swaps in just the two lists, so a stored width and height survive it. BuildRows
 * derives the rows anew on each call, so rows built before an update do not show it.
 */
#include "result/QvResultListDocument.h"

#include "foundation/CQvLogMng.h"
#include "jsonstore/QvJsonText.h"
#include "platform/PathSep.h"

namespace {

constexpr const char* kFileList = "fileresultlist";
constexpr const char* kDirList = "dirresultlist";

// Starting from an array value rather than a null one is what makes an empty list come out as [].
Json::Value ToJsonArray(const QvStringArray& arrPaths) {
    Json::Value array(Json::arrayValue);
    for (const QvString& path : arrPaths)
        array.append(Json::Value(path.ToUtf8String()));
    return array;
}

void AppendRows(const Json::Value& list, bool bFolder, std::vector<QvResultRow>& rows) {
    if (!list.isArray())
        return;
    CQvLogMng* pLog = CQvLogMng::GetInstance();
    for (const Json::Value& element : list) {
        if (!element.isString())
            continue;
        const char* begin = nullptr;
        const char* end = nullptr;
        // The pair of pointers carries the length, so a NUL inside the text does not cut the path
        // short.
        element.getString(&begin, &end);
        QvResultRow row;
        row.strFullPath = QvString(begin != nullptr ? begin : "", static_cast<int>(end - begin));
        row.bFolder = bFolder;
        pLog->Trace(bFolder ? u"DirItem = %s" : u"FileItem = %s", row.strFullPath);
        row.nSep = row.strFullPath.ReverseFind(kPathSep);
        // "/etc" has its separator at 0 and gets no row; "/home/a.txt" has it at 5, which gives
        // folder "/home" and name "a.txt".
        if (row.nSep < 1)
            continue;
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::string QvResultListDocument::WriteUpdateForm(const QvStringArray& arrFileResult,
                                                  const QvStringArray& arrDirResult) {
    Json::Value root;
    root[kFileList] = ToJsonArray(arrFileResult);
    root[kDirList] = ToJsonArray(arrDirResult);
    return qv::WriteCompactJson(root);
}

std::string QvResultListDocument::WriteCreationForm(int nWidth, const QvStringArray& arrFileResult,
                                                    const QvStringArray& arrDirResult) {
    Json::Value root;
    root["width"] = nWidth;
    root["height"] = kCreationHeight;
    root[kFileList] = ToJsonArray(arrFileResult);
    root[kDirList] = ToJsonArray(arrDirResult);
    return qv::WriteCompactJson(root);
}

bool QvResultListDocument::ReadCreationForm(std::string_view text) {
    if (!qv::ParseJson(text, m_jsonDoc) || !m_jsonDoc.isObject()) {
        CQvLogMng::GetInstance()->Trace(u"CreateSubWnd Json Read Failed");
        return false;
    }
    return true;
}

bool QvResultListDocument::ReadUpdateForm(std::string_view text) {
    Json::Value received;
    if (!qv::ParseJson(text, received) || !received.isObject()) {
        CQvLogMng::GetInstance()->Trace(u"Update Json Read Failed");
        return false;
    }
    // The document is null before any creation form and may hold an array after a rejected one;
    // jsoncpp allows access by key on an object or null, not on an array.
    if (!m_jsonDoc.isObject())
        m_jsonDoc = Json::Value(Json::objectValue);
    // Swapped rather than copied: a million paths are not duplicated on the way.
    m_jsonDoc[kFileList].swap(received[kFileList]);
    m_jsonDoc[kDirList].swap(received[kDirList]);
    return true;
}

std::vector<QvResultRow> QvResultListDocument::BuildRows() const {
    std::vector<QvResultRow> rows;
    if (!m_jsonDoc.isObject())
        return rows;
    const Json::Value& files = m_jsonDoc[kFileList];
    const Json::Value& dirs = m_jsonDoc[kDirList];
    rows.reserve((files.isArray() ? files.size() : 0) + (dirs.isArray() ? dirs.size() : 0));
    AppendRows(files, false, rows);
    AppendRows(dirs, true, rows);
    return rows;
}

int QvResultListDocument::GetInt(const char* szKey) const {
    if (!m_jsonDoc.isObject())
        return 0;
    const Json::Value& value = m_jsonDoc[szKey];
    // A stored 400.0 passes isInt but not the type test, and an integer too large for int fails
    // isInt, where asInt would throw; both give 0.
    return value.type() == Json::intValue && value.isInt() ? value.asInt() : 0;
}
