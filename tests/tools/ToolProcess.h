// A program of the build run as a child with pipes on its standard streams, for tests.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qvtest {

// Exit status, standard output and standard error of a finished child.
struct ToolResult {
    int nExitCode = -1;  // -1: killed, or did not end within the limit
    std::string strOut;
    std::string strErr;
};

class ToolProcess {
public:
    // Starts program with args (without the program name) and this process's environment,
    // never through a shell.
    ToolProcess(const std::string& strProgram, const std::vector<std::string>& args);
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;
    // A child still running gets SIGTERM and is reaped.
    ~ToolProcess();

    bool IsStarted() const { return m_nPid > 0; }

    // The next line of standard output without its line feed; false at its end or after
    // the limit.
    bool ReadLine(std::string& strLine, std::chrono::milliseconds limit);

    void WriteInput(const std::string& strText);
    void CloseInput();

    // Reads both outputs to their end and reaps the child; after the limit it is killed.
    ToolResult Finish(std::chrono::milliseconds limit);

    // SIGTERM, then Finish.
    ToolResult Stop(std::chrono::milliseconds limit);

private:
    static void CloseFd(int& fd);

    int m_nPid = -1;
    int m_nIn = -1;
    int m_nOut = -1;
    int m_nErr = -1;
    std::string m_strOut;  // read from m_nOut but not yet handed out
    std::string m_strErr;
};

// Runs the program to its end with the given standard input.
ToolResult RunTool(const std::string& strProgram, const std::vector<std::string>& args,
                   const std::string& strInput = "",
                   std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace qvtest
