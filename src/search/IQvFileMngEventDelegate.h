// What the search engine reports while it walks.
#pragma once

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
};
