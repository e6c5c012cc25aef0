/*
 * Maps old folder paths to new ones and finds a path's nearest recorded ancestor by cutting the
 * path at its separators from the right.
 */
#include "result/QvHandledFolders.h"

#include "platform/PathSep.h"

void QvHandledFolders::Add(std::u16string_view strOld, const QvString& strNew) {
    m_folders.insert_or_assign(std::u16string(strOld), strNew);
}

QvHandledFolders::Found QvHandledFolders::Find(std::u16string_view strPath) const {
    Found found;
    if (m_folders.empty())
        return found;
    // For "/a/b/c" this looks up "/a/b", then "/a". The test end > 0 skips the empty prefix and
    // keeps end - 1 from wrapping.
    for (std::size_t end = strPath.rfind(kPathSep); end != std::u16string_view::npos && end > 0;
         end = strPath.rfind(kPathSep, end - 1)) {
        const auto at = m_folders.find(std::u16string(strPath.substr(0, end)));
        if (at == m_folders.end())
            continue;
        found.bFound = true;
        found.bDeleted = at->second.IsEmpty();
        if (!found.bDeleted) {
            std::u16string strNew(at->second.View());
            strNew.append(strPath.substr(end));
            found.strNewPath = QvString(std::u16string_view(strNew));
        }
        return found;
    }
    return found;
}
