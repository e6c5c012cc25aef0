/*
 * Decides once where a copy of the program keeps its files, then builds paths from that decision.
 * ReadHomeInputs gathers the facts from the system and ResolveHome turns them into folders without
 * touching the disk, so the rules can be run on made-up inputs. The path getters only join strings
 * to the stored folders, except that GetConfigCopyPath looks for a file and GetModuleSubPath can
 * create folders.
 */
#include "foundation/CQvDirMng.h"

#include <string>
#include <string_view>

#include "foundation/QvPath.h"
#include "platform/FileStatus.h"
#include "platform/ModulePath.h"
#include "platform/PathSep.h"
#include "platform/UserFolders.h"

namespace {

QvString WithoutTrailingSeparators(QvString folder) {
    // Stops at one unit, so a root folder keeps its separator.
    while (folder.GetLength() > 1 && folder.GetString()[folder.GetLength() - 1] == kPathSep)
        folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

QvString FolderOf(const QvString& path) {
    QvString folder = path;
    const int at = folder.ReverseFind(kPathSep);
    if (at >= 0)
        folder = folder.Left(at);
    // A doubled separator leaves one behind: "a//b" is cut to "a/" and then to "a".
    if (folder.GetLength() > 0 && folder.GetString()[folder.GetLength() - 1] == kPathSep) {
        folder = folder.Left(folder.GetLength() - 1);
    }
    return folder;
}

QvString Join(const QvString& folder, std::u16string_view name) {
    QvString path = folder;
    path.AppendChar(kPathSep);
    path.Append(name.data(), static_cast<int>(name.size()));
    return path;
}

// "user" or "user/..." when name starts with the folder name first.
bool StartsWithFolder(std::u16string_view name, std::u16string_view first) {
    // The second test keeps "users" from matching "user". Its index is in range, because a name
    // that begins with first and differs in size must be longer.
    return name.substr(0, first.size()) == first &&
           (name.size() == first.size() || name[first.size()] == kPathSep);
}

}  // namespace

CQvDirMng* CQvDirMng::GetInstance() {
    // Built on first use, and only once even when threads race for it. The object is not deleted,
    // so it stays usable while other statics are destroyed at exit.
    static CQvDirMng* const s_pInstance = [] {
        const QvHomeInputs inputs = ReadHomeInputs();
        return new CQvDirMng(inputs.strModulePath, ResolveHome(inputs));
    }();
    return s_pInstance;
}

QvHomeInputs CQvDirMng::ReadHomeInputs() {
    QvHomeInputs inputs;
    inputs.strModulePath = qv::FromNativePath(qv::platform::ModuleFilePath());
    inputs.strHomeOverride = qv::FromNativePath(qv::platform::ModuleFolderOverride());
    const QvString marker = Join(FolderOf(inputs.strModulePath), kInstalledMarker);
    // An empty module path would make the marker "/installed-copy" in the root folder, which says
    // nothing about this program.
    inputs.bInstalledCopy = !inputs.strModulePath.IsEmpty() &&
                            qv::platform::PathExists(qv::ToNativePath(marker).c_str());
    inputs.strConfigHome = qv::FromNativePath(qv::platform::UserConfigHome());
    inputs.strCacheHome = qv::FromNativePath(qv::platform::UserCacheHome());
    inputs.strSiteConfigFolder = qv::FromNativePath(QV_SITE_CONFIG_DIR);
    return inputs;
}

QvHomeFolders CQvDirMng::ResolveHome(const QvHomeInputs& inputs) {
    QvHomeFolders folders;
    const bool bOverride = !inputs.strHomeOverride.IsEmpty();
    // The override is taken as the folder itself, while the module path still ends in the
    // program's file name, which FolderOf removes.
    folders.strModuleFolder = WithoutTrailingSeparators(bOverride ? inputs.strHomeOverride
                                                                  : FolderOf(inputs.strModulePath));
    folders.strUserFolder = Join(folders.strModuleFolder, u"user");
    folders.strTempFolder = Join(folders.strModuleFolder, u"temp");
    // The folders set so far are the final answer for an override or a copy that is not installed;
    // below, an installed copy replaces them one by one.
    if (bOverride || !inputs.bInstalledCopy)
        return folders;
    if (!inputs.strSiteConfigFolder.IsEmpty())
        folders.strSiteConfigFolder = WithoutTrailingSeparators(inputs.strSiteConfigFolder);
    // Each XDG folder is judged by itself: with only the cache home unknown, "user" moves and
    // "temp" stays beside the program.
    if (!inputs.strConfigHome.IsEmpty())
        folders.strUserFolder =
            Join(WithoutTrailingSeparators(inputs.strConfigHome), kXdgFolderName);
    if (!inputs.strCacheHome.IsEmpty())
        folders.strTempFolder =
            Join(WithoutTrailingSeparators(inputs.strCacheHome), kXdgFolderName);
    return folders;
}

// Passes false for the installed copy, so "user" and "temp" stay below the module folder and there
// is no site folder.
CQvDirMng::CQvDirMng(const QvString& modulePath, const QvString& moduleFolder)
    : CQvDirMng(modulePath,
                ResolveHome(QvHomeInputs{modulePath, moduleFolder, false, {}, {}, {}})) {}

CQvDirMng::CQvDirMng(const QvString& modulePath, const QvHomeFolders& folders)
    : m_folders(folders), m_strModulePath(modulePath) {}

QvString CQvDirMng::GetModulePath(const QvString& name) const {
    const std::u16string_view view = name.View();
    for (const auto& [szFolder, pTarget] : {std::pair{u"user", &m_folders.strUserFolder},
                                            std::pair{u"temp", &m_folders.strTempFolder}}) {
        const std::u16string_view first(szFolder);
        if (StartsWithFolder(view, first)) {
            QvString path = *pTarget;
            // The rest keeps its leading separator, so "user/a.json" becomes the user folder
            // followed by "/a.json", and plain "user" the folder alone.
            path.Append(view.data() + first.size(), static_cast<int>(view.size() - first.size()));
            return path;
        }
    }
    QvString path;
    path.Format(u"%s%c%s", m_folders.strModuleFolder, kPathSep, name);
    return path;
}

QvString CQvDirMng::GetModuleSubPath(const QvString& folder, const QvString& name,
                                     bool bCreate) const {
    const QvString base = GetModulePath(folder);
    // Creates the folder only; folders named inside name are not made.
    if (bCreate)
        MakeDirs(base);
    QvString path;
    path.Format(u"%s%c%s", base, kPathSep, name);
    return path;
}

QvString CQvDirMng::GetConfigCopyPath(const QvString& strFileName) const {
    if (!m_folders.strSiteConfigFolder.IsEmpty()) {
        const QvString site = Join(m_folders.strSiteConfigFolder, strFileName.View());
        const std::string native = qv::ToNativePath(site);
        // Only a file counts: a folder of the same name falls through to the copy in config.
        if (qv::platform::GetPathKind(native.c_str()) == qv::platform::PathKind::File)
            return site;
    }
    return GetModuleSubPath(QvString(u"config"), strFileName, false);
}

bool CQvDirMng::MakeDirs(const QvString& path) const {
    return qv::MakeDirChain(path);
}
