// Each manual page names exactly the options of its program's table, so that the page stays
// true to --help: an option added to a table needs its line under OPTIONS in doc/man.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "appcore/QvWindowCommandLine.h"
#include "cli/QvFindArguments.h"
#include "tools/sign/QvSignCommand.h"
#include "tools/update-server/QvUpdateServerOptions.h"
#include "tools/update/QvUpdateCommand.h"

namespace {

using Names = std::set<std::string>;

Names TableNames(const std::vector<qv::cmdline::QvOptionNames>& rows) {
    Names names;
    for (const qv::cmdline::QvOptionNames& row : rows) {
        if (!row.szShort.empty())
            names.insert(std::string(row.szShort));
        if (!row.szLong.empty())
            names.insert(std::string(row.szLong));
    }
    return names;
}

// The options the OPTIONS section of a scdoc page names: "*-j*, *--threads* _N_" at the start
// of an item line gives -j and --threads; the indented text below an item is not read.
Names PageNames(const std::string& page) {
    std::ifstream file(std::string(QV_MAN_SOURCE_DIR) + "/" + page);
    EXPECT_TRUE(file.is_open()) << page;
    const std::regex name(R"(\*(-[-A-Za-z0-9]*)\*)");
    Names names;
    bool bInOptions = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("# ", 0) == 0)
            bInOptions = line == "# OPTIONS";
        else if (bInOptions && line.rfind("*-", 0) == 0) {
            for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it)
                names.insert((*it)[1]);
        }
    }
    return names;
}

TEST(QvManPageTest, EachPageNamesTheOptionsOfItsProgramsTable) {
    struct Case {
        const char* page;
        std::vector<qv::cmdline::QvOptionNames> rows;
    } const cases[] = {
        {"qvtrawlix.1.scd", qv::WindowOptionNames()},
        {"qvtrawlix-find.1.scd", qv::cmdline::NamesOf(qv::FindOptionTable())},
        {"qvtrawlix-update.1.scd", qv::tools::UpdateOptionNames()},
        {"qvtrawlix-sign.1.scd", qv::tools::SignOptionNames()},
        {"qvtrawlix-update-server.1.scd",
         qv::cmdline::NamesOf(qv::tools::UpdateServerOptionTable())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const Names table = TableNames(c.rows);
        ASSERT_FALSE(table.empty());
        EXPECT_EQ(PageNames(c.page), table);
    }
}

}  // namespace
