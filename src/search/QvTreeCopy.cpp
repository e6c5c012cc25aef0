#include <cerrno>
#include <string>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/DirReader.h"
#include "platform/FileCopy.h"
#include "platform/FileStatus.h"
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

// Copies as cp -r does: folders by their contents, links as links with the same target
// text, never followed below the root; source and target are walked side by side.
class TreeCopier {
public:
    explicit TreeCopier(const QvEvent* pStop) : m_pStop(pStop) {}

    bool Run(const QvString& source, const QvString& destination) {
        if (!MakeDirChain(destination))
            return false;
        if (!m_source.OpenRoot(ToNativePath(source).c_str(), platform::LinkRule::Follow))
            return false;
        if (IsStopped())
            return false;
        if (!m_target.OpenRoot(ToNativePath(destination).c_str(), platform::LinkRule::Follow))
            return false;
        m_walked.Insert(m_source.TopIdentity());
        CQvWinUtilFunc& util = *CQvWinUtilFunc::GetInstance();
        platform::DirEntry entry;
        while (!m_source.IsEmpty()) {
            const platform::ReadStatus status = m_source.Top().Next(entry);
            if (status == platform::ReadStatus::Error)
                return false;
            if (status == platform::ReadStatus::End) {
                m_source.Pop();
                m_target.Pop();
                continue;
            }
            util.PumpFrame();
            // The first failure ends the whole copy; what was copied stays.
            if (!entry.IsSelfOrParent() && !CopyEntry(entry))
                return false;
            if (IsStopped())
                return false;
        }
        return true;
    }

private:
    bool IsStopped() const { return m_pStop != nullptr && m_pStop->IsSet(); }

    bool CopyEntry(const platform::DirEntry& entry) {
        const platform::DirReader& from = m_source.Top();
        const platform::FolderHandle& to = m_target.Top().Folder();
        switch (from.KindOf(entry)) {
            case platform::EntryType::Folder:
                return EnterFolder(entry.name);
            case platform::EntryType::File:
                return platform::CopyFileAt(from.Folder(), entry.name, to, entry.name);
            case platform::EntryType::Link:
                return platform::CopyLinkAt(from.Folder(), entry.name, to, entry.name);
            case platform::EntryType::Special:
                return platform::CopySpecialAt(from.Folder(), entry.name, to, entry.name);
            case platform::EntryType::Unknown:
                break;
        }
        return false;
    }

    bool EnterFolder(const char* name) {
        platform::FolderHandle from, to;
        platform::FileIdentity fromId, toId;
        if (!m_source.OpenChild(name, from, fromId) || !m_walked.Insert(fromId))
            return false;
        if (!platform::MakeFolderAt(m_target.Top().Folder(), name) && errno != EEXIST)
            return false;
        // A link or file in the target's place is not written through.
        if (!m_target.OpenChild(name, to, toId))
            return false;
        m_source.Push(std::move(from), fromId, name);
        m_target.Push(std::move(to), toId, name);
        return true;
    }

    const QvEvent* m_pStop;
    QvFolderStack m_source{platform::LinkRule::NoFollow, true,
                           platform::SuggestedOpenFolders() / 2};
    QvFolderStack m_target{platform::LinkRule::NoFollow, false,
                           platform::SuggestedOpenFolders() / 2};
    QvFolderSet m_walked;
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

bool CopyFolderTree(const QvString& source, const QvString& destination, const QvEvent* pStop) {
    if (IsSameOrInside(destination, source))
        return false;
    TreeCopier copier(pStop);
    const bool ok = copier.Run(source, destination);
    CQvWinUtilFunc::GetInstance()->PumpFinal();
    return ok;
}

}  // namespace qv
