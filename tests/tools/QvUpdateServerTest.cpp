/*
 * Runs the reference update server as a process of its own and talks to it over loopback HTTP,
 * with form posts to one port and file downloads from another. Args points a server at the test's
 * own root folder, and IsReady must hold before a request is sent. Command wraps a command and its
 * input document in a form, and Post sends it and parses the JSON reply. The last test instead
 * starts servers that must end by themselves with an exit code.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "jsonstore/QvJsonText.h"
#include "support/TempTree.h"
#include "tools/ToolProcess.h"
#include "tools/UpdateServerProcess.h"

namespace {

using qvtest::UpdateServerProcess;

class QvUpdateServerTest : public ::testing::Test {
protected:
    // The folder must exist before a server starts: a missing root is a wrong command line, as the
    // last test checks.
    void SetUp() override { m_tree.AddFolder("root"); }

    std::vector<std::string> Args(std::vector<std::string> args) {
        args.insert(args.end(), {"--root", m_tree.Path("root")});
        return args;
    }

    // The reply document of a form POST to "appversion".
    static Json::Value Post(const UpdateServerProcess& server,
                            const httplib::MultipartFormDataItems& form) {
        httplib::Client client("127.0.0.1", server.AppPort());
        const httplib::Result result = client.Post("/appversion", form);
        Json::Value reply;
        // On a failed request or another status the reply stays null. Its "msgcode" then reads as
        // "", which matches no expected code, so the caller's comparison fails.
        if (result && result->status == 200)
            qv::ParseJson(result->body, reply);
        return reply;
    }
    static Json::Value Command(const UpdateServerProcess& server, const std::string& strCmd,
                               const std::string& strInput) {
        // The two empty strings are the file name and the content type, so both items are sent as
        // plain form fields.
        return Post(server, {{"cmd", strCmd, "", ""}, {"input", strInput, "", ""}});
    }

    qvtest::TempTree m_tree;
};

TEST_F(QvUpdateServerTest, TheVersionCheckAnswersByTheVersionSent) {
    UpdateServerProcess server(Args({"--latest", "1.2.0.0"}));
    ASSERT_TRUE(server.IsReady());
    struct Case {
        const char* szInput;
        const char* szCode;
    } cases[] = {
        {R"({"appname":"QvTrawlix","appos":"Window","appversion":"1.2.0.0"})", "0000"},
        {R"({"appversion":"1.2"})", "0000"},
        {R"({"appversion":"1.10"})", "0000"},
        {R"({"appversion":"1.1.9.9"})", "0001"},
        {R"({"appversion":"0.9"})", "0001"},
        {R"({"appversion":"1.2.x"})", "0102"},
        {R"({"appversion":1.3})", "0102"},
        {"not json", "0102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szInput);
        const Json::Value reply = Command(server, "appverchk", c.szInput);
        EXPECT_EQ(reply["msgcode"].asString(), c.szCode);
        EXPECT_TRUE(reply["msg"].isString());
    }
}

// Without --file-url the address is the --file value below /var/www/html/, with "%20" left as it
// is. A given --file-url wins over --file, and with neither the reply is 0103.
TEST_F(QvUpdateServerTest, TheFileUrlLiesBelowTheDocumentRoot) {
    const std::string strDoc = R"({"appname":"QvRouter","appos":"Window"})";
    struct Case {
        std::vector<std::string> args;
        const char* szCode;
        const char* szFileUrl;
    } cases[] = {
        {{"--file", "dir/Setup%201.0.exe"}, "0000", "/var/www/html/dir/Setup%201.0.exe"},
        {{"--file", "a", "--file-url", "/srv/Setup.bin"}, "0000", "/srv/Setup.bin"},
        {{}, "0103", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szCode);
        std::vector<std::string> args = {"--latest", "1.0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The file is fixed on the command line, so each row needs a server of its own.
        UpdateServerProcess server(Args(args));
        ASSERT_TRUE(server.IsReady());
        const Json::Value reply = Command(server, "appfileurl", strDoc);
        EXPECT_EQ(reply["msgcode"].asString(), c.szCode);
        // A missing member reads as null and so as "", which is what the row without a file
        // expects.
        EXPECT_EQ(reply["output"]["outblk1"]["fileurl"].asString(), c.szFileUrl);
    }
}

TEST_F(QvUpdateServerTest, OtherRequestsGetAFailureCodeWithAMessage) {
    UpdateServerProcess server(Args({"--latest", "1.0"}));
    ASSERT_TRUE(server.IsReady());
    const Json::Value unknown = Command(server, "appdelete", "{}");
    EXPECT_EQ(unknown["msgcode"].asString(), "0101");
    EXPECT_FALSE(unknown["msg"].asString().empty());
    // A form without "cmd" has a code of its own, apart from the one for an unknown command.
    const Json::Value noCmd = Post(server, {{"input", "{}", "", ""}});
    EXPECT_EQ(noCmd["msgcode"].asString(), "0100");
}

TEST_F(QvUpdateServerTest, TheFileServerServesFilesBelowTheRootAndNothingElse) {
    // The length keeps the zero byte inside the four bytes, so a body cut off there would be
    // noticed.
    m_tree.AddFile("root/Setup.bin", std::string("MZ\0\x01", 4));
    m_tree.AddFile("root/sub/a.txt", "a");
    // Lies beside the root folder, not in it. The link "out" and the ".." paths below all lead to
    // it.
    m_tree.AddFile("secret.txt", "secret");
    m_tree.AddLink("root/in", "Setup.bin");
    m_tree.AddLink("root/out", "../secret.txt");
    UpdateServerProcess server(Args({"--latest", "1.0"}));
    ASSERT_TRUE(server.IsReady());
    httplib::Client client("127.0.0.1", server.FilePort());
    // Sends the paths as written, so that it is the server that has to deal with "%2e%2e" and
    // "%2F".
    client.set_url_encode(false);
    // What counts is where a path ends up: "/sub/../sub/a.txt" stays below the root and is served,
    // and so is a link to a file inside it. Folders are refused, the root included.
    struct Case {
        const char* szPath;
        const char* szBody;  // null: refused
    } cases[] = {
        {"/Setup.bin", "MZ\0\x01"},
        {"/sub/a.txt", "a"},
        {"/sub/../sub/a.txt", "a"},
        {"/in", "MZ\0\x01"},
        {"/out", nullptr},
        {"/../secret.txt", nullptr},
        {"/%2e%2e/secret.txt", nullptr},
        {"/sub/../../secret.txt", nullptr},
        {"/sub%2F..%2F..%2Fsecret.txt", nullptr},
        {"/sub", nullptr},
        {"/", nullptr},
        {"/missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szPath);
        const httplib::Result result = client.Get(c.szPath);
        // A refusal must still be an HTTP reply; a dropped connection fails here, before result is
        // used.
        ASSERT_TRUE(result);
        if (c.szBody != nullptr) {
            EXPECT_EQ(result->status, 200);
            // A plain C string would end at the zero byte, so the length is chosen by the first
            // letter: 4 for the "MZ" body, 1 for "a".
            EXPECT_EQ(result->body, std::string(c.szBody, c.szBody[0] == 'M' ? 4 : 1));
        } else {
            EXPECT_NE(result->status, 200);
            // The status alone would not show a body that gives the text away.
            EXPECT_EQ(result->body.find("secret"), std::string::npos);
        }
    }
}

TEST_F(QvUpdateServerTest, AWrongCommandLineOrATakenPortEndsIt) {
    const std::string strRoot = m_tree.Path("root");
    // 65536 is one above the highest port number. The other rows lack a needed option or give a
    // value or argument the server does not take.
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"--root", strRoot},
        {"--latest", "1.0"},
        {"--root", strRoot, "--latest", "one"},
        {"--root", strRoot, "--latest", "1.0", "--app-port", "65536"},
        {"--root", strRoot, "--latest", "1.0", "--reply-delay", "-1"},
        {"--root", m_tree.Path("missing"), "--latest", "1.0"},
        {"--root", strRoot, "--latest", "1.0", "--bogus"},
        {"--root", strRoot, "--latest", "1.0", "extra"},
    };
    for (const std::vector<std::string>& args : wrong) {
        const qvtest::ToolResult result = qvtest::RunTool(QV_UPDATE_SERVER_PROGRAM, args);
        EXPECT_EQ(result.nExitCode, 2) << result.strErr;
        EXPECT_TRUE(result.strOut.empty());
    }
    UpdateServerProcess first(Args({"--latest", "1.0"}));
    ASSERT_TRUE(first.IsReady());
    // File port 0 leaves the choice to the system, so the port held by first is the only clash.
    // The command line itself is right, hence 1 and not 2.
    const qvtest::ToolResult taken = qvtest::RunTool(
        QV_UPDATE_SERVER_PROGRAM, Args({"--latest", "1.0", "--app-port",
                                        std::to_string(first.AppPort()), "--file-port", "0"}));
    EXPECT_EQ(taken.nExitCode, 1);
    EXPECT_NE(taken.strErr.find(std::to_string(first.AppPort())), std::string::npos);
}

}  // namespace
