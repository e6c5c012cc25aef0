/*
 * Keeps the chain of folders a depth-first walk is in, closing descriptors as the depth grows and
 * opening folders again on the way back up. A caller opens a root, then enters a folder with
 * OpenChild followed by Push and leaves it with Pop; these three need a stack that is not empty.
 * m_nOpen counts the frames with an open descriptor and m_nOldestOpen says where the search for
 * one to close starts, so code that opens or closes a folder must keep both in step.
 */
#include "search/QvFolderStack.h"

#include <algorithm>
#include <cerrno>

namespace qv {
namespace {

constexpr std::size_t kLeastOpen = 2;  // the root and the folder being listed

bool IsOutOfDescriptors(int nError) {
    return nError == EMFILE || nError == ENFILE;
}

}  // namespace

QvFolderStack::QvFolderStack(platform::LinkRule innerRule, bool bListing, std::size_t nMaxOpen)
    : m_innerRule(innerRule), m_bListing(bListing), m_nMaxOpen(std::max(nMaxOpen, kLeastOpen)) {}

void QvFolderStack::SetMaxOpen(std::size_t nMaxOpen) {
    m_nMaxOpen = std::max(nMaxOpen, kLeastOpen);
}

bool QvFolderStack::OpenRoot(const char* path, platform::LinkRule rule) {
    Clear();
    platform::FolderHandle folder;
    platform::FileIdentity identity;
    if (!folder.Open(path, rule) || !folder.GetIdentity(identity))
        return false;
    Push(std::move(folder), identity, path);
    return true;
}

bool QvFolderStack::OpenChild(const char* name, platform::FolderHandle& child,
                              platform::FileIdentity& identity) {
    platform::FolderPlace place;
    if (!OpenChild(name, child, place))
        return false;
    identity = place.identity;
    return true;
}

bool QvFolderStack::OpenChild(const char* name, platform::FolderHandle& child,
                              platform::FolderPlace& place) {
    for (;;) {
        if (child.OpenAt(Top().Folder(), name, m_innerRule)) {
            if (platform::GetFolderPlace(child, place))
                return true;
            // Close may overwrite errno, which the caller is to read.
            const int nError = errno;
            child.Close();
            errno = nError;
            return false;
        }
        const int nError = errno;
        // The top is spared because the child is opened against its descriptor. Each retry follows
        // a folder being closed, so the loop ends once there is none left to close.
        if (!IsOutOfDescriptors(nError) || !CloseOldest(m_nDepth - 1)) {
            errno = nError;
            return false;
        }
        // The process has fewer descriptors to spare than the bound assumed.
        m_nMaxOpen = std::max(m_nOpen, kLeastOpen);
    }
}

void QvFolderStack::Push(platform::FolderHandle&& child, const platform::FileIdentity& identity,
                         const char* name) {
    if (m_frames.size() <= m_nDepth)
        m_frames.push_back(std::make_unique<Frame>());
    Frame& frame = At(m_nDepth);
    frame.identity = identity;
    frame.name.assign(name);
    frame.bLost = false;
    // Attach tells a new top by index == m_nDepth, so the depth may grow only afterwards.
    Attach(m_nDepth, std::move(child));
    ++m_nDepth;
    MakeRoom(m_nDepth - 1);
}

void QvFolderStack::Pop() {
    const std::size_t index = m_nDepth - 1;
    // Runs while the top is still open, since Reopen tries its ".." first. A lost folder is not
    // tried again.
    if (index > 0 && !At(index - 1).reader.IsFolderOpen() && !At(index - 1).bLost)
        Reopen(index - 1);
    CloseFrame(index);
    --m_nDepth;
    if (m_nDepth > 0)
        MakeRoom(m_nDepth - 1);
}

void QvFolderStack::Clear() {
    while (m_nDepth > 0)
        CloseFrame(--m_nDepth);
    m_nOpen = 0;
    m_nOldestOpen = 1;
}

void QvFolderStack::Attach(std::size_t index, platform::FolderHandle&& folder) {
    // A new top starts its listing; a folder opened again goes on with the listing it kept.
    Frame& frame = At(index);
    if (index == m_nDepth)
        frame.reader.Attach(std::move(folder));
    else
        frame.reader.Reattach(std::move(folder));
    ++m_nOpen;
    if (index > 0)
        m_nOldestOpen = std::min(m_nOldestOpen, index);
}

void QvFolderStack::CloseFrame(std::size_t index) {
    Frame& frame = At(index);
    if (frame.reader.IsFolderOpen())
        --m_nOpen;
    // Frames deeper than the bound give their buffers back, so a deep walk holds few.
    if (index >= m_nMaxOpen)
        frame.reader.Release();
    else
        frame.reader.Close();
    frame.bLost = false;
}

void QvFolderStack::MakeRoom(std::size_t keep) {
    while (m_nOpen > m_nMaxOpen && CloseOldest(keep)) {
    }
}

// Closes the lowest open frame other than the root and keep. With frames 0 to 3 open and a bound
// of 3, MakeRoom(3) closes frame 1 and m_nOldestOpen becomes 2.
bool QvFolderStack::CloseOldest(std::size_t keep) {
    // The root stays open for the walk down.
    for (std::size_t i = std::max<std::size_t>(m_nOldestOpen, 1); i < m_nDepth; ++i) {
        Frame& frame = At(i);
        if (i == keep || !frame.reader.IsFolderOpen())
            continue;
        // A folder being listed must go on later where it stopped, so its listing is kept; one
        // that is just opened has none to keep.
        if (m_bListing)
            frame.reader.Spill();
        else
            frame.reader.CloseFolderOnly();
        --m_nOpen;
        // keep was passed over though still open, so the next search must start there, not beyond
        // it.
        if (keep >= 1 && keep < i && At(keep).reader.IsFolderOpen())
            m_nOldestOpen = keep;
        else
            m_nOldestOpen = i + 1;
        return true;
    }
    return false;
}

void QvFolderStack::Reopen(std::size_t index) {
    // The child is still open: its ".." is the folder unless a link led into it or the tree
    // was moved meanwhile, which the identity shows.
    const platform::DirReader& child = At(index + 1).reader;
    platform::FolderHandle up;
    platform::FileIdentity identity;
    if (child.IsFolderOpen() && up.OpenParentOf(child.Folder()) && up.GetIdentity(identity) &&
        identity == At(index).identity) {
        Attach(index, std::move(up));
        return;
    }
    ReopenDownTo(index);
}

// Goes up from index to the nearest open folder, then down again by name, one level at a time.
// With 0 open and 1 to 3 closed, reaching 3 opens 1, 2 and 3 in turn, while MakeRoom(j) closes
// older ones to respect the bound and spares j, which the next level is opened against.
void QvFolderStack::ReopenDownTo(std::size_t index) {
    std::size_t open = index;
    while (open > 0 && !At(open).reader.IsFolderOpen() && !At(open).bLost)
        --open;
    // What lies below a lost folder cannot be reached by name either, so it is lost too.
    if (At(open).bLost) {
        Lose(open + 1, index, ENOENT);
        return;
    }
    for (std::size_t j = open + 1; j <= index; ++j) {
        platform::FolderHandle folder;
        int nError = 0;
        if (!OpenAgain(j, folder, nError)) {
            Lose(j, index, nError);
            return;
        }
        Attach(j, std::move(folder));
        MakeRoom(j);
    }
}

bool QvFolderStack::OpenAgain(std::size_t index, platform::FolderHandle& folder, int& nError) {
    const Frame& frame = At(index);
    for (;;) {
        if (folder.OpenAt(At(index - 1).reader.Folder(), frame.name.c_str(), m_innerRule)) {
            platform::FileIdentity identity;
            if (folder.GetIdentity(identity) && identity == frame.identity)
                return true;
            // Another folder now has the name: this one is gone from where the walk was.
            folder.Close();
            nError = ENOENT;
            return false;
        }
        nError = errno;
        // The parent's descriptor is spared, since the name is opened against it.
        if (!IsOutOfDescriptors(nError) || !CloseOldest(index - 1))
            return false;
    }
}

void QvFolderStack::Lose(std::size_t from, std::size_t to, int nError) {
    for (std::size_t j = from; j <= to; ++j) {
        Frame& frame = At(j);
        if (frame.reader.IsFolderOpen())
            --m_nOpen;
        frame.reader.Abandon(nError);
        frame.bLost = true;
    }
}

}  // namespace qv
