// The million result paths of the result-document benchmark, built the same way: 900,000
// files and 100,000 folders of a realistic depth, every seventh name not ASCII.
#pragma once

#include <string>

#include "foundation/QvStringArray.h"
#include "result/QvResultListDocument.h"

namespace qvbench {

struct ResultLists {
    QvStringArray files;
    QvStringArray folders;
};

inline ResultLists MakeMillionPaths() {
    constexpr int kPaths = 1000000;
    constexpr int kFolders = kPaths / 10;
    ResultLists lists;
    lists.files.Reserve(kPaths - kFolders);
    lists.folders.Reserve(kFolders);
    for (int i = 0; i < kPaths; ++i) {
        QvString path;
        const char16_t* name = i % 7 == 0 ? u"r\u00E9sum\u00E9_\u65E5\u672C" : u"report";
        if (i < kFolders) {
            path.Format(u"/home/user/projects/p%03d/src/module%02d/%s_%06d", i % 1000, i % 97, name,
                        i);
            lists.folders.Add(std::move(path));
        } else {
            path.Format(u"/home/user/projects/p%03d/src/module%02d/%s_%06d.txt", i % 1000, i % 97,
                        name, i);
            lists.files.Add(std::move(path));
        }
    }
    return lists;
}

}  // namespace qvbench
