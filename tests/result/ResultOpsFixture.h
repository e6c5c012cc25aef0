// The fixture of the operation tests: a temporary tree, the rows made from it, an owner that
// records every event, and the stop signal.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/QvEvent.h"
#include "result/QvResultRun.h"
#include "result/ResultTestSupport.h"

namespace qvtest {

class ResultOpsTest : public testing::Test {
protected:
    QvResultRun Run() { return QvResultRun{m_rows, &m_delegate, &m_stop}; }
    std::string P(const std::string& relative) const { return m_tree.Path(relative); }

    TempTree m_tree;
    QvResultRowList m_rows;
    RecordingResultDelegate m_delegate;
    QvEvent m_stop;
};

}  // namespace qvtest
