// A search delegate for tests: hears nothing but what a test overrides.
#pragma once

#include "search/IQvFileMngEventDelegate.h"

namespace qvtest {

class FindSink : public IQvFileMngEventDelegate {
public:
    void onFindCount(int, int) override {}
    void onFindReserved1(int, int, int) override {}
    void onFindReserved2(int, int, int) override {}
    void onFindReserved3(int, int, int) override {}
    void onFindReserved4(int, int, int) override {}
};

}  // namespace qvtest
