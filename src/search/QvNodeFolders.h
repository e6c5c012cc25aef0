// Opening the folders of a read-ahead walk against their parents, with a bounded number of
// descriptors whatever the depth and the number of readers.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/FolderHandle.h"
#include "search/QvReadNode.h"

namespace qv {

// A folder is opened against its parent's descriptor while the parent keeps it for its
// subfolders. A parent that could not keep one (the budget was spent) is opened again from the
// nearest folder that still holds one, one name at a time, each accepted only with the
// identity it had when it was listed; the root holds its descriptor for the whole walk.
class QvNodeFolders {
public:
    // rule: how a folder's own name is opened, every one but the root's.
    QvNodeFolders(std::size_t nKeepBudget, platform::LinkRule rule)
        : m_nKeepBudget(nKeepBudget), m_rule(rule) {}
    QvNodeFolders(const QvNodeFolders&) = delete;
    QvNodeFolders& operator=(const QvNodeFolders&) = delete;

    // The root's descriptor, for its nUsers subfolders and the walk, which gives its use back
    // with Release(root) at the end; outside the budget.
    void KeepRoot(QvReadNode& root, platform::FolderHandle&& folder, int nUsers);
    // Opens the node's folder (following a link, by the rule); false with errno. Gives back
    // the node's use of its parent's descriptor.
    bool Open(QvReadNode& node, platform::FolderHandle& folder);
    // After listing a node whose nUsers subfolders are to be opened against it: keeps folder
    // for them when the budget allows (true), else leaves it to the caller to close.
    bool Keep(QvReadNode& node, platform::FolderHandle& folder, int nUsers);
    // One user of the node's kept descriptor is done with it.
    void Release(QvReadNode& node);

private:
    bool Borrow(QvReadNode& node);
    bool OpenAgain(QvReadNode& node, platform::FolderHandle& folder);

    std::size_t m_nKeepBudget;
    platform::LinkRule m_rule;
    std::atomic<std::size_t> m_nKept{0};
};

}  // namespace qv
