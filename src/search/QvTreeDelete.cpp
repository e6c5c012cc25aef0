#include <cerrno>
#include <string>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/DirReader.h"
#include "platform/FolderOps.h"
#include "search/QvFolderSet.h"
#include "search/QvFolderStack.h"
#include "search/QvTreeOps.h"

namespace qv {
namespace {

// Deletes below an open folder by name only, never through a link: a folder swapped for a
// link while the delete runs cannot lead it out of the tree.
class TreeDeleter {
public:
    explicit TreeDeleter(const QvEvent* pStop) : m_pStop(pStop) {}

    bool Run(const QvString& folder) {
        if (!m_stack.OpenRoot(ToNativePath(folder).c_str(), platform::LinkRule::NoFollow))
            return false;
        if (IsStopped())
            return false;
        m_walked.Insert(m_stack.TopIdentity());
        m_goOn.push_back(true);
        CQvWinUtilFunc& util = *CQvWinUtilFunc::GetInstance();
        platform::DirEntry entry;
        while (!m_stack.IsEmpty()) {
            platform::DirReader& reader = m_stack.Top();
            const bool bGoOn = m_goOn.back() && !IsStopped();
            const platform::ReadStatus status =
                bGoOn ? reader.Next(entry) : platform::ReadStatus::Error;
            if (status == platform::ReadStatus::Entry) {
                util.PumpFrame();
                if (!entry.IsSelfOrParent())
                    DeleteEntry(reader, entry);
                continue;
            }
            LeaveFolder(status == platform::ReadStatus::End);
        }
        return m_bAllDone && !IsStopped();
    }

private:
    bool IsStopped() const { return m_pStop != nullptr && m_pStop->IsSet(); }

    void DeleteEntry(const platform::DirReader& reader, const platform::DirEntry& entry) {
        const platform::EntryType kind = reader.KindOf(entry);
        if (kind == platform::EntryType::Folder && EnterFolder(entry))
            return;
        if (kind == platform::EntryType::Unknown && errno == ENOENT)
            return;  // already gone
        if (!platform::RemoveFileAt(reader.Folder(), entry.name) && errno != ENOENT)
            Fail();
    }

    // False when the entry is no folder any more (swapped for a link or file meanwhile) and
    // is to be removed as a file.
    bool EnterFolder(const platform::DirEntry& entry) {
        platform::FolderHandle child;
        platform::FileIdentity identity;
        if (!m_stack.OpenChild(entry.name, child, identity)) {
            if (errno == ELOOP || errno == ENOTDIR)
                return false;
            // Left in place; the walk goes on with the next entry.
            m_bAllDone = false;
            return true;
        }
        if (!m_walked.Insert(identity)) {
            m_bAllDone = false;
            return true;
        }
        m_stack.Push(std::move(child), identity, entry.name);
        m_goOn.push_back(true);
        return true;
    }

    void LeaveFolder(bool bEmptied) {
        m_name = m_stack.TopName();
        m_stack.Pop();
        m_goOn.pop_back();
        if (!bEmptied) {
            m_bAllDone = false;
            return;
        }
        if (!m_stack.IsEmpty() && !platform::RemoveFolderAt(m_stack.Top().Folder(), m_name.c_str()))
            Fail();
    }

    // The folder being emptied stops at its first failure; its parents go on.
    void Fail() {
        m_goOn.back() = false;
        m_bAllDone = false;
    }

    const QvEvent* m_pStop;
    QvFolderStack m_stack{platform::LinkRule::NoFollow, true, platform::SuggestedOpenFolders()};
    QvFolderSet m_walked;
    std::vector<bool> m_goOn;  // per open level: no failure yet
    bool m_bAllDone = true;
    std::string m_name;
};

}  // namespace

bool DeleteFolderContents(const QvString& folder, const QvEvent* pStop) {
    TreeDeleter deleter(pStop);
    const bool ok = deleter.Run(folder);
    CQvWinUtilFunc::GetInstance()->PumpFinal();
    return ok;
}

}  // namespace qv
