#include "search/QvFindWalk.h"

#include <algorithm>
#include <cerrno>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/PathSep.h"

namespace qv {
namespace {

void Convert(const QvStringArray& from, std::vector<std::u16string>& units,
             std::vector<std::string>& bytes, bool& bBytesAllowed) {
    for (const QvString& filter : from) {
        units.emplace_back(filter.View());
        bytes.push_back(Utf16ToUtf8(filter.View()));
        // A filter that carries stray bytes can only be compared as UTF-16.
        if (HasLoneSurrogate(filter.GetString(), static_cast<std::size_t>(filter.GetLength()))) {
            bBytesAllowed = false;
        }
    }
}

std::size_t TrimmedLength(const char* name, std::size_t length) {
    while (length > 0 && name[length - 1] == ' ')
        --length;
    return length;
}

// The pump reads a clock; entries come far faster than frames, so one in so many asks.
constexpr unsigned kEntriesPerPump = 32;

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

QvFindWalk::QvFindWalk(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
                       const QvStringArray& arrDirFilter, QvStringArray& arrFileResult,
                       QvStringArray& arrDirResult, IQvFileMngEventDelegate* pSink,
                       bool bIncludeSub)
    : m_arrFileResult(arrFileResult),
      m_arrDirResult(arrDirResult),
      m_pSink(pSink),
      m_bIncludeSub(bIncludeSub),
      m_stack(platform::LinkRule::Follow, true, platform::SuggestedOpenFolders()) {
    Convert(arrNameFilter, m_units.names, m_bytes.names, m_bBytesAllowed);
    Convert(arrExtFilter, m_units.exts, m_bytes.exts, m_bBytesAllowed);
    Convert(arrDirFilter, m_units.dirs, m_bytes.dirs, m_bBytesAllowed);
}

void QvFindWalk::Run(const QvString& strPath, const QvEvent* pStop) {
    CQvWinUtilFunc& util = *CQvWinUtilFunc::GetInstance();
    m_pStop = pStop;
    m_strPath.assign(strPath.View());
    m_parentLength.clear();
    m_walked.Clear();
    m_nUntilPump = 1;
    if (m_stack.OpenRoot(ToNativePath(strPath).c_str(), platform::LinkRule::Follow)) {
        m_walked.Insert(m_stack.TopIdentity());
        m_parentLength.push_back(m_strPath.size());
        Walk(util);
        m_stack.Clear();
    } else {
        ReportError(errno, nullptr);
    }
    util.PumpFinal();
}

void QvFindWalk::Walk(CQvWinUtilFunc& util) {
    platform::DirEntry entry;
    while (!m_stack.IsEmpty() && !IsStopped()) {
        platform::DirReader& reader = m_stack.Top();
        const platform::ReadStatus status = reader.Next(entry);
        if (status == platform::ReadStatus::Entry) {
            if (--m_nUntilPump == 0) {
                m_nUntilPump = kEntriesPerPump;
                util.PumpFrame();
            }
            VisitEntry(entry);
            continue;
        }
        if (status == platform::ReadStatus::Error)
            ReportError(reader.GetError(), nullptr);
        LeaveFolder();
    }
}

void QvFindWalk::VisitEntry(const platform::DirEntry& entry) {
    const bool bFolder = m_stack.Top().ResolvesToFolder(entry);
    m_pNameOf = nullptr;
    const std::size_t trimmed = TrimmedLength(entry.name, entry.length);
    if (m_bBytesAllowed && MatchesAsBytes(entry.name, trimmed)) {
        ApplyRules<char>({entry.name, trimmed}, m_bytes, m_stemBytes, bFolder, entry);
    } else {
        const std::u16string& units = NameUtf16(entry);
        std::u16string_view view(units);
        while (!view.empty() && view.back() == u' ')
            view.remove_suffix(1);
        ApplyRules<char16_t>(view, m_units, m_stemUnits, bFolder, entry);
    }
    if (bFolder && m_bIncludeSub && !IsDotOrDotDot(entry.name))
        EnterFolder(entry);
}

template <typename Ch>
void QvFindWalk::ApplyRules(std::basic_string_view<Ch> trimmed, const QvFilterSet<Ch>& filters,
                            std::basic_string<Ch>& stem, bool bFolder,
                            const platform::DirEntry& entry) {
    if (bFolder) {
        if (MatchesFolderRule<Ch>(trimmed, filters)) {
            AddResult(m_arrDirResult, entry);
            Notify();
        }
        return;
    }
    ApplyFileRule<Ch>(trimmed, filters, stem, [&](bool bAppend) {
        if (bAppend)
            AddResult(m_arrFileResult, entry);
        Notify();
    });
}

bool QvFindWalk::MatchesAsBytes(const char* name, std::size_t length) const {
    const auto* b = reinterpret_cast<const unsigned char*>(name);
    const bool ascii = std::all_of(b, b + length, [](unsigned char c) { return c < 0x80; });
    return ascii || IsValidUtf8(name, length);
}

void QvFindWalk::EnterFolder(const platform::DirEntry& entry) {
    platform::FolderHandle child;
    platform::FileIdentity identity;
    if (!m_stack.OpenChild(entry.name, child, identity)) {
        ReportError(errno, &entry);
        return;
    }
    // Links may lead to a folder by many paths, and back into the walk's own ancestors.
    if (m_bWalkOnce && !m_walked.Insert(identity))
        return;
    // The entry's name lives in the parent's listing, which entering may move to memory.
    m_parentLength.push_back(m_strPath.size());
    m_strPath.push_back(kPathSep);
    m_strPath.append(NameUtf16(entry));
    m_stack.Push(std::move(child), identity, entry.name);
}

void QvFindWalk::LeaveFolder() {
    m_stack.Pop();
    m_strPath.resize(m_parentLength.back());
    m_parentLength.pop_back();
}

const std::u16string& QvFindWalk::NameUtf16(const platform::DirEntry& entry) {
    if (m_pNameOf != entry.name) {
        m_strName.clear();
        AppendUtf8AsUtf16(m_strName, entry.name, entry.length);
        m_pNameOf = entry.name;
    }
    return m_strName;
}

void QvFindWalk::AddResult(QvStringArray& list, const platform::DirEntry& entry) {
    // The path keeps the name as the file system gives it, trailing blanks included, so it
    // names the file that was matched.
    m_strHit.assign(m_strPath);
    m_strHit.push_back(kPathSep);
    m_strHit.append(NameUtf16(entry));
    list.Add(QvString(std::u16string_view(m_strHit)));
}

void QvFindWalk::ReportError(int nError, const platform::DirEntry* pEntry) {
    if (m_pSink == nullptr)
        return;
    m_strHit.assign(m_strPath);
    if (pEntry != nullptr) {
        m_strHit.push_back(kPathSep);
        m_strHit.append(NameUtf16(*pEntry));
    }
    m_pSink->onFindError(QvString(std::u16string_view(m_strHit)), nError);
}

void QvFindWalk::Notify() {
    if (m_pSink != nullptr)
        m_pSink->onFindCount(m_arrFileResult.GetCount(), m_arrDirResult.GetCount());
}

}  // namespace qv
