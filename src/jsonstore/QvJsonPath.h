// Path expressions into a JSON document: "historysearch[2].filterfilename[0]".
#pragma once

#include <string>
#include <vector>

#include "foundation/QvString.h"

struct QvJsonPathSegment {
    std::string strName;  // UTF-8 member name; may be empty
    int nIndex = -1;      // element of the member, or -1 for none
};

// Cuts the expression at every "." after trimming blanks at both ends; an empty expression
// gives no segments (the root). A segment is a name, optionally followed by "[index]": the
// text between its first "[" and its last "]" read as a decimal number (none gives 0). A
// segment without a later "]", and a negative index, mean no index.
std::vector<QvJsonPathSegment> ParseJsonPath(const QvString& strPath);
