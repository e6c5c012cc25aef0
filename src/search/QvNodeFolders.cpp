#include "search/QvNodeFolders.h"

#include <cerrno>
#include <string>
#include <vector>

namespace qv {
namespace {

// Longest relative path opened at once; the kernel refuses PATH_MAX and more.
constexpr std::size_t kPathPiece = 2048;

}  // namespace

void QvNodeFolders::KeepRoot(QvReadNode& root, platform::FolderHandle&& folder, int nUsers) {
    root.folder = std::move(folder);
    root.nFolderUsers.store(nUsers + 1, std::memory_order_release);
}

bool QvNodeFolders::Open(QvReadNode& node, platform::FolderHandle& folder) {
    QvReadNode& parent = *node.pParent;
    const bool bHeld = node.bHoldsParentRef;
    node.bHoldsParentRef = false;
    if (bHeld || Borrow(parent)) {
        const bool bOpened = folder.OpenAt(parent.folder, node.strName.c_str(), m_rule);
        const int nError = errno;
        Release(parent);
        errno = nError;
        return bOpened;
    }
    platform::FolderHandle parentFolder;
    return OpenAgain(parent, parentFolder) &&
           folder.OpenAt(parentFolder, node.strName.c_str(), m_rule);
}

bool QvNodeFolders::Keep(QvReadNode& node, platform::FolderHandle& folder, int nUsers) {
    if (nUsers <= 0)
        return false;
    if (m_nKept.fetch_add(1, std::memory_order_relaxed) >= m_nKeepBudget) {
        m_nKept.fetch_sub(1, std::memory_order_relaxed);
        return false;
    }
    node.folder = std::move(folder);
    node.bKeptFolder = true;
    // Published with the children that will use it.
    node.nFolderUsers.store(nUsers, std::memory_order_release);
    return true;
}

void QvNodeFolders::Release(QvReadNode& node) {
    if (node.nFolderUsers.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    node.folder.Close();
    if (node.bKeptFolder)
        m_nKept.fetch_sub(1, std::memory_order_relaxed);
}

bool QvNodeFolders::Borrow(QvReadNode& node) {
    int nUsers = node.nFolderUsers.load(std::memory_order_acquire);
    while (nUsers > 0) {
        if (node.nFolderUsers.compare_exchange_weak(nUsers, nUsers + 1, std::memory_order_acquire))
            return true;
    }
    return false;
}

bool QvNodeFolders::OpenAgain(QvReadNode& node, platform::FolderHandle& folder) {
    // The nodes from the nearest one that holds its descriptor (the root always does) down.
    std::vector<QvReadNode*> chain{&node};
    while (!Borrow(*chain.back()->pParent))
        chain.push_back(chain.back()->pParent);
    QvReadNode* pHolder = chain.back()->pParent;
    // The names are opened as one relative path, in pieces that stay below PATH_MAX; the
    // folder at the end of each piece must be the one that was listed there, wherever it
    // went meanwhile.
    const platform::FolderHandle* pFrom = &pHolder->folder;
    platform::FolderHandle current;
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend();) {
        path.clear();
        QvReadNode* pEnd = nullptr;
        for (; it != chain.rend(); ++it) {
            if (!path.empty() && path.size() + 1 + (*it)->strName.size() >= kPathPiece)
                break;
            if (!path.empty())
                path.push_back('/');
            path.append((*it)->strName);
            pEnd = *it;
        }
        platform::FolderHandle next;
        platform::FileIdentity identity;
        const bool bOpened = next.OpenAt(*pFrom, path.c_str(), m_rule);
        int nError = bOpened ? 0 : errno;
        if (pHolder != nullptr) {
            Release(*pHolder);
            pHolder = nullptr;
        }
        if (bOpened && !(next.GetIdentity(identity) && identity == pEnd->identity))
            nError = ENOENT;  // another folder has that path now
        if (nError != 0) {
            errno = nError;
            return false;
        }
        current = std::move(next);
        pFrom = &current;
    }
    folder = std::move(current);
    return true;
}

}  // namespace qv
