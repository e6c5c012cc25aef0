/*
 * Opens a path through the program registered for its content type. Both open functions end in
 * Run, which hands content type and path to the CQvWinUtilFunc singleton and translates its
 * answer; they differ in where the type comes from, an extension or the fixed folder type.
 * FindRegisteredProgram just looks the program up and starts nothing.
 */
#include "result/QvResultRegisteredProgram.h"

#include <string>

#include "foundation/CQvWinUtilFunc.h"
#include "foundation/QvUtf.h"
#include "platform/XdgAssociation.h"

namespace qv::result {
namespace {

constexpr std::uint32_t kProgramCapacity = 776;

QvOpenOutcome Run(const std::string& contentType, const QvString& strPath) {
    switch (CQvWinUtilFunc::GetInstance()->RunRegisteredProgram(contentType, strPath, false)) {
        case CQvWinUtilFunc::QvRegisteredRun::Started:
            return QvOpenOutcome::Started;
        case CQvWinUtilFunc::QvRegisteredRun::Failed:
            return QvOpenOutcome::RunFailed;
        case CQvWinUtilFunc::QvRegisteredRun::NoProgram:
            break;
    }
    return QvOpenOutcome::NoProgram;
}

std::string ContentTypeOf(const char16_t* szExtension) {
    return szExtension != nullptr ? platform::ContentTypeOfExtension(Utf16ToUtf8(szExtension))
                                  : std::string();
}

}  // namespace

QvString FindRegisteredProgram(const char16_t* szExtension) {
    char16_t buffer[kProgramCapacity] = {};
    std::uint32_t nCapacity = kProgramCapacity;
    const std::int32_t nResult =
        CQvWinUtilFunc::GetInstance()->GetAssocProgram(szExtension, buffer, &nCapacity);
    // The buffer starts zeroed, so a call that reports success but writes nothing also counts as
    // no program.
    if (nResult < 0 || buffer[0] == u'\0')
        return QvString(u"");
    return QvString(buffer);
}

QvOpenOutcome OpenWithRegisteredProgram(const char16_t* szExtension, const QvString& strPath) {
    return Run(ContentTypeOf(szExtension), strPath);
}

QvOpenOutcome OpenResultRow(std::u16string_view strName, const QvString& strFullPath,
                            bool bFolder) {
    if (bFolder)
        return Run("inode/directory", strFullPath);
    const std::size_t dot = strName.rfind(u'.');
    // "a.tar.gz" goes on with ".gz"; "README", ".profile" and "name." have no usable extension and
    // end here.
    if (dot == std::u16string_view::npos || dot == 0 || dot + 1 == strName.size())
        return QvOpenOutcome::NoProgram;
    // ContentTypeOf takes a pointer without a length, so the extension gets a string of its own.
    const QvString strExtension(strName.substr(dot));
    return Run(ContentTypeOf(strExtension.GetString()), strFullPath);
}

}  // namespace qv::result
