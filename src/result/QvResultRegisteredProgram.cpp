#include "result/QvResultRegisteredProgram.h"

#include <string>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvPath.h"
#include "platform/XdgAssociation.h"

namespace qv::result {
namespace {

constexpr std::uint32_t kProgramCapacity = 776;

QvString FindFolderProgram() {
    const platform::XdgFolders folders = platform::XdgFoldersFromEnvironment();
    const std::string entry = platform::DefaultDesktopEntry(folders, "inode/directory");
    const std::string program =
        entry.empty() ? std::string() : platform::ExecutableOfDesktopEntry(folders, entry);
    return FromNativePath(program);
}

QvOpenOutcome Run(const QvString& strProgram, const QvString& strPath) {
    if (strProgram.IsEmpty())
        return QvOpenOutcome::NoProgram;
    const QvString strCommand = CQvWinUtilFunc::MakeCommandLine(strProgram, strPath);
    return CQvWinUtilFunc::GetInstance()->RunProgram(strCommand) ? QvOpenOutcome::Started
                                                                 : QvOpenOutcome::RunFailed;
}

}  // namespace

QvString FindRegisteredProgram(const char16_t* szExtension) {
    char16_t buffer[kProgramCapacity] = {};
    std::uint32_t nCapacity = kProgramCapacity;
    const std::int32_t nResult =
        CQvWinUtilFunc::GetInstance()->GetAssocProgram(szExtension, buffer, &nCapacity);
    if (nResult < 0 || buffer[0] == u'\0')
        return QvString(u"");
    return QvString(buffer);
}

QvOpenOutcome OpenWithRegisteredProgram(const char16_t* szExtension, const QvString& strPath) {
    return Run(FindRegisteredProgram(szExtension), strPath);
}

QvOpenOutcome OpenResultRow(std::u16string_view strName, const QvString& strFullPath,
                            bool bFolder) {
    if (bFolder)
        return Run(FindFolderProgram(), strFullPath);
    const std::size_t dot = strName.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == strName.size())
        return QvOpenOutcome::NoProgram;
    const QvString strExtension(strName.substr(dot));
    return Run(FindRegisteredProgram(strExtension.GetString()), strFullPath);
}

}  // namespace qv::result
