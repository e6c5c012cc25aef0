// The reference application server and file server of the self-update, on cpp-httplib.
#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

#include "tools/update-server/QvUpdateServerOptions.h"

namespace qv::tools {

// The application server's reply document to a form POST of "appversion".
std::string AppServerReply(const std::string& strCmd, const std::string& strInput,
                           const QvUpdateServerOptions& options);

class QvUpdateServer {
public:
    // options.strRoot is in canonical form.
    explicit QvUpdateServer(const QvUpdateServerOptions& options);
    QvUpdateServer(const QvUpdateServer&) = delete;
    QvUpdateServer& operator=(const QvUpdateServer&) = delete;
    virtual ~QvUpdateServer();

    // Binds both ports; false with the reason when one cannot be bound.
    bool Bind(std::string& error);
    int AppPort() const { return m_nAppPort; }
    int FilePort() const { return m_nFilePort; }

    // Serves on threads of their own until Stop; returns once both serve, so that a Stop
    // from then on ends both. False when a listener ended at once.
    bool Start();
    bool IsServing() const;
    void Stop();

private:
    void AnswerApp(const httplib::Request& request, httplib::Response& response) const;
    void ServeFile(const httplib::Request& request, httplib::Response& response) const;

    const QvUpdateServerOptions m_options;
    httplib::Server m_app;
    httplib::Server m_file;
    int m_nAppPort = 0;
    int m_nFilePort = 0;
    std::thread m_appThread;
    std::thread m_fileThread;
    std::atomic<int> m_nEnded{0};
};

}  // namespace qv::tools
