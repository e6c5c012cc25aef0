// What the search engine reports while it walks.
#pragma once

#include "foundation/QvString.h"

class IQvFileMngEventDelegate {
public:
    virtual ~IQvFileMngEventDelegate() = default;

    // Raised after a hit with the running sizes of the file and folder result lists.
    virtual void onFindCount(int nFile, int nDirectory) = 0;
    // Reserved for further progress reports; the walk raises none of them.
    virtual void onFindReserved1(int nArg1, int nArg2, int nArg3) = 0;
    virtual void onFindReserved2(int nArg1, int nArg2, int nArg3) = 0;
    virtual void onFindReserved3(int nArg1, int nArg2, int nArg3) = 0;
    virtual void onFindReserved4(int nArg1, int nArg2, int nArg3) = 0;
    // A folder that could not be listed (the root included) or read to its end, with the
    // errno value, in the walk's order. The walk goes on without it (or its rest); most
    // callers skip such folders silently.
    virtual void onFindError(const QvString& strFolder, int nError) {
        static_cast<void>(strFolder);
        static_cast<void>(nError);
    }
};
