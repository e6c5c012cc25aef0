// Reading the settings the system leaves to us (the page addresses): top-level members of
// "env.json", the user copy before the config copy. Unlike the path accessors these reads
// leave the documents untouched, so no empty members reach the user's file.
#pragma once

#include "foundation/QvString.h"

class CQvJSONFileMng;

namespace qv::app {

// True with the text when either copy holds a string under the key.
bool ReadStringSetting(const CQvJSONFileMng& jsonEnv, const char* szKey, QvString& strValue);

}  // namespace qv::app
