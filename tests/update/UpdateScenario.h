// One run of the update chain against the reference server: a served root, a program home
// whose "temp" receives the installer, the publisher's keys, a recording front end, and an
// elevation program of the test's choice in front of the real installer helper.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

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

// An installer that records, when it runs, its own bytes and path; with bytes after its end
// that no shell reads.
inline std::string RecordingInstaller(const std::string& strTag = "installed") {
    return "#!/bin/sh\ncat \"$0\" > \"$QV_INSTALLER_OUT\"\nprintf '%s' \"$0\" > "
           "\"$QV_INSTALLER_OUT.path\"\n# " +
           strTag + "\nexit 0\n" + std::string(1, '\0') + "\x01\xFF";
}

// A whole HTTP reply of the application server carrying strBody.
inline std::string JsonReply(const std::string& strBody) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n"
           "Content-Length: " +
           std::to_string(strBody.size()) + "\r\nConnection: close\r\n\r\n" + strBody;
}

class UpdateScenario {
public:
    UpdateScenario() {
        m_env.ClearProxies();
        // The stand-in elevation program records how it is started, unless a test chooses
        // another; the helper finds the publisher key in the home's config copy.
        m_env.Set("QV_ARGDUMP_OUT", reader.Path());
        m_env.Set("QV_INSTALLER_OUT", tree.Path("installer.out"));
        m_env.Set("QVTRAWLIX_HOME", tree.Path("home"));
        qv::MakeKeyPair(m_publicKey, m_secretKey);
        tree.AddFolder("root");
        tree.AddFile("home/config/env.json", "{\"publisherkey\": \"" + PublicKeyText() + "\"}\n");
        settings.strServerHost = QvString(u"127.0.0.1");
        settings.strPublisherKey = QvString(PublicKeyText().c_str(), -1);
        settings.strElevationProgram = QvString(QV_ARGDUMP_HELPER, -1);
#if QV_SELF_UPDATE
        settings.strInstallHelper = QvString(QV_INSTALL_PROGRAM, -1);
#endif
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
    // Signed as the publisher signs: this product, a version, the name it is published as.
    std::string Sign(const std::string& content, const std::string& strVersion = "1.0.0.2",
                     const std::string& strName = "Setup.bin") const {
        return qv::SignContent(content, {"QvTrawlix", strVersion, strName}, m_secretKey);
    }
    // A file below the served root.
    void Publish(const std::string& relative, const std::string& bytes) {
        tree.AddFile("root/" + relative, bytes);
    }

    // An elevation program that runs its arguments after the shell lines, as pkexec runs the
    // helper once the password is given.
    void ElevateThrough(const std::string& strLines = "") {
        tree.AddFile("elevate", "#!/bin/sh\n" + strLines + "exec \"$@\"\n");
        ::chmod(tree.Path("elevate").c_str(), 0755);
        settings.strElevationProgram = QvString(tree.Path("elevate").c_str(), -1);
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
        Wait();
    }
    void Wait() {
        ASSERT_TRUE(Chain().WaitUntilIdle(std::chrono::seconds(60)));
    }

    // Every entry of the program's "temp", relative to the home.
    std::vector<std::string> TempEntries() const {
        std::vector<std::string> entries;
        for (const std::string& entry : tree.List()) {
            if (entry.compare(0, 10, "home/temp/") == 0)
                entries.push_back(entry.substr(5));
        }
        return entries;
    }
    std::string TempPath(const std::string& name) const {
        return tree.Path("home/temp/" + name);
    }
    // What the installer recorded when it ran; empty when it did not.
    std::string InstallerRan() const {
        return tree.Exists("installer.out") ? tree.Read("installer.out") : std::string();
    }
    std::string InstallerPath() const {
        return tree.Exists("installer.out.path") ? tree.Read("installer.out.path") : std::string();
    }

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
