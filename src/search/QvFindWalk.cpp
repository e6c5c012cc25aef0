/*
 * Walks a folder tree depth first and reports the entries that the filters hit. The stack holds
 * the folders from the root down; the top one is read entry by entry, each entry is matched and
 * reported, and an entered subfolder is pushed, so its listing runs before the rest of its
 * parent's. m_strPath, m_strBytes and m_parentLength grow and shrink in step with the stack, so
 * the current path need not be rebuilt. Run sets this state up before Walk relies on it.
 */
#include "search/QvFindWalk.h"

#include <algorithm>
#include <cerrno>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "foundation/QvUtf.h"
#include "platform/PathSep.h"
#include "search/QvPumpCadence.h"

namespace qv {
// The result lists and the sink are held in m_report by reference and pointer, so they must
// outlive the walk.
QvFindWalk::QvFindWalk(const QvStringArray& arrNameFilter, const QvStringArray& arrExtFilter,
                       const QvStringArray& arrDirFilter, QvStringArray& arrFileResult,
                       QvStringArray& arrDirResult, IQvFileMngEventDelegate* pSink,
                       bool bIncludeSub, const QvSearchOptions& options)
    : m_matcher(arrNameFilter, arrExtFilter, arrDirFilter, options),
      m_report(arrFileResult, arrDirResult, pSink),
      m_bIncludeSub(bIncludeSub),
      m_bOneFileSystem(options.bOneFileSystem),
      m_bFollowLinks(options.bFollowLinks),
      // Without links, a folder swapped for one after it was listed is not followed either.
      m_stack(options.bFollowLinks ? platform::LinkRule::Follow : platform::LinkRule::NoFollow,
              true, platform::SuggestedOpenFolders()) {}

void QvFindWalk::Run(const QvString& strPath, const QvEvent* pStop) {
    CQvWinUtilFunc& util = *CQvWinUtilFunc::GetInstance();
    m_pStop = pStop;
    m_strPath.assign(strPath.View());
    m_strBytes.clear();
    // The bytes a result's UTF-8 form gives, as the caller would make them.
    if (m_report.WantsBytes())
        AppendUtf16AsUtf8(m_strBytes, m_strPath.data(), m_strPath.size());
    m_parentLength.clear();
    // Starting at 1 makes the first entry pump window events at once; after that it happens every
    // kEntriesPerPump entries.
    m_nUntilPump = 1;
    platform::FolderPlace root;
    // The root may itself be a link, even when links inside the tree are not followed.
    if (m_stack.OpenRoot(ToNativePath(strPath).c_str(), platform::LinkRule::Follow) &&
        platform::GetFolderPlace(m_stack.Top().Folder(), root)) {
        m_walked.Start(root);
        m_nRootDevice = root.identity.device;
        // The root gets a record too, because LeaveFolder takes one off for each folder it pops,
        // the root included.
        m_parentLength.push_back({m_strPath.size(), m_strBytes.size()});
        Walk(util);
        m_stack.Clear();
    } else {
        // errno is read before the stack is cleared, as closing a folder could change it.
        ReportError(errno, nullptr);
        m_stack.Clear();
    }
    util.PumpFinal();
}

void QvFindWalk::Walk(CQvWinUtilFunc& util) {
    platform::DirEntry entry;
    while (!m_stack.IsEmpty() && !IsStopped()) {
        // The top is fetched anew on each pass, since visiting an entry may have pushed a
        // subfolder, which is then the one to read.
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
        if (status == platform::ReadStatus::Error) {
            ReportError(reader.GetError(), nullptr);
            // TopIdentity must still mean the folder that failed, so this comes before LeaveFolder
            // pops it.
            m_walked.NoteCutShort(m_stack.TopIdentity());
        }
        LeaveFolder();
    }
}

void QvFindWalk::VisitEntry(const platform::DirEntry& entry) {
    bool bThroughLink = false;
    platform::FileIdentity target;
    const bool bFolder = m_stack.Top().ResolvesToFolder(entry, bThroughLink, target);
    // NameUtf16 recognises a name by its address alone. A later entry may lie at the same address,
    // and without this reset it would be given the earlier entry's name.
    m_pNameOf = nullptr;
    const QvEntryMatch match = m_matcher.Match(entry.name, entry.length, bFolder, m_scratch);
    // The path is built only when the entry will be listed and the report wants it in UTF-16; a
    // hit that only raises the counts carries an empty string.
    if (match.Reports() > 0)
        m_report.Hits(bFolder, match.nHits, match.bListed, match.nPatternHits,
                      match.Lists() && m_report.WantsPathOf(bFolder) ? PathOf(entry) : QvString(),
                      m_strBytes, {entry.name, entry.length});
    if (!bFolder || !m_bIncludeSub || entry.IsSelfOrParent())
        return;
    if (match.bExcluded)
        NoteExcluded(entry, bThroughLink, target);
    else if (m_bFollowLinks || !bThroughLink)
        EnterFolder(entry, bThroughLink);
}

void QvFindWalk::NoteExcluded(const platform::DirEntry& entry, bool bThroughLink,
                              const platform::FileIdentity& target) {
    // For a link the identity is the target's, found by ResolvesToFolder; otherwise it is put
    // together from the current folder's device and the entry's inode.
    platform::FileIdentity identity = target;
    if (!bThroughLink) {
        identity = {m_stack.TopIdentity().device, entry.inode};
        // A listing kept in memory knows no inodes: the folder is looked up by its path.
        if (entry.inode == 0 &&
            !platform::GetFileIdentity(ToNativePath(PathOf(entry)).c_str(), identity))
            return;
    }
    m_walked.NoteCutShort(identity);
}

void QvFindWalk::EnterFolder(const platform::DirEntry& entry, bool bThroughLink) {
    platform::FolderHandle child;
    platform::FolderPlace place;
    if (!m_stack.OpenChild(entry.name, child, place)) {
        ReportError(errno, &entry);
        return;
    }
    // This test precedes m_walked.Enter, so a folder left out for its device is not recorded as
    // entered.
    if (m_bOneFileSystem && place.identity.device != m_nRootDevice)
        return;
    // Links may lead to a folder by many paths, and back into the walk's own ancestors.
    if (m_bWalkOnce && !m_walked.Enter(child, place, bThroughLink, *this, entry.name))
        return;
    const platform::FileIdentity& identity = place.identity;
    // The entry's name lives in the parent's listing, which entering may move to memory.
    m_parentLength.push_back({m_strPath.size(), m_strBytes.size()});
    // With "/" as the separator, entering "b" from "/a" gives "/a/b"; the saved length 2 lets
    // LeaveFolder cut it back to "/a".
    m_strPath.push_back(kPathSep);
    m_strPath.append(NameUtf16(entry));
    if (m_report.WantsBytes())
        m_strBytes.append(1, static_cast<char>(kPathSep)).append(entry.name, entry.length);
    m_stack.Push(std::move(child), identity, entry.name);
}

void QvFindWalk::LeaveFolder() {
    m_stack.Pop();
    m_strPath.resize(m_parentLength.back().nPath);
    m_strBytes.resize(m_parentLength.back().nBytes);
    m_parentLength.pop_back();
}

const std::u16string& QvFindWalk::NameUtf16(const platform::DirEntry& entry) {
    // An entry that is both listed and entered is converted once; the second call finds the same
    // address and reuses m_strName.
    if (m_pNameOf != entry.name) {
        m_strName.clear();
        AppendUtf8AsUtf16(m_strName, entry.name, entry.length);
        m_pNameOf = entry.name;
    }
    return m_strName;
}

QvString QvFindWalk::PathOf(const platform::DirEntry& entry) {
    // The path keeps the name as the file system gives it, trailing blanks included, so it
    // names the file that was matched.
    m_strHit.assign(m_strPath);
    m_strHit.push_back(kPathSep);
    m_strHit.append(NameUtf16(entry));
    return QvString(std::u16string_view(m_strHit));
}

void QvFindWalk::ReportError(int nError, const platform::DirEntry* pEntry) {
    if (!m_report.WantsErrors())
        return;
    m_strHit.assign(m_strPath);
    if (pEntry != nullptr) {
        m_strHit.push_back(kPathSep);
        m_strHit.append(NameUtf16(*pEntry));
    }
    m_report.Error(m_strHit, nError);
}

}  // namespace qv
