// The printer of qvtrawlix-find: every file printed once per result in the walk's order, from
// its bytes or its result, and taken out of the result list as it is printed.
#include "cli/QvFindPrinter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/QvPath.h"
#include "search/QvFindReport.h"
#include "support/ReadBack.h"

namespace {

TEST(QvFindPrinterTest, EachFileIsPrintedOnceAndHeldNoLongerThanUntilItsCount) {
    for (const bool bBytes : {false, true}) {
        SCOPED_TRACE(bBytes ? "from the bytes" : "from the results");
        std::FILE* out = std::tmpfile();
        QvStringArray files, folders;
        int nMostHeld = 0;
        {
            qv::QvBufferedWriter writer(fileno(out));
            qv::QvFindErrorReport errors(QvString(u"/r"), fileno(out));
            qv::QvFindPrinter printer(files, '\n', writer, errors);
            qv::QvFindReport report(files, folders, &printer);
            if (bBytes)
                report.SetPathBytes(&printer);
            std::string expected;
            for (int i = 0; i < 3000; ++i) {
                const std::string name = "f" + std::to_string(i);
                // Every third file matches two name filters and is listed twice.
                const unsigned nHits = i % 3 == 0 ? 2 : 1;
                report.Hits(false, nHits, true, 0,
                            bBytes ? QvString() : qv::FromNativePath("/r/" + name), "/r", name);
                nMostHeld = std::max(nMostHeld, files.GetCount());
                for (unsigned n = 0; n < nHits; ++n)
                    expected += "/r/" + name + "\n";
            }
            folders.Add(QvString(u"/r/src"));
            printer.Finish(folders);
            EXPECT_EQ(printer.FilesFound(), 4000);
            EXPECT_TRUE(writer.Flush());
            EXPECT_EQ(qvtest::ReadBack(out), expected + "/r/src\n");
        }
        EXPECT_EQ(nMostHeld, 0);
        std::fclose(out);
    }
}

}  // namespace
