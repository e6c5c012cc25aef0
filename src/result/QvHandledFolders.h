// The folders one operation has moved, renamed or deleted, by the path their row had, so that
// a row inside one of them follows it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/QvString.h"

class QvHandledFolders {
public:
    // The folder that was at strOld is now at strNew; an empty strNew: it was deleted.
    void Add(std::u16string_view strOld, const QvString& strNew);
    bool IsEmpty() const { return m_folders.empty(); }

    struct Found {
        bool bFound = false;
        bool bDeleted = false;
        QvString strNewPath;  // where strPath lies now, unless deleted
    };
    // The deepest handled folder that holds strPath (strPath itself does not count).
    Found Find(std::u16string_view strPath) const;

private:
    std::unordered_map<std::u16string, QvString> m_folders;
};
