#include "tools/update-server/QvUpdateServerOptions.h"

#include <array>

#include "tools/common/QvToolOptions.h"
#include "tools/update-server/QvVersionCompare.h"

namespace qv::tools {
namespace {

using Options = QvUpdateServerOptions;

bool SetPort(int& nPort, const std::string& strValue, const char* szWhat, std::string& error) {
    long nNumber = 0;
    if (!ParseToolNumber(strValue, 0, 65535, szWhat, nNumber, error))
        return false;
    nPort = static_cast<int>(nNumber);
    return true;
}

const std::array<QvToolOption<Options>, 9> kOptions{{
    {"--app-port", true,
     [](Options& o, const std::string& v, std::string& e) {
         return SetPort(o.nAppPort, v, "--app-port", e);
     }},
    {"--file-port", true,
     [](Options& o, const std::string& v, std::string& e) {
         return SetPort(o.nFilePort, v, "--file-port", e);
     }},
    {"--listen", true,
     [](Options& o, const std::string& v, std::string&) {
         o.strListen = v;
         return true;
     }},
    {"--root", true,
     [](Options& o, const std::string& v, std::string&) {
         o.strRoot = v;
         return true;
     }},
    {"--latest", true,
     [](Options& o, const std::string& v, std::string& e) {
         if (!IsVersionText(v)) {
             e = "--latest must be numbers joined by dots, such as 1.0.0.2, not \"" + v + "\"";
             return false;
         }
         o.strLatest = v;
         return true;
     }},
    {"--file", true,
     [](Options& o, const std::string& v, std::string&) {
         o.strFile = v;
         o.bHasFile = true;
         return true;
     }},
    {"--file-url", true,
     [](Options& o, const std::string& v, std::string&) {
         o.strFileUrl = v;
         o.bHasFileUrl = true;
         return true;
     }},
    {"--reply-delay", true,
     [](Options& o, const std::string& v, std::string& e) {
         return ParseToolNumber(v, 0, 600000, "--reply-delay", o.nReplyDelayMs, e);
     }},
    {"--help", false,
     [](Options& o, const std::string&, std::string&) {
         o.bHelp = true;
         return true;
     }},
}};

}  // namespace

bool ParseUpdateServerArguments(const std::vector<std::string>& args, Options& options,
                                std::string& error) {
    std::vector<std::string> positional;
    if (!ParseToolOptions<Options>(args, kOptions, options, positional, error))
        return false;
    if (options.bHelp)
        return true;
    if (!positional.empty()) {
        error = "unexpected argument " + positional.front();
        return false;
    }
    if (options.strRoot.empty() || options.strLatest.empty()) {
        error = "--root and --latest are required";
        return false;
    }
    return true;
}

std::string UpdateServerUsageText() {
    return "usage: qvtrawlix-update-server --root DIR --latest VERSION [--file PATH]\n"
           "                               [--app-port N] [--file-port M] [--listen ADDRESS]\n"
           "                               [--file-url URL] [--reply-delay MS]\n"
           "\n"
           "The application server and the file server of the version check and self-update,\n"
           "for trying the whole chain on one machine.\n"
           "\n"
           "  --app-port N      the application server's port (7530); 0 picks a free one\n"
           "  --file-port M     the file server's port (8080); 0 picks a free one\n"
           "  --listen ADDRESS  the address both listen on (127.0.0.1)\n"
           "  --root DIR        the file server serves the files below DIR, nothing else\n"
           "  --latest VERSION  the newest version: \"appverchk\" answers \"0000\" to a version\n"
           "                    that is not older, \"0001\" to an older one\n"
           "  --file PATH       \"appfileurl\" answers \"/var/www/html/\" followed by PATH, the\n"
           "                    installer's path below DIR as it goes into the URL\n"
           "  --file-url URL    \"appfileurl\" answers URL as it is (overrides --file)\n"
           "  --reply-delay MS  every application-server reply waits MS milliseconds\n"
           "  --help            this text\n"
           "\n"
           "The first line on standard output is \"app PORT file PORT\" with the ports in use.\n"
           "The servers run until SIGINT or SIGTERM. Exit status: 0 stopped, 1 a port could\n"
           "not be bound, 2 wrong command line.\n";
}

}  // namespace qv::tools
