// The folder of the running program itself, and the config document an installed copy keeps
// there, which only root may change.
#pragma once

#include <json/json.h>

#include <string>

namespace qv {

// The folder of the program file (never QVTRAWLIX_HOME); empty when it cannot be read.
std::string ProgramFolder();

// True when the install's marker stands beside the program, with config the installed copy's
// config document: the site's /etc/qvtrawlix/env.json when it is there, else config/env.json
// in the program folder (an empty object when it cannot be read), both writable by root
// only; QVTRAWLIX_HOME is not looked at. False for a copy run from its build folder.
bool ReadInstalledConfig(Json::Value& config);

}  // namespace qv
