#include "search/QvWalkedFolders.h"

#include <cerrno>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/DirReader.h"

namespace qv {
namespace {

// How far a portal's folder is climbed at most before it counts as new.
constexpr std::size_t kMostLevels = 4096;
// Paths deeper than this are looked up through a table made for the climb.
constexpr std::size_t kLookedThrough = 32;
constexpr std::size_t kNowhere = ~std::size_t{0};

struct IdentityHash {
    std::size_t operator()(const platform::FileIdentity& identity) const {
        return std::hash<std::uint64_t>()(identity.inode * 0x9E3779B97F4A7C15ull ^ identity.device);
    }
};

// The levels of the walk's path by identity, for a climb.
class PathLevels {
public:
    explicit PathLevels(const IQvWalkPath& path) : m_path(path) {
        if (path.Depth() <= kLookedThrough)
            return;
        for (std::size_t i = 0; i < path.Depth(); ++i)
            m_levels.emplace(path.IdentityAt(i), i);
    }
    std::size_t Of(const platform::FileIdentity& identity) const {
        if (m_path.Depth() > kLookedThrough) {
            const auto it = m_levels.find(identity);
            return it != m_levels.end() ? it->second : kNowhere;
        }
        for (std::size_t i = m_path.Depth(); i-- > 0;) {
            if (m_path.IdentityAt(i) == identity)
                return i;
        }
        return kNowhere;
    }

private:
    const IQvWalkPath& m_path;
    // A folder met twice on the path (a mount of one of its own ancestors) counts at the top.
    std::unordered_map<platform::FileIdentity, std::size_t, IdentityHash> m_levels;
};

}  // namespace

void QvWalkedFolders::Start(const platform::FolderPlace& root) {
    m_kept.Clear();
    m_cutShort.Clear();
    m_kept.Insert(root.identity);
}

bool QvWalkedFolders::Enter(const platform::FolderHandle& folder,
                            const platform::FolderPlace& place, bool bThroughLink,
                            IQvWalkPath& path, std::string_view entry) {
    if (KeepsEveryFolder(place))
        return m_kept.Insert(place.identity);
    if (!bThroughLink && !place.bMountRoot)
        return !m_kept.Contains(place.identity);
    if (m_kept.Contains(place.identity) || PathLevels(path).Of(place.identity) != kNowhere)
        return false;
    // Nothing of the walk lies above a mount's root on its own mount.
    if (!place.bMountRoot && PassedBefore(folder, place, path, entry))
        return false;
    m_kept.Insert(place.identity);
    return true;
}

bool QvWalkedFolders::KeepsEveryFolder(const platform::FolderPlace& place) {
    return m_bKeepAll || !place.bMountKnown || m_mounts.IsShared(place.nMount);
}

bool QvWalkedFolders::PassedBefore(const platform::FolderHandle& folder,
                                   const platform::FolderPlace& place, IQvWalkPath& path,
                                   std::string_view entry) {
    if (m_cutShort.Contains(place.identity))
        return false;
    const PathLevels levels(path);
    // Passed, these lie on the way up: kept, they end the next climb early.
    std::vector<platform::FileIdentity> passed{place.identity};
    platform::FolderHandle current;
    const platform::FolderHandle* pCurrent = &folder;
    for (std::size_t n = 0;; ++n) {
        platform::FolderHandle parent;
        platform::FolderPlace above;
        if (n == kMostLevels || !OpenParent(*pCurrent, parent, path) ||
            !platform::GetFolderPlace(parent, above) || above.identity == passed.back()) {
            return false;
        }
        const std::size_t nLevel = levels.Of(above.identity);
        if (nLevel != kNowhere) {
            const std::string_view branch =
                nLevel + 1 < path.Depth() ? path.NameBelow(nLevel) : entry;
            if (!ComesBefore(std::move(parent), passed.back().inode, branch))
                return false;
            break;
        }
        if (m_kept.Contains(above.identity))
            break;
        if (m_cutShort.Contains(above.identity) || above.bMountRoot)
            return false;
        passed.push_back(above.identity);
        current = std::move(parent);
        pCurrent = &current;
    }
    for (const platform::FileIdentity& identity : passed)
        m_kept.Insert(identity);
    return true;
}

bool QvWalkedFolders::OpenParent(const platform::FolderHandle& folder,
                                 platform::FolderHandle& parent, IQvWalkPath& path) {
    for (;;) {
        if (parent.OpenParentOf(folder))
            return true;
        if ((errno != EMFILE && errno != ENFILE) || !path.SpareDescriptor())
            return false;
    }
}

bool QvWalkedFolders::ComesBefore(platform::FolderHandle&& parent, std::uint64_t nInode,
                                  std::string_view branch) {
    // Just opened: its listing starts at the first entry.
    platform::DirReader reader;
    reader.Attach(std::move(parent));
    for (platform::DirEntry entry; reader.Next(entry) == platform::ReadStatus::Entry;) {
        if (std::string_view(entry.name, entry.length) == branch)
            return false;
        if (entry.inode == nInode && !entry.IsSelfOrParent())
            return true;
    }
    return false;
}

}  // namespace qv
