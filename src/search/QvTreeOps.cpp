/*
 * Copies a folder tree, empties one, and tells whether a destination lies in its source, working
 * on full paths with one recursive call per folder. A copy is refused when the destination is the
 * source or inside it; otherwise each folder is made before its entries are copied into it. A
 * delete goes the other way, contents before the folder that held them. Both look at an optional
 * stop event between entries and report false once they see it set; what was done until then stays
 * done.
 */
#include "search/QvTreeOps.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/DirReader.h"
#include "platform/FileCopy.h"
#include "platform/FileStatus.h"
#include "platform/FolderOps.h"
#include "platform/PathSep.h"

namespace qv {
namespace {

bool IsStopped(const QvEvent* pStop) {
    return pStop != nullptr && pStop->IsSet();
}

QvString Join(const QvString& folder, const char* name, std::size_t length) {
    QvString path(folder);
    path.AppendChar(kPathSep);
    path.Append(QvString(name, static_cast<int>(length)));
    return path;
}

class TreeCopier {
public:
    explicit TreeCopier(const QvEvent* pStop) : m_pStop(pStop) {}

    bool Copy(const QvString& source, const QvString& destination) {
        if (!MakeDirChain(destination))
            return false;
        const std::string native = ToNativePath(source);
        if (!platform::PathExists(native.c_str()) || IsStopped(m_pStop))
            return false;
        platform::DirReader reader;
        platform::FileIdentity identity;
        if (!reader.Open(native.c_str()) || !reader.GetIdentity(identity))
            return false;
        // A link back to a folder being copied would copy without end.
        if (std::find(m_ancestors.begin(), m_ancestors.end(), identity) != m_ancestors.end()) {
            return false;
        }
        // Holds just the chain from the root to the folder in hand, as the identity is dropped
        // again after its entries. Two links side by side to one folder are thus both copied,
        // while a link to a parent is refused.
        m_ancestors.push_back(identity);
        const bool ok = CopyEntries(reader, source, destination);
        m_ancestors.pop_back();
        return ok;
    }

    void Flush() { CQvWinUtilFunc::GetInstance()->PumpFinal(); }

private:
    bool CopyEntries(platform::DirReader& reader, const QvString& source,
                     const QvString& destination) {
        bool ok = true;
        platform::DirEntry entry;
        while (reader.Next(entry)) {
            CQvWinUtilFunc::GetInstance()->PumpFrame();
            if (entry.name[0] == '.')
                continue;
            const QvString s = Join(source, entry.name, entry.length);
            const QvString d = Join(destination, entry.name, entry.length);
            if (reader.ResolvesToFolder(entry)) {
                ok = Copy(s, d);
            } else {
                ok = platform::CopyFileReplacing(ToNativePath(s).c_str(), ToNativePath(d).c_str());
            }
            // The first entry that fails ends this folder, and its false result ends each folder
            // above in turn.
            if (IsStopped(m_pStop) || !ok)
                break;
        }
        // Asked again because the loop may not have seen the event, as in a folder with no
        // entries.
        return ok && !IsStopped(m_pStop);
    }

    const QvEvent* m_pStop;
    std::vector<platform::FileIdentity> m_ancestors;
};

class TreeDeleter {
public:
    TreeDeleter(const QvEvent* pStop, bool bPump) : m_pStop(pStop), m_bPump(bPump) {}

    bool Delete(const QvString& folder) {
        const std::string native = ToNativePath(folder);
        // Deleting through a link would empty a folder outside the tree.
        if (!platform::IsFolder(native.c_str()) || platform::IsSymbolicLink(native.c_str())) {
            return false;
        }
        if (IsStopped(m_pStop))
            return false;
        platform::DirReader reader;
        if (!reader.Open(native.c_str()))
            return false;
        bool ok = true;
        platform::DirEntry entry;
        while (reader.Next(entry)) {
            if (m_bPump)
                CQvWinUtilFunc::GetInstance()->PumpFrame();
            if (entry.name[0] == '.')
                continue;
            const QvString path = Join(folder, entry.name, entry.length);
            const std::string nativePath = ToNativePath(path);
            if (!reader.IsRealFolder(entry)) {
                ok = platform::RemoveFile(nativePath.c_str());
            } else if (Delete(path)) {
                ok = platform::RemoveFolder(nativePath.c_str());
            }
            if (IsStopped(m_pStop) || !ok)
                break;
        }
        return ok && !IsStopped(m_pStop);
    }

    void Flush() {
        if (m_bPump)
            CQvWinUtilFunc::GetInstance()->PumpFinal();
    }

private:
    const QvEvent* m_pStop;
    bool m_bPump;
};

// The canonical form of the path's deepest existing folder, with what lies below it.
bool DeepestExisting(const std::string& path, std::string& existing) {
    // realpath needs a path that exists, so missing names are cut from the end first: with only /a
    // there, /a/b/c becomes /a/b, then /a. A relative path with no slash left falls back to the
    // current folder, and a cut at the leading slash keeps "/" rather than nothing.
    std::string probe = path;
    while (!probe.empty() && !platform::PathExists(probe.c_str())) {
        const std::size_t slash = probe.rfind('/');
        if (slash == std::string::npos) {
            probe = ".";
            break;
        }
        probe.resize(slash == 0 ? 1 : slash);
    }
    if (probe.empty())
        probe = ".";
    char resolved[PATH_MAX];
    if (::realpath(probe.c_str(), resolved) == nullptr)
        return false;
    existing = resolved;
    return true;
}

}  // namespace

bool IsSameOrInside(const QvString& destination, const QvString& source) {
    platform::FileIdentity sourceId;
    if (!platform::GetFileIdentity(ToNativePath(source).c_str(), sourceId))
        return false;
    std::string folder;
    if (!DeepestExisting(ToNativePath(destination), folder))
        return false;
    // The resolved path holds no links or "..", so cutting its last name gives the real parent:
    // /a/b, /a, then /. Identities are compared, not text, so the spelling of the source path does
    // not matter. The root is compared too before the climb ends.
    for (;;) {
        platform::FileIdentity id;
        if (platform::GetFileIdentity(folder.c_str(), id) && id == sourceId)
            return true;
        if (folder == "/")
            return false;
        const std::size_t slash = folder.rfind('/');
        if (slash == std::string::npos)
            return false;
        folder.resize(slash == 0 ? 1 : slash);
    }
}

bool CopyFolderTree(const QvString& source, const QvString& destination, const QvEvent* pStop) {
    // Comes before anything is made: a copy into its own source could list the folders it is
    // making and go on into them.
    if (IsSameOrInside(destination, source))
        return false;
    TreeCopier copier(pStop);
    const bool ok = copier.Copy(source, destination);
    copier.Flush();
    return ok;
}

bool DeleteFolderContents(const QvString& folder, const QvEvent* pStop, bool bPumpMessages) {
    // The named folder itself stays: a folder is removed by the call that lists its parent, and
    // the top one has no such call.
    TreeDeleter deleter(pStop, bPumpMessages);
    const bool ok = deleter.Delete(folder);
    deleter.Flush();
    return ok;
}

}  // namespace qv
