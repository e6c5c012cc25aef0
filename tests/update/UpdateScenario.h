// One run of the update chain against the reference server: a served root, a program home
// whose "temp" receives the installer, the publisher's keys and a recording front end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/CQvDirMng.h"
#include "http/QvHttpClient.h"
#include "platform/ArgDumpReader.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "tools/UpdateServerProcess.h"
#include "update/QvUpdateChain.h"
#include "update/QvUpdateSignature.h"
#include "update/RecordingUpdateDelegate.h"

namespace qvtest {

class UpdateScenario {
public:
    UpdateScenario() {
        m_env.ClearProxies();
        // The elevation program records the one argument it is started with.
        m_env.Set("QV_ARGDUMP_OUT", reader.Path());
        qv::MakeKeyPair(m_publicKey, m_secretKey);
        tree.AddFolder("root");
        tree.AddFolder("home");
        settings.strServerHost = QvString(u"127.0.0.1");
        settings.strPublisherKey = QvString(PublicKeyText().c_str(), -1);
        settings.strElevationProgram = QvString(QV_ARGDUMP_HELPER, -1);
    }
    UpdateScenario(const UpdateScenario&) = delete;
    UpdateScenario& operator=(const UpdateScenario&) = delete;
    ~UpdateScenario() {
        // The client first: it waits for the requests it runs, whose callbacks use the chain.
        m_pClient.reset();
        m_pChain.reset();
    }

    std::string PublicKeyText() const {
        return qv::EncodeKey(m_publicKey.data(), m_publicKey.size());
    }
    std::string Sign(const std::string& content) const {
        return qv::SignContent(content, m_secretKey);
    }
    // A file below the served root.
    void Publish(const std::string& relative, const std::string& bytes) {
        tree.AddFile("root/" + relative, bytes);
    }

    // Starts the reference server on free ports with --root and args; the settings follow.
    bool Serve(std::vector<std::string> args) {
        args.insert(args.end(), {"--root", tree.Path("root")});
        m_pServer = std::make_unique<UpdateServerProcess>(args);
        settings.nAppPort = m_pServer->AppPort();
        settings.nFilePort = m_pServer->FilePort();
        return m_pServer->IsReady();
    }

    // Registers the sessions on a client of its own and makes the chain, once.
    QvUpdateChain& Chain() {
        if (!m_pChain) {
            m_pClient = std::make_unique<QvHttpClient>();
            QvUpdateChain::AddSessions(*m_pClient, settings);
            m_pChain = std::make_unique<QvUpdateChain>(*m_pClient, m_dirs, settings);
            m_pChain->SetDelegate(&delegate);
        }
        return *m_pChain;
    }

    // Clicks nClicks times and waits until every reply has come and been handled.
    void Click(int nClicks = 1) {
        for (int i = 0; i < nClicks; ++i)
            Chain().OnCheckLastVersion();
        ASSERT_TRUE(Chain().WaitUntilIdle(std::chrono::seconds(60)));
    }

    // Every entry of the program's home, relative to it.
    std::vector<std::string> HomeEntries() const {
        std::vector<std::string> entries;
        for (const std::string& entry : tree.List()) {
            if (entry.compare(0, 5, "home/") == 0 && entry != "home/")
                entries.push_back(entry.substr(5));
        }
        return entries;
    }
    std::string TempPath(const std::string& name) const { return tree.Path("home/temp/" + name); }

    TempTree tree;
    ArgDumpReader reader{tree.Path("args.fifo")};
    QvUpdateSettings settings;
    RecordingUpdateDelegate delegate;

private:
    ScopedEnv m_env;
    qv::QvPublicKey m_publicKey{};
    qv::QvSecretKey m_secretKey{};
    CQvDirMng m_dirs{QvString(u"/qvtrawlix-test/qvtrawlix"),
                     QvString(tree.Path("home").c_str(), -1)};
    std::unique_ptr<UpdateServerProcess> m_pServer;
    std::unique_ptr<QvHttpClient> m_pClient;
    std::unique_ptr<QvUpdateChain> m_pChain;
};

}  // namespace qvtest
