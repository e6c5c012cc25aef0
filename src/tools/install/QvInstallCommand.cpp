/*
 * Takes an installer from a path it does not trust to stay the same, and runs a checked copy of
 * it. RunInstallCommand reads the command line and hands one absolute path to Install, which loads
 * the settings, copies the file into a fresh folder, checks the copy, cuts it down to its content,
 * gives it a name and starts it. The source is read once, while copying; the later steps work on
 * the copy. A failed step ends the run with a message and the refused code, and the folder is
 * removed on the way out.
 */
#include "tools/install/QvInstallCommand.h"

#include <cstdio>
#include <memory>

#include "foundation/CQvWinUtilFunc.h"
#include "http/QvHttpLimits.h"
#include "jsonstore/CQvJSONFileMng.h"
#include "platform/FileOpen.h"
#include "platform/FolderOps.h"
#include "platform/PrivateFolder.h"
#include "platform/ProcessSpawn.h"
#include "platform/UnnamedFile.h"
#include "tools/common/QvToolFiles.h"
#include "update/QvInstalledCopy.h"
#include "update/QvInstallerCheck.h"
#include "update/QvUpdateSettings.h"

namespace qv::tools {
namespace {

struct QvInstallOptions {
    bool bHelp = false;
};

constexpr cmdline::QvOption<QvInstallOptions> kOptions[] = {
    {{"-h", "--help", "", "this text"},
     &cmdline::SetFlag<QvInstallOptions, &QvInstallOptions::bHelp>},
};

struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};

// The fresh folder and what is in it go when the run ends, whatever its end.
class QvFreshFolder {
public:
    // An empty path means that the folder could not be made; Install must ask for it before using
    // the folder.
    QvFreshFolder() : m_path(platform::MakeFreshPrivateFolder(kInstallFolderBase)) {}
    QvFreshFolder(const QvFreshFolder&) = delete;
    QvFreshFolder& operator=(const QvFreshFolder&) = delete;
    ~QvFreshFolder() {
        // Runs after Install has waited for the program, so the copy is still there while it runs.
        // The file goes first, then the folder that held it.
        if (!m_strFile.empty())
            platform::RemoveFile((m_path + "/" + m_strFile).c_str());
        if (!m_path.empty())
            platform::RemoveFolder(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }
    // Takes a name inside the folder, not a path. Install calls it once the copy has a name; until
    // then there is no file to remove.
    void Holds(const std::string& strFile) { m_strFile = strFile; }

private:
    std::string m_path;
    std::string m_strFile;
};

int Fail(int errFd, const std::string& strMessage, int nCode) {
    WriteText(errFd, "qvtrawlix-install: " + strMessage + "\n");
    return nCode;
}

std::string PlainName(const std::string& strPath) {
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0, so the whole text is returned;
    // "/tmp/a.run" gives "a.run".
    return strPath.substr(strPath.rfind('/') + 1);
}

// The key never comes from a user's copy of an installed program.
bool LoadKey(QvUpdateSettings& settings, std::string& error) {
    Json::Value installed;
    // An unreadable installed document is passed on as null rather than as an empty value, so
    // LoadInstallSettings can tell the two apart.
    const bool bInstalled = ReadInstalledConfig(installed);
    CQvJSONFileMng env;
    env.Load(QvString(u"env.json"));
    return LoadInstallSettings(env, bInstalled ? &installed : nullptr, settings, error);
}

// Copies the file as it was received; false when it is no regular file or larger than the
// download limit.
bool CopyInto(const std::string& strSource, std::uint64_t nLimit, platform::UnnamedFile& copy) {
    const std::unique_ptr<std::FILE, FileCloser> pSource(
        platform::OpenFile(strSource.c_str(), "rb"));
    if (!pSource)
        return false;
    unsigned char buffer[1 << 16];
    std::uint64_t nCopied = 0;
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pSource.get())) > 0;) {
        // Counted before the append, so no byte beyond the limit reaches the copy: a file of
        // exactly nLimit bytes passes, one byte more is refused.
        nCopied += n;
        if (nCopied > nLimit || !copy.Append(buffer, n))
            return false;
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells a full copy
    // from a broken one.
    return std::ferror(pSource.get()) == 0;
}

int Install(const std::string& strSource, int errFd) {
    QvUpdateSettings settings;
    std::string error;
    if (!LoadKey(settings, error))
        return Fail(errFd, error, kInstallExitRefused);
    // Declared before the copy, so that it is destroyed after it: the copy's descriptor is gone
    // before the folder is removed.
    QvFreshFolder folder;
    if (folder.Path().empty())
        return Fail(errFd, std::string("no folder of its own can be made in ") + kInstallFolderBase,
                    kInstallExitRefused);
    platform::UnnamedFile copy(folder.Path());
    if (!copy.IsOpen() ||
        !CopyInto(strSource, QvHttpLimits::DownloadBytesFromMb(settings.nDownloadLimitMb), copy))
        return Fail(errFd, strSource + ": cannot be copied", kInstallExitRefused);
    // Checked here, in the copy nobody else can change, with the key root keeps.
    const QvInstallerExpectation expected{
        settings.strPublisherKey.ToUtf8String(),
        CQvWinUtilFunc::GetInstance()->GetAppVersion().ToUtf8String(), PlainName(strSource)};
    std::uint64_t nContentLen = 0;
    // The check reads through the callback, from the copy and not from strSource, and sets
    // nContentLen, the length that Truncate then keeps.
    const QvInstallerVerdict eVerdict = CheckInstaller(
        copy.Size(),
        [&copy](std::uint64_t nOffset, unsigned char* pBuffer, std::size_t nLen) {
            return copy.ReadAt(nOffset, pBuffer, nLen);
        },
        expected, nContentLen);
    if (eVerdict != QvInstallerVerdict::Good)
        return Fail(errFd, strSource + ": refused: " + DescribeVerdict(eVerdict),
                    kInstallExitRefused);
    // The name comes last, so the file appears in the folder only when it is already cut to its
    // content and executable.
    if (!copy.Truncate(nContentLen) || !copy.SetMode(0700) ||
        copy.GiveName(expected.strFileName) != 0)
        return Fail(errFd, strSource + ": the checked copy cannot be made", kInstallExitRefused);
    folder.Holds(expected.strFileName);
    // No descriptor may write to a program that is started.
    copy.Close();
    int pid = 0;
    const std::string strCopy = folder.Path() + "/" + expected.strFileName;
    if (platform::SpawnProcess({strCopy}, pid) != 0)
        return Fail(errFd, strCopy + ": cannot be started", kInstallExitRefused);
    const int nStatus = platform::WaitForProcess(pid);
    // A negative result is no exit status to pass on, so it becomes 1, apart from this tool's own
    // codes 2 and 3.
    return nStatus < 0 ? 1 : nStatus;
}

}  // namespace

std::vector<cmdline::QvOptionNames> InstallOptionNames() {
    return cmdline::NamesOf<QvInstallOptions>(kOptions);
}

std::string InstallUsageText() {
    return "usage: qvtrawlix-install FILE\n"
           "\n"
           "Started by the elevation program with the installer the update downloaded, FILE\n"
           "(an absolute path, signature included). Copies it into a new folder of its own\n"
           "below " +
           std::string(kInstallFolderBase) +
           ", checks the copy's signature and manifest with the publisher key of\n"
           "the installed copy's own config document, and runs the copy without its\n"
           "signature.\n"
           "\n" +
           cmdline::OptionHelpText<QvInstallOptions>(kOptions, 14) +
           "\n"
           "Exit status: the installer's, 2 wrong command line, 3 the file was refused or\n"
           "could not be run.\n";
}

int RunInstallCommand(const std::vector<std::string>& args, int outFd, int errFd) {
    QvInstallOptions options;
    std::vector<std::string> words;
    std::string error;
    if (!cmdline::ReadOptions<QvInstallOptions>(args, kOptions, options, words, error)) {
        WriteText(errFd, "qvtrawlix-install: " + error + "\n" + InstallUsageText());
        return kInstallExitUsage;
    }
    // Asked before the words are counted, so that --help works without a FILE.
    if (options.bHelp)
        return WriteText(outFd, InstallUsageText()) ? 0 : kInstallExitUsage;
    // The test for an empty word must stay before front(), which is undefined on an empty string.
    if (words.size() != 1 || words[0].empty() || words[0].front() != '/') {
        WriteText(errFd,
                  "qvtrawlix-install: give the installer's absolute path\n" + InstallUsageText());
        return kInstallExitUsage;
    }
    return Install(words[0], errFd);
}

}  // namespace qv::tools
