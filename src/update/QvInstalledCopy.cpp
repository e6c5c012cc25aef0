/*
 * Finds the running program's folder and reads the config document of an installed copy. The
 * lookup goes through a directory manager built for this one call, so the shared instance and its
 * home folder are left alone.
 */
#include "update/QvInstalledCopy.h"

#include <fstream>
#include <iterator>

#include "foundation/CQvDirMng.h"
#include "foundation/QvPath.h"
#include "jsonstore/QvJsonText.h"
#include "platform/ModulePath.h"

namespace qv {

// The result has no trailing slash: "/opt/app/prog" gives "/opt/app".
std::string ProgramFolder() {
    const std::string program = platform::ModuleFilePath();
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool ReadInstalledConfig(Json::Value& config) {
    config = Json::Value(Json::objectValue);
    // The installed copy's own documents, whatever QVTRAWLIX_HOME says.
    QvHomeInputs inputs = CQvDirMng::ReadHomeInputs();
    // Cleared before ResolveHome sees the inputs, so the environment cannot redirect the lookup to
    // another config.
    inputs.strHomeOverride = QvString();
    if (!inputs.bInstalledCopy)
        return false;
    const CQvDirMng installed(inputs.strModulePath, CQvDirMng::ResolveHome(inputs));
    std::ifstream in(ToNativePath(installed.GetConfigCopyPath(QvString(u"env.json"))),
                     std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value document;
    // A missing file reads as empty text and fails here like malformed JSON or a non-object
    // document. config then stays the empty object set at the start, and the result is still true
    // because the copy is an installed one.
    if (ParseJson(text, document) && document.isObject())
        config = std::move(document);
    return true;
}

}  // namespace qv
