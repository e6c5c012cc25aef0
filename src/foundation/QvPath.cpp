/*
 * Tidies folder paths and creates folders from the top down, so that a parent exists before its
 * child is made; MakeDirChain runs its input through the tidying first.
 */
#include "foundation/QvPath.h"

#include "platform/FileStatus.h"
#include "platform/FolderOps.h"
#include "platform/PathSep.h"

namespace qv {

QvString NormalizeFolderPath(const QvString& path) {
    std::u16string_view rest = path.View();
    while (!rest.empty() && rest.back() == u' ')
        rest.remove_suffix(1);
    // The size test leaves a lone separator, the root, in place.
    if (rest.size() >= 2 && rest.back() == kPathSep)
        rest.remove_suffix(1);
    return QvString(rest);
}

bool MakeDirChain(const QvString& path) {
    const QvString normal = NormalizeFolderPath(path);
    std::u16string_view rest = normal.View();
    std::u16string built;
    // The leading separator is the root, as a drive root is elsewhere.
    if (!rest.empty() && rest.front() == kPathSep) {
        built.push_back(kPathSep);
        rest.remove_prefix(1);
    }
    for (;;) {
        // The search starts at 1 because rest begins with a separator after the first round: with
        // / as separator, /a/b is tried as /a, then as /a/b.
        const std::size_t j = rest.size() > 1 ? rest.find(kPathSep, 1) : std::u16string_view::npos;
        const bool last = j == std::u16string_view::npos;
        built.append(rest.substr(0, last ? rest.size() : j));
        rest.remove_prefix(last ? rest.size() : j);
        const std::string native = ToNativePath(QvString(built));
        if (!platform::PathExists(native.c_str()) && !platform::MakeFolder(native.c_str())) {
            return false;
        }
        if (last)
            return true;
    }
}

}  // namespace qv
