#include "update/QvInstallRun.h"

#include "foundation/CQvWinUtilFunc.h"
#include "platform/FolderOps.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessSpawn.h"
#include "update/QvInstallerCheck.h"

QvInstallRun::QvInstallRun(const QvUpdateSettings& settings, const std::string& folder)
    : m_settings(settings), m_folder(folder) {
    // Another account's folder, or a link to anywhere, must not receive what root runs.
    if (qv::platform::EnsurePrivateFolder(folder.c_str()))
        m_pFile = std::make_unique<qv::platform::UnnamedFile>(folder);
}

bool QvInstallRun::BeginBody() {
    return IsReady() && m_pFile->Truncate(0);
}

bool QvInstallRun::AppendBody(const unsigned char* pData, std::size_t nLen) {
    return IsReady() && m_pFile->Append(pData, nLen);
}

bool QvInstallRun::Install(const std::string& strFileName, std::string& strWhy) {
    if (!IsReady()) {
        strWhy = "no file for the download in " + m_folder;
        return false;
    }
    qv::platform::UnnamedFile& file = *m_pFile;
    const qv::QvInstallerExpectation expected{
        m_settings.strPublisherKey.ToUtf8String(),
        CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String(), strFileName};
    const qv::QvByteReader read = [&file](std::uint64_t nOffset, unsigned char* pBuffer,
                                          std::size_t nLen) {
        return file.ReadAt(nOffset, pBuffer, nLen);
    };
    std::uint64_t nContentLen = 0;
    // Refused here, before any password prompt; the helper checks again on its side.
    const qv::QvInstallerVerdict eVerdict =
        qv::CheckInstaller(file.Size(), read, expected, nContentLen);
    if (eVerdict != qv::QvInstallerVerdict::Good) {
        strWhy = qv::DescribeVerdict(eVerdict);
        return false;
    }
    // The name exists only now, for a file that is good; signature included, as the helper
    // checks it again.
    const int nError = file.GiveName(strFileName);
    file.Close();
    if (nError != 0) {
        strWhy = "the file could not be named \"" + strFileName + "\" in " + m_folder;
        return false;
    }
    const std::string strPath = m_folder + "/" + strFileName;
    const bool bRan = RunAsAdmin(strPath, strWhy);
    qv::platform::RemoveFile(strPath.c_str());
    return bRan;
}

bool QvInstallRun::RunAsAdmin(const std::string& strPath, std::string& strWhy) {
    const std::string elevation = FindElevationProgram(m_settings.strElevationProgram);
    int pid = 0;
    if (elevation.empty() ||
        qv::platform::SpawnProcess({elevation, m_settings.strInstallHelper.ToUtf8String(), strPath},
                                   pid) != 0) {
        strWhy = "the elevation program could not be started";
        return false;
    }
    // The elevation program ends with the helper's status (the installer's), or with its own
    // when the user refuses (126, 127): only a clean end counts. The wait is on this worker.
    const int nStatus = qv::platform::WaitForProcess(pid);
    if (nStatus != 0) {
        strWhy = "the elevated run ended with " + std::to_string(nStatus);
        return false;
    }
    return true;
}
