// What a search may be asked besides the three filter kinds; the defaults are the plain search.
#pragma once

#include "foundation/QvStringArray.h"

namespace qv {

struct QvSearchOptions {
    // Shell patterns over a file's whole name (QvNamePattern); a file is listed once for each
    // it matches, after what the file rule lists it for.
    QvStringArray arrPatternFilter;
    // Folders of exactly these names are neither listed nor entered.
    QvStringArray arrExcludeFilter;
    // Off: every filter is compared with the names by Unicode simple case folding.
    bool bMatchCase = true;
    // No folder on another device than the root's is entered (as find -xdev).
    bool bOneFileSystem = false;
    // Off: a link to a folder is matched as a folder by its own name but never entered.
    bool bFollowLinks = true;

    bool IsDefault() const {
        return arrPatternFilter.GetCount() == 0 && arrExcludeFilter.GetCount() == 0 && bMatchCase &&
               !bOneFileSystem && bFollowLinks;
    }
};

}  // namespace qv
