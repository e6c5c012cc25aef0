/*
 * Reads and appends stored searches through path strings handed to the JSON document manager.
 * Reads peek at the user copy and then the config copy, while writes go to the user copy alone.
 * Entries are addressed by index: ListNames and FindEntry walk the indexes up to GetEntryCount,
 * and ReadEntry gathers the members of one index. Append changes the documents in memory and does
 * not save them.
 */
#include "appcore/QvSearchHistory.h"

#include <json/value.h>

#include "appcore/QvStoredSearchOptions.h"
#include "jsonstore/CQvJSONFileMng.h"

namespace {

constexpr int kReadAny = CQvJSONFileMng::kDocUserThenConfig;

QvString EntryPath(const char16_t* szFormat, int nEntry) {
    QvString strPath;
    strPath.Format(szFormat, nEntry);
    return strPath;
}

// For member "filterfileext", entry 2 and filter 0 the path is
// "historysearch[2].filterfileext[0]".
QvString FilterPath(const char16_t* szMember, int nEntry, int nFilter) {
    QvString strPath;
    strPath.Format(u"historysearch[%d].%s[%d]", nEntry, szMember, nFilter);
    return strPath;
}

// Reading leaves the documents as they are (PeekValue): the store's own lookups add the
// members they miss to the user copy, which would carry nulls (or a shadow of the config
// copy's entries) to disk.
bool ReadBool(const CQvJSONFileMng& jsonEnv, const QvString& strPath) {
    const Json::Value* pValue = jsonEnv.PeekValue(strPath, kReadAny);
    // A member that is not a JSON boolean, such as the number 1, reads as false just like a
    // missing one.
    return pValue != nullptr && pValue->isBool() && pValue->asBool();
}

}  // namespace

int QvSearchHistory::GetEntryCount() {
    const Json::Value* pHistory = m_jsonEnv.PeekValue(QvString(u"historysearch"), kReadAny);
    // The array check matters because size() would also count the members of an object.
    if (pHistory == nullptr || !pHistory->isArray())
        return 0;
    return static_cast<int>(pHistory->size());
}

bool QvSearchHistory::ListNames(QvStringArray& arrNames) {
    arrNames.RemoveAll();
    const int nCount = GetEntryCount();
    for (int i = 0; i < nCount; ++i) {
        QvString strName;
        // Skipping an unreadable name moves the later ones up, so a position in arrNames is not an
        // entry index: with entry 0 unnamed, the first name belongs to entry 1. FindEntry gives
        // the index for a name.
        if (ReadName(i, strName))
            arrNames.Add(strName);
    }
    // The result tells of entries, not names: if none of them has a readable name, it is true with
    // an empty list.
    return nCount > 0;
}

bool QvSearchHistory::ReadName(int nEntry, QvString& strName) {
    return m_jsonEnv.PeekStringValue(EntryPath(u"historysearch[%d].name", nEntry), kReadAny,
                                     strName);
}

QvStoredSearch QvSearchHistory::ReadEntry(int nEntry) {
    QvStoredSearch search;
    ReadName(nEntry, search.strName);
    search.bIncludeSub = ReadBool(m_jsonEnv, EntryPath(u"historysearch[%d].includesub", nEntry));
    m_jsonEnv.PeekStringValue(EntryPath(u"historysearch[%d].path", nEntry), kReadAny,
                              search.strPath);
    ReadFilters(nEntry, u"filterfilename", search.arrNameFilter);
    ReadFilters(nEntry, u"filterfileext", search.arrExtFilter);
    ReadFilters(nEntry, u"filterdirname", search.arrDirFilter);
    const Json::Value* pEntry =
        m_jsonEnv.PeekValue(EntryPath(u"historysearch[%d]", nEntry), kReadAny);
    if (pEntry != nullptr)
        search.options = qv::ReadStoredOptions(*pEntry);
    return search;
}

bool QvSearchHistory::FindEntry(const QvString& strName, int& nEntry) {
    const int nCount = GetEntryCount();
    for (int i = 0; i < nCount; ++i) {
        QvString strEntryName;
        // Of two entries with the same name the lower index wins; the later one can be read only
        // by its index.
        if (ReadName(i, strEntryName) && strEntryName == strName) {
            nEntry = i;
            return true;
        }
    }
    return false;
}

void QvSearchHistory::ReadFilters(int nEntry, const char16_t* szMember, QvStringArray& arrFilters) {
    QvString strList;
    strList.Format(u"historysearch[%d].%s", nEntry, szMember);
    const Json::Value* pList = m_jsonEnv.PeekValue(strList, kReadAny);
    const int nCount = pList != nullptr && pList->isArray() ? static_cast<int>(pList->size()) : 0;
    for (int i = 0; i < nCount; ++i) {
        QvString strFilter;
        if (m_jsonEnv.PeekStringValue(FilterPath(szMember, nEntry, i), kReadAny, strFilter))
            arrFilters.Add(strFilter);
    }
}

int QvSearchHistory::Append(const QvStoredSearch& search) {
    constexpr int kUser = CQvJSONFileMng::kDocUser;
    const QvString strKey(u"historysearch");
    // While the entries live in the config copy alone, the new one would stand behind nulls
    // in the user copy, which the manager shows as blank rows: the user copy takes them whole.
    const Json::Value* pOwn = m_jsonEnv.PeekValue(strKey, kUser);
    const Json::Value* pAny = m_jsonEnv.PeekValue(strKey, kReadAny);
    if ((pOwn == nullptr || !pOwn->isArray()) && pAny != nullptr && pAny->isArray()) {
        // The copy is taken before GetValueRef, which may add members to the documents, so the
        // assignment does not depend on pAny still pointing at a valid value.
        const Json::Value entries = *pAny;
        m_jsonEnv.GetValueRef(strKey, kUser) = entries;
    }
    // Counted after the entries were taken over, so the new one follows them: three entries at
    // indexes 0 to 2 give index 3.
    const int nEntry = GetEntryCount();
    m_jsonEnv.SetStringValue(EntryPath(u"historysearch[%d].name", nEntry), search.strName, kUser);
    m_jsonEnv.SetStringValue(EntryPath(u"historysearch[%d].path", nEntry), search.strPath, kUser);
    m_jsonEnv.GetValueRef(EntryPath(u"historysearch[%d].includesub", nEntry), kUser) =
        Json::Value(search.bIncludeSub);
    WriteFilters(nEntry, u"filterfilename", search.arrNameFilter);
    WriteFilters(nEntry, u"filterfileext", search.arrExtFilter);
    WriteFilters(nEntry, u"filterdirname", search.arrDirFilter);
    qv::WriteStoredOptions(search.options,
                           m_jsonEnv.GetValueRef(EntryPath(u"historysearch[%d]", nEntry), kUser));
    return nEntry;
}

void QvSearchHistory::WriteFilters(int nEntry, const char16_t* szMember,
                                   const QvStringArray& arrFilters) {
    for (int i = 0; i < arrFilters.GetCount(); ++i) {
        m_jsonEnv.SetStringValue(FilterPath(szMember, nEntry, i), arrFilters.GetAt(i),
                                 CQvJSONFileMng::kDocUser);
    }
}

QvString QvSearchHistory::MakeEntryName(const qv::platform::LocalTime& time) {
    QvString strName;
    // Zero padding gives names like "2024-03-05(09:07:02)", which sort as text in time order. Two
    // searches named within the same second get the same name.
    strName.Format(u"%04u-%02u-%02u(%02u:%02u:%02u)", time.year, time.month, time.day, time.hour,
                   time.minute, time.second);
    return strName;
}
