// The reference server in this process: once Start has returned, a stop ends both servers.
#include "tools/update-server/QvUpdateServer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempTree.h"

namespace {

TEST(QvUpdateServerStartTest, BothServeWhenStartReturnsSoAStopRightAfterEndsThem) {
    qvtest::TempTree tree;
    tree.AddFolder("root");
    qv::tools::QvUpdateServerOptions options;
    options.nAppPort = 0;
    options.nFilePort = 0;
    options.strRoot = tree.Path("root");
    options.strLatest = "1.0";
    // The stop that comes first is the case that used to serve for ever; it is tried often,
    // as a listener's thread is usually not yet running when Start has made it.
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        qv::tools::QvUpdateServer server(options);
        std::string error;
        ASSERT_TRUE(server.Bind(error)) << error;
        ASSERT_TRUE(server.Start());
        EXPECT_TRUE(server.IsServing());
        server.Stop();
        EXPECT_FALSE(server.IsServing());
    }
}

}  // namespace
