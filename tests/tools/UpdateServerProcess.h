// The reference update server of the build, started on free ports for one test.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/ToolProcess.h"

namespace qvtest {

class UpdateServerProcess {
public:
    // Starts qvtrawlix-update-server with both ports 0 followed by args, and reads the ports
    // from its first line.
    explicit UpdateServerProcess(const std::vector<std::string>& args)
        : m_process(QV_UPDATE_SERVER_PROGRAM, WithFreePorts(args)) {
        std::string strLine;
        if (m_process.ReadLine(strLine, std::chrono::seconds(20)))
            std::sscanf(strLine.c_str(), "app %d file %d", &m_nAppPort, &m_nFilePort);
    }

    bool IsReady() const { return m_nAppPort > 0 && m_nFilePort > 0; }
    int AppPort() const { return m_nAppPort; }
    int FilePort() const { return m_nFilePort; }
    std::string FileBaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_nFilePort); }

private:
    static std::vector<std::string> WithFreePorts(const std::vector<std::string>& args) {
        std::vector<std::string> all{"--app-port", "0", "--file-port", "0"};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    ToolProcess m_process;
    int m_nAppPort = 0;
    int m_nFilePort = 0;
};

}  // namespace qvtest
