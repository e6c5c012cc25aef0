#include "update/QvInstalledCopy.h"

#include <fstream>
#include <iterator>

#include "foundation/CQvDirMng.h"
#include "foundation/QvUtf.h"
#include "jsonstore/QvJsonText.h"
#include "platform/FileStatus.h"
#include "platform/ModulePath.h"

namespace qv {

std::string ProgramFolder() {
    const std::string program = platform::ModuleFilePath();
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool ReadInstalledConfig(Json::Value& config) {
    config = Json::Value(Json::objectValue);
    const std::string folder = ProgramFolder();
    const std::string marker = folder + "/" + Utf16ToUtf8(CQvDirMng::kInstalledMarker);
    if (folder.empty() || !platform::PathExists(marker.c_str()))
        return false;
    std::ifstream in(folder + "/config/env.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Json::Value document;
    if (ParseJson(text, document) && document.isObject())
        config = std::move(document);
    return true;
}

}  // namespace qv
