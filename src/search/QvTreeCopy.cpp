#include <cerrno>
#include <string>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/DirReader.h"
#include "platform/FileCopy.h"
#include "platform/FileStatus.h"
#include "platform/FolderChain.h"
#include "platform/FolderHandle.h"
#include "platform/FolderOps.h"
#include "search/QvFolderSet.h"
#include "search/QvFolderStack.h"
#include "search/QvTreeOps.h"

namespace qv {
namespace {

// The deepest folder on the way down the path that exists (the current folder at worst).
std::string DeepestExistingFolder(std::string path) {
    while (!path.empty() && !platform::IsFolder(path.c_str())) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return ".";
        path.resize(slash == 0 ? 1 : slash);
    }
    return path.empty() ? "." : path;
}

// What the copy of one tree tells and asks the caller's control, with two rules of its own:
// a read-only file stays, and nothing is replaced inside a folder that the copy made or that
// the control calls its own.
class TreeControl final : public platform::CopyControl {
public:
    TreeControl(const QvTreeCopyRules& rules) : m_rules(rules) { bRefuseReadOnly = true; }

    void SetInsideOwn(bool bInside) { m_bInsideOwn = bInside; }
    bool IsStopped() const { return m_rules.pStop != nullptr && m_rules.pStop->IsSet(); }

    bool MayReplace(const platform::FileIdentity& existing) override {
        return !m_bInsideOwn && (Outer() == nullptr || Outer()->MayReplace(existing));
    }
    void OnPlaced(const platform::FileIdentity& source,
                  const platform::FileIdentity& placed) override {
        if (Outer() != nullptr)
            Outer()->OnPlaced(source, placed);
    }
    bool GoOn(std::uint64_t nDone, std::uint64_t nTotal) override {
        return (Outer() == nullptr || Outer()->GoOn(nDone, nTotal)) && !IsStopped();
    }
    int SetMode(int fd, unsigned mode) override {
        return Outer() != nullptr ? Outer()->SetMode(fd, mode) : CopyControl::SetMode(fd, mode);
    }
    int SetTimes(int fd, const std::timespec times[2]) override {
        return Outer() != nullptr ? Outer()->SetTimes(fd, times) : CopyControl::SetTimes(fd, times);
    }

private:
    platform::CopyControl* Outer() const { return m_rules.pControl; }

    const QvTreeCopyRules& m_rules;
    bool m_bInsideOwn = false;
};

// Copies as cp -rp does: folders by their contents, links as links with the same target
// text, never followed below the root; source and target are walked side by side.
class TreeCopier {
public:
    explicit TreeCopier(const QvTreeCopyRules& rules) : m_rules(rules), m_control(rules) {}

    int Run(const QvString& source, const QvString& destination) {
        if (!m_source.OpenRoot(ToNativePath(source).c_str(), m_rules.rootRule))
            return errno;
        if (m_rules.pRoot != nullptr && !(m_source.TopIdentity() == *m_rules.pRoot))
            return kTreeRootChanged;
        if (m_control.IsStopped())
            return platform::kCopyStopped;
        struct stat from {};
        if (!m_source.Top().Folder().GetStatus(from))
            return errno;
        const std::string target = ToNativePath(destination);
        bool bMade = false;
        if (const int nMade = platform::MakeFolderChain(target.c_str(), 0700, bMade); nMade != 0)
            return nMade;
        if (!m_target.OpenRoot(target.c_str(), platform::LinkRule::Follow))
            return errno;
        m_walked.Insert(m_source.TopIdentity());
        Enter(m_source.TopIdentity(), m_target.TopIdentity(), from, bMade);
        return Walk();
    }

private:
    struct Level {
        struct stat source;  // mode and times, read before the folder was listed
        bool bMade;
        bool bOwn;  // made by the copy, or inside a folder the control calls its own
    };

    int Walk() {
        CQvWinUtilFunc& util = *CQvWinUtilFunc::GetInstance();
        platform::DirEntry entry;
        while (!m_source.IsEmpty()) {
            const platform::ReadStatus status = m_source.Top().Next(entry);
            if (status == platform::ReadStatus::Error)
                return m_source.Top().GetError() != 0 ? m_source.Top().GetError() : EIO;
            if (status == platform::ReadStatus::End) {
                if (const int nLeft = LeaveFolder(); nLeft != 0)
                    return nLeft;
                continue;
            }
            util.PumpFrame();
            // The first failure ends the whole copy; what was copied stays.
            if (!entry.IsSelfOrParent()) {
                if (const int nCopied = CopyEntry(entry); nCopied != 0)
                    return nCopied;
            }
            if (m_control.IsStopped())
                return platform::kCopyStopped;
        }
        return 0;
    }

    int CopyEntry(const platform::DirEntry& entry) {
        const platform::DirReader& from = m_source.Top();
        const platform::FolderHandle& to = m_target.Top().Folder();
        switch (from.KindOf(entry)) {
            case platform::EntryType::Folder:
                return EnterFolder(entry.name);
            case platform::EntryType::File:
                return platform::CopyFileAt(from.Folder(), entry.name, to, entry.name, &m_control);
            case platform::EntryType::Link:
                return platform::CopyLinkAt(from.Folder(), entry.name, to, entry.name, &m_control);
            case platform::EntryType::Special:
                return platform::CopySpecialAt(from.Folder(), entry.name, to, entry.name,
                                               &m_control);
            case platform::EntryType::Unknown:
                break;
        }
        return errno != 0 ? errno : EIO;
    }

    int EnterFolder(const char* name) {
        platform::FolderHandle from, to;
        platform::FileIdentity fromId, toId;
        if (!m_source.OpenChild(name, from, fromId))
            return errno;
        if (!m_walked.Insert(fromId))
            return ELOOP;
        struct stat status {};
        if (!from.GetStatus(status))
            return errno;
        // Made for the owner alone until its contents are in and it gets its own mode.
        const bool bMade = platform::MakeFolderAt(m_target.Top().Folder(), name, 0700);
        if (!bMade && errno != EEXIST)
            return errno;
        // A link or file in the target's place is not written through.
        if (!m_target.OpenChild(name, to, toId))
            return errno;
        m_source.Push(std::move(from), fromId, name);
        m_target.Push(std::move(to), toId, name);
        Enter(fromId, toId, status, bMade);
        return 0;
    }

    void Enter(const platform::FileIdentity& fromId, const platform::FileIdentity& toId,
               const struct stat& from, bool bMade) {
        if (bMade)
            m_control.OnPlaced(fromId, toId);
        const bool bOwn = bMade || (!m_levels.empty() && m_levels.back().bOwn) ||
                          (m_rules.pControl != nullptr && !m_rules.pControl->MayReplace(toId));
        m_levels.push_back(Level{from, bMade, bOwn});
        m_control.SetInsideOwn(bOwn);
    }

    // A folder this copy made gets its source's mode and times; one that was there keeps its
    // own.
    int LeaveFolder() {
        const Level& level = m_levels.back();
        if (level.bMade) {
            const int nKept =
                platform::KeepModeAndTimes(m_control, m_target.Top().Folder(), level.source);
            if (nKept != 0)
                return nKept;
        }
        m_levels.pop_back();
        m_control.SetInsideOwn(!m_levels.empty() && m_levels.back().bOwn);
        m_source.Pop();
        m_target.Pop();
        return 0;
    }

    const QvTreeCopyRules& m_rules;
    TreeControl m_control;
    QvFolderStack m_source{platform::LinkRule::NoFollow, true,
                           platform::SuggestedOpenFolders() / 2};
    QvFolderStack m_target{platform::LinkRule::NoFollow, false,
                           platform::SuggestedOpenFolders() / 2};
    QvFolderSet m_walked;
    std::vector<Level> m_levels;
};

}  // namespace

bool IsSameOrInside(const QvString& destination, const QvString& source) {
    platform::FileIdentity sourceId;
    if (!platform::GetFileIdentity(ToNativePath(source).c_str(), sourceId))
        return false;
    // Climbing by ".." finds the folders the destination really lies in, links resolved,
    // whatever the length of its path.
    platform::FolderHandle folder;
    if (!folder.Open(DeepestExistingFolder(ToNativePath(destination)).c_str(),
                     platform::LinkRule::Follow)) {
        return false;
    }
    for (;;) {
        platform::FileIdentity id, upId;
        platform::FolderHandle up;
        if (!folder.GetIdentity(id))
            return false;
        if (id == sourceId)
            return true;
        if (!up.OpenParentOf(folder) || !up.GetIdentity(upId) || upId == id)
            return false;
        folder = std::move(up);
    }
}

int CopyFolderTree(const QvString& source, const QvString& destination,
                   const QvTreeCopyRules& rules) {
    if (IsSameOrInside(destination, source))
        return kTreeIntoItself;
    TreeCopier copier(rules);
    const int nResult = copier.Run(source, destination);
    CQvWinUtilFunc::GetInstance()->PumpFinal();
    return nResult;
}

}  // namespace qv
