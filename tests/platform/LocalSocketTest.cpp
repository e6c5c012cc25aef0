#include "platform/LocalSocket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "support/TempTree.h"

namespace {

using qv::platform::LocalSocket;
using namespace std::chrono_literals;

class LocalSocketTest : public testing::Test {
protected:
    std::string Path() const { return m_tree.Path("marker"); }
    // A connection of the listener to a client, both ends open.
    void Pair(LocalSocket& listener, LocalSocket& client, LocalSocket& peer) const {
        listener = LocalSocket::Listen(Path());
        ASSERT_TRUE(listener.IsOpen());
        client = LocalSocket::Connect(Path(), 1s);
        ASSERT_TRUE(client.IsOpen());
        peer = listener.Accept();
        ASSERT_TRUE(peer.IsOpen());
    }

    qvtest::TempTree m_tree;
};

// The request and its answer as the single instance speaks them, and no more than one line.
TEST_F(LocalSocketTest, ALineGoesEachWay) {
    LocalSocket listener, client, peer;
    Pair(listener, client, peer);
    EXPECT_FALSE(listener.Accept().IsOpen()) << "nobody else waits";
    ASSERT_TRUE(client.Send("activate\n", 1s));
    EXPECT_EQ(peer.ReceiveLine(1s), "activate\n");
    ASSERT_TRUE(peer.Send("done\nmore\n", 1s));
    EXPECT_EQ(client.ReceiveLine(1s), "done\n");

    struct stat st {};
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LocalSocketTest, WhatWaitsIsReadWithoutWaitingAndTheEndIsTold) {
    LocalSocket listener, client, peer;
    Pair(listener, client, peer);
    std::string strReceived;
    EXPECT_TRUE(peer.ReadWaiting(strReceived));
    EXPECT_EQ(strReceived, "");
    ASSERT_TRUE(client.Send("acti", 1s));
    EXPECT_TRUE(peer.ReadWaiting(strReceived));
    EXPECT_EQ(strReceived, "acti");
    ASSERT_TRUE(client.Send("vate\n", 1s));
    client = LocalSocket();
    EXPECT_FALSE(peer.ReadWaiting(strReceived)) << "the client has gone";
    EXPECT_EQ(strReceived, "activate\n");
}

// A silent peer costs the limit, a peer that goes ends the wait with what it sent, and writing
// to one that has gone fails instead of ending the process.
TEST_F(LocalSocketTest, ASilentOrVanishedPeerEndsTheWait) {
    LocalSocket listener, client, peer;
    Pair(listener, client, peer);
    EXPECT_EQ(client.ReceiveLine(50ms), "");
    ASSERT_TRUE(peer.Send("partial", 1s));
    peer = LocalSocket();
    EXPECT_EQ(client.ReceiveLine(10s), "partial");
    EXPECT_FALSE(client.Send(std::string(1 << 20, 'x'), 1s));
}

// Nobody at the path: no file, a file that is no socket, or a socket file a crashed listener
// left. A path that exists is not listened on, and neither is one the address cannot hold.
TEST_F(LocalSocketTest, NobodyListeningMeansNoConnection) {
    EXPECT_FALSE(LocalSocket::Connect(Path(), 1s).IsOpen());
    m_tree.AddFile("file", "text");
    EXPECT_FALSE(LocalSocket::Connect(m_tree.Path("file"), 1s).IsOpen());
    {
        const LocalSocket crashed = LocalSocket::Listen(Path());
        ASSERT_TRUE(crashed.IsOpen());
    }
    EXPECT_FALSE(LocalSocket::Connect(Path(), 1s).IsOpen()) << "a stale socket file";
    EXPECT_FALSE(LocalSocket::Listen(Path()).IsOpen()) << "the file is still there";
    EXPECT_FALSE(LocalSocket::Listen(m_tree.Path(std::string(200, 'n'))).IsOpen());
    EXPECT_FALSE(LocalSocket::Connect(m_tree.Path(std::string(200, 'n')), 1s).IsOpen());
}

}  // namespace
