#include <cerrno>
#include <string>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/DirReader.h"
#include "platform/EntryStatus.h"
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
    explicit TreeDeleter(const QvTreeDeleteRules& rules) : m_rules(rules) {}

    int Run(const QvString& folder) {
        if (!m_stack.OpenRoot(ToNativePath(folder).c_str(), platform::LinkRule::NoFollow))
            return errno;
        if (m_rules.pRoot != nullptr && !(m_stack.TopIdentity() == *m_rules.pRoot))
            return kTreeRootChanged;
        if (IsStopped())
            return platform::kCopyStopped;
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
            if (status == platform::ReadStatus::Error && bGoOn)
                Note(reader.GetError());
            LeaveFolder(status == platform::ReadStatus::End);
        }
        if (IsStopped())
            return platform::kCopyStopped;
        return m_bAllDone ? 0 : (m_nError != 0 ? m_nError : EIO);
    }

private:
    bool IsStopped() const { return m_rules.pStop != nullptr && m_rules.pStop->IsSet(); }

    void DeleteEntry(const platform::DirReader& reader, const platform::DirEntry& entry) {
        const platform::EntryType kind = reader.KindOf(entry);
        if (kind == platform::EntryType::Folder && EnterFolder(entry))
            return;
        if (kind == platform::EntryType::Unknown && errno == ENOENT)
            return;  // already gone
        if (!MayDelete(reader, entry.name)) {
            Keep(ENOTEMPTY);
            return;
        }
        if (!platform::RemoveFileAt(reader.Folder(), entry.name) && errno != ENOENT)
            Fail(errno);
    }

    // Without a list of what may go, everything may.
    bool MayDelete(const platform::DirReader& reader, const char* name) const {
        if (m_rules.pOnly == nullptr)
            return true;
        platform::FileIdentity identity;
        return platform::GetEntryIdentityAt(reader.Folder(), name, identity) &&
               m_rules.pOnly->Contains(identity);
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
            Keep(errno);
            return true;
        }
        if (!m_walked.Insert(identity)) {
            Keep(ELOOP);
            return true;
        }
        if (m_rules.pOnly != nullptr && !m_rules.pOnly->Contains(identity)) {
            Keep(ENOTEMPTY);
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
            Fail(errno);
    }

    void Note(int nError) {
        if (m_nError == 0)
            m_nError = nError != 0 ? nError : EIO;
    }
    // An entry that stays; the walk goes on.
    void Keep(int nError) {
        Note(nError);
        m_bAllDone = false;
    }
    // The folder being emptied stops at its first failure; its parents go on.
    void Fail(int nError) {
        Keep(nError);
        m_goOn.back() = false;
    }

    const QvTreeDeleteRules& m_rules;
    QvFolderStack m_stack{platform::LinkRule::NoFollow, true, platform::SuggestedOpenFolders()};
    QvFolderSet m_walked;
    std::vector<bool> m_goOn;  // per open level: no failure yet
    bool m_bAllDone = true;
    int m_nError = 0;
    std::string m_name;
};

}  // namespace

int DeleteFolderContents(const QvString& folder, const QvTreeDeleteRules& rules) {
    TreeDeleter deleter(rules);
    const int nResult = deleter.Run(folder);
    CQvWinUtilFunc::GetInstance()->PumpFinal();
    return nResult;
}

}  // namespace qv
