// One installer from its download to its end: an unnamed file in the private download folder,
// checked before it gets its name, started through the elevation program and our helper, and
// removed once its run has ended. The seam of the self-update's installing half.
#pragma once

#include <memory>
#include <string>

#include "http/IQvHttpDownloadSink.h"
#include "platform/UnnamedFile.h"
#include "update/QvUpdateSettings.h"

class QvInstallRun final : public IQvHttpDownloadSink {
public:
    // folder: the download folder, made this account's own (mode 0700) when it is not.
    QvInstallRun(const QvUpdateSettings& settings, const std::string& folder);
    QvInstallRun(const QvInstallRun&) = delete;
    QvInstallRun& operator=(const QvInstallRun&) = delete;

    // False, with nothing made, when the folder is not this account's alone or no file can be
    // made in it.
    bool IsReady() const { return m_pFile != nullptr && m_pFile->IsOpen(); }

    bool BeginBody() override;
    bool AppendBody(const unsigned char* pData, std::size_t nLen) override;

    // Checks the downloaded file (signed by the publisher, this product, a newer version, the
    // name strFileName), gives it that name, starts it through the elevation program and the
    // helper, waits, and removes the file again whatever the end. True when the installer ran
    // and ended cleanly; false with the reason in strWhy.
    bool Install(const std::string& strFileName, std::string& strWhy);

private:
    bool RunAsAdmin(const std::string& strPath, std::string& strWhy);

    const QvUpdateSettings m_settings;
    const std::string m_folder;
    // Null when the folder is not this account's alone.
    std::unique_ptr<qv::platform::UnnamedFile> m_pFile;
};
