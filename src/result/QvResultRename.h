// Renaming every listed file and folder by the rules of the rule dialog.
#pragma once

#include <json/value.h>

#include "result/QvResultRun.h"

namespace qv::result {

// Sends "Rename [i/n] Process" with the counts after every row that got a new name; a row
// whose rules empty its base fails without an event. A rename never replaces what is there,
// never moves a row into another folder (a new name holding the separator or a NUL fails),
// and a name the rules leave as it is counts as renamed while the entry still exists. A
// renamed row shows its new name, and the rows still to come below a renamed folder follow
// it; a row deleted earlier fails at once.
QvResultRunEnd RenameResults(const QvResultRun& run, const Json::Value& rules);

}  // namespace qv::result
