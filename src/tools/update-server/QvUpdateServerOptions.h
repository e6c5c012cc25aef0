// The command line of qvtrawlix-update-server.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cmdline/QvOptionTable.h"

namespace qv::tools {

struct QvUpdateServerOptions {
    int nAppPort = 7530;
    int nFilePort = 8080;
    std::string strListen = "127.0.0.1";
    std::string strRoot;
    std::string strLatest;
    // The installer's path below the root; the file URL is "/var/www/html/" + this.
    std::string strFile;
    bool bHasFile = false;
    // Answered as the file URL as it is, in place of the one made from strFile.
    std::string strFileUrl;
    bool bHasFileUrl = false;
    long nReplyDelayMs = 0;
    bool bHelp = false;
};

// Reads the arguments (without the program name); --root and --latest are required unless
// --help is given. On failure error says what is wrong.
bool ParseUpdateServerArguments(const std::vector<std::string>& args,
                                QvUpdateServerOptions& options, std::string& error);

// The table the reader and the help are made from.
std::span<const cmdline::QvOption<QvUpdateServerOptions>> UpdateServerOptionTable();

std::string UpdateServerUsageText();

}  // namespace qv::tools
