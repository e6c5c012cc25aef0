// The stored searches: the "historysearch" array of "env.json", read and appended to in memory.
#pragma once

#include "foundation/QvString.h"
#include "foundation/QvStringArray.h"
#include "platform/LocalClock.h"
#include "search/QvSearchOptions.h"

class CQvJSONFileMng;

// One stored search as the dialog shows it.
struct QvStoredSearch {
    QvString strName;
    QvString strPath;
    bool bIncludeSub = false;
    QvStringArray arrNameFilter;
    QvStringArray arrExtFilter;
    QvStringArray arrDirFilter;
    // Patterns, excluded folders and the check boxes; stored only where not the default.
    qv::QvSearchOptions options;
};

class QvSearchHistory final {
public:
    // The placeholders of item 0 of the stored-search list.
    static constexpr const char16_t* kHasHistory = u"There is a search history.";
    static constexpr const char16_t* kNoHistory = u"No search history.";
    static constexpr const char16_t* kBadHistory = u"There is a problem with your search history.";

    // Works on the document manager it is given, which outlives it; nothing reaches the disk.
    explicit QvSearchHistory(CQvJSONFileMng& jsonEnv) : m_jsonEnv(jsonEnv) {}
    QvSearchHistory(const QvSearchHistory&) = delete;
    QvSearchHistory& operator=(const QvSearchHistory&) = delete;

    // Entries of "historysearch" (user copy, then config copy); 0 when there is none.
    int GetEntryCount();
    // The names of the entries in order, skipping those without a readable name. False (and
    // no names) when there is no entry at all.
    bool ListNames(QvStringArray& arrNames);
    // The entry's name; false when it cannot be read.
    bool ReadName(int nEntry, QvString& strName);
    // The entry's folder, choice, filters and options; missing members read as empty, false
    // or the option's default, and a filter that cannot be read is left out.
    QvStoredSearch ReadEntry(int nEntry);
    // The first entry of that name; false when there is none.
    bool FindEntry(const QvString& strName, int& nEntry);
    // Appends the search as a new entry of the user copy, with every filter list that is not
    // empty and every option that is not the default; returns the entry's index.
    int Append(const QvStoredSearch& search);

    // "%04u-%02u-%02u(%02u:%02u:%02u)" of the time.
    static QvString MakeEntryName(const qv::platform::LocalTime& time);

private:
    void ReadFilters(int nEntry, const char16_t* szMember, QvStringArray& arrFilters);
    void WriteFilters(int nEntry, const char16_t* szMember, const QvStringArray& arrFilters);

    CQvJSONFileMng& m_jsonEnv;
};
