// One stand-in for the program's folder per test program: CQvDirMng reads the home once per
// process, so every test of the program shares it. Removed when the program ends.
#pragma once

#include <cstdlib>

#include "support/TempTree.h"

namespace qvtest {

inline TempTree& ProcessHome() {
    static TempTree s_home;
    static const bool s_bSet = ::setenv("QVTRAWLIX_HOME", s_home.Root().c_str(), 1) == 0;
    static_cast<void>(s_bSet);
    return s_home;
}

}  // namespace qvtest
