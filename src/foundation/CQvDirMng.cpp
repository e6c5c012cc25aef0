#include "foundation/CQvDirMng.h"

#include "foundation/QvPath.h"
#include "platform/ModulePath.h"
#include "platform/PathSep.h"

namespace {

QvString FolderOf(const QvString& path) {
    QvString folder = path;
    const int at = folder.ReverseFind(kPathSep);
    if (at >= 0)
        folder = folder.Left(at);
    if (folder.GetLength() > 0 && folder.GetString()[folder.GetLength() - 1] == kPathSep) {
        folder = folder.Left(folder.GetLength() - 1);
    }
    return folder;
}

}  // namespace

CQvDirMng* CQvDirMng::GetInstance() {
    static CQvDirMng* const s_pInstance = [] {
        const std::string exe = qv::platform::ModuleFilePath();
        const std::string home = qv::platform::ModuleFolderOverride();
        return new CQvDirMng(QvString(exe.c_str(), static_cast<int>(exe.size())),
                             QvString(home.c_str(), static_cast<int>(home.size())));
    }();
    return s_pInstance;
}

CQvDirMng::CQvDirMng(const QvString& modulePath, const QvString& moduleFolder)
    : m_strModulePath(modulePath) {
    m_strModuleFolder = moduleFolder.IsEmpty() ? FolderOf(modulePath) : moduleFolder;
    while (m_strModuleFolder.GetLength() > 1 &&
           m_strModuleFolder.GetString()[m_strModuleFolder.GetLength() - 1] == kPathSep) {
        m_strModuleFolder = m_strModuleFolder.Left(m_strModuleFolder.GetLength() - 1);
    }
}

QvString CQvDirMng::GetModulePath(const QvString& name) const {
    QvString path;
    path.Format(u"%s%c%s", m_strModuleFolder, kPathSep, name);
    return path;
}

QvString CQvDirMng::GetModuleSubPath(const QvString& folder, const QvString& name,
                                     bool bCreate) const {
    const QvString base = GetModulePath(folder);
    if (bCreate)
        MakeDirs(base);
    QvString path;
    path.Format(u"%s%c%s", base, kPathSep, name);
    return path;
}

bool CQvDirMng::MakeDirs(const QvString& path) const {
    return qv::MakeDirChain(path);
}
