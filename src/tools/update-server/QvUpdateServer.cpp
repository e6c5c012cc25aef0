/*
 * Runs two HTTP servers, one that answers version questions in JSON and one that hands out files
 * below a root folder. The calls go in the order Bind, Start, Stop: Bind takes both ports, Start
 * gives each server a thread and waits until both serve, and Stop ends and joins them. The command
 * handler goes through AppServerReply, which needs only its arguments and the options, not a
 * running server. The file handler leaves the choice of file to ResolveServedFile.
 */
#include "tools/update-server/QvUpdateServer.h"

#include <json/json.h>

#include <chrono>

#include "jsonstore/QvJsonText.h"
#include "tools/common/QvToolFiles.h"
#include "tools/update-server/QvServedFile.h"
#include "update/QvVersionCompare.h"

namespace qv::tools {
namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

std::string Reply(const char* szCode, const std::string& strMsg) {
    Json::Value reply(Json::objectValue);
    reply["msgcode"] = szCode;
    reply["msg"] = strMsg;
    return WriteCompactJson(reply);
}

std::string VersionCheckReply(const std::string& strInput, const std::string& strLatest) {
    Json::Value input;
    const bool bParsed = ParseJson(strInput, input);
    // isObject must be asked first, because jsoncpp's get throws on an array or a plain value. A
    // missing field gives a null value, which the string test below refuses.
    const Json::Value version =
        bParsed && input.isObject() ? input.get("appversion", Json::Value()) : Json::Value();
    if (!version.isString() || !qv::IsVersionText(version.asString()))
        return Reply("0102", "The input is not a version document.");
    if (qv::CompareVersions(version.asString(), strLatest) >= 0)
        return Reply("0000", "This is the latest version.");
    return Reply("0001", "Version " + strLatest + " is available.");
}

std::string FileUrlReply(const QvUpdateServerOptions& options) {
    if (!options.bHasFileUrl && !options.bHasFile)
        return Reply("0103", "No setup file is published.");
    Json::Value reply(Json::objectValue);
    reply["msgcode"] = "0000";
    reply["msg"] = "";
    // A given URL wins over a file name when both are set. The nested objects come into being as
    // they are indexed.
    reply["output"]["outblk1"]["fileurl"] =
        options.bHasFileUrl ? options.strFileUrl : "/var/www/html/" + options.strFile;
    return WriteCompactJson(reply);
}

void Prepare(httplib::Server& server) {
    // Address reuse only: with SO_REUSEPORT, as cpp-httplib sets by default, a second server
    // would share a port in use instead of failing to bind it.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // One request per connection: every work item of a client keeps its own connection, and
    // idle kept-alive connections would tie up the server's threads.
    server.set_keep_alive_max_count(1);
}

}  // namespace

std::string AppServerReply(const std::string& strCmd, const std::string& strInput,
                           const QvUpdateServerOptions& options) {
    if (strCmd == "appverchk")
        return VersionCheckReply(strInput, options.strLatest);
    if (strCmd == "appfileurl")
        return FileUrlReply(options);
    return Reply("0101", "Unknown command \"" + strCmd + "\".");
}

// The handlers capture this, so the object must stay at its address as long as the servers can
// answer.
QvUpdateServer::QvUpdateServer(const QvUpdateServerOptions& options) : m_options(options) {
    Prepare(m_app);
    Prepare(m_file);
    m_app.Post("/appversion", [this](const httplib::Request& request, httplib::Response& response) {
        AnswerApp(request, response);
    });
    m_file.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
        ServeFile(request, response);
    });
}

QvUpdateServer::~QvUpdateServer() {
    // Destroying a std::thread that is still joinable ends the program, so the threads are joined
    // here even if nobody called Stop.
    Stop();
}

bool QvUpdateServer::Bind(std::string& error) {
    const auto bind = [this, &error](httplib::Server& server, int nPort, int& nBound) {
        // Port 0 asks the system for a free port, and nBound then receives the one chosen. Both
        // ways of binding are brought to one form, with -1 for failure.
        nBound = nPort == 0 ? server.bind_to_any_port(m_options.strListen)
                            : (server.bind_to_port(m_options.strListen, nPort) ? nPort : -1);
        if (nBound <= 0) {
            error = "cannot listen on " + m_options.strListen + " port " + std::to_string(nPort);
            return false;
        }
        return true;
    };
    // The file port is not tried when the first one fails, so error names the port that failed.
    return bind(m_app, m_options.nAppPort, m_nAppPort) &&
           bind(m_file, m_options.nFilePort, m_nFilePort);
}

bool QvUpdateServer::Start() {
    const auto listen = [this](httplib::Server& server) {
        server.listen_after_bind();
        // Counted when listening is over, for whatever reason; Start reads it to notice a server
        // that gave up before both were serving.
        m_nEnded.fetch_add(1);
    };
    m_appThread = std::thread(listen, std::ref(m_app));
    m_fileThread = std::thread(listen, std::ref(m_file));
    // A stop before a listener runs would not reach it, and it would then serve for ever: the
    // ports are told only once both serve. cpp-httplib tells nobody when that is.
    while (!IsServing()) {
        // Without this test the loop would wait for ever for a listener that has ended. The other
        // may still be running, and Stop ends it.
        if (m_nEnded.load() > 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool QvUpdateServer::IsServing() const {
    return m_app.is_running() && m_file.is_running();
}

void QvUpdateServer::Stop() {
    // Both are told to stop before either is joined. The joinable tests let Stop run without a
    // Start, or a second time from the destructor.
    m_app.stop();
    m_file.stop();
    if (m_appThread.joinable())
        m_appThread.join();
    if (m_fileThread.joinable())
        m_fileThread.join();
}

void QvUpdateServer::AnswerApp(const httplib::Request& request, httplib::Response& response) const {
    if (m_options.nReplyDelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_options.nReplyDelayMs));
    std::string strReply;
    // cpp-httplib keeps the parts of a multipart form as files, so a URL-encoded body counts as
    // having no "cmd".
    if (!request.has_file("cmd")) {
        strReply = Reply("0100", "The request has no \"cmd\" field.");
    } else {
        // A missing input is passed on as empty text, since appfileurl does not need one.
        const std::string strInput =
            request.has_file("input") ? request.get_file_value("input").content : std::string();
        strReply = AppServerReply(request.get_file_value("cmd").content, strInput, m_options);
    }
    // The status is left alone, so refusals also travel as HTTP 200 and the client must read
    // msgcode.
    response.set_content(strReply, kJsonType);
}

void QvUpdateServer::ServeFile(const httplib::Request& request, httplib::Response& response) const {
    std::string strPath;
    std::string bytes;
    // A path outside the root, a missing file and an unreadable one get the same 404, so the
    // answer does not tell which it was.
    if (!ResolveServedFile(m_options.strRoot, request.path, strPath) ||
        !ReadWholeFile(strPath, bytes)) {
        response.status = 404;
        response.set_content("The file is not on this server.\n", "text/plain");
        return;
    }
    response.set_content(bytes, "application/octet-stream");
}

}  // namespace qv::tools
