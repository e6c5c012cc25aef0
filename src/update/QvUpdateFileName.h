// The plain file name a downloaded installer is saved under.
#pragma once

#include "foundation/QvString.h"

namespace qv {

// The last path segment of the download URL (query and fragment left out), percent-decoded,
// then cut after its last backslash or slash. Empty when no name remains: the URL ends in a
// slash, or the name is empty or dots only. The result never names a folder.
QvString SetupFileNameOf(const QvString& strUrl);

// %XX sequences become the bytes they stand for, read as UTF-8; anything else stays as it is.
QvString PercentDecode(const QvString& strText);

}  // namespace qv
