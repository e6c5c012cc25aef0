/*
 * Finds and starts the desktop's default application for a content type through GIO. An extension
 * becomes a content type, the type an application object, and that object either a program path or
 * a launch. Gio() can answer null when the library is unusable, so the functions test it, or the
 * object that depends on it, before calling through it. Objects and strings that GLib hands over
 * are held in AppInfo and GText, which release them on every return.
 */
#include "platform/XdgAssociation.h"

#include <signal.h>

#include <memory>

#include "platform/GioLibrary.h"

namespace qv::platform {
namespace {

// Made only once Gio() has answered: an application object exists only after that.
struct GObjectDeleter {
    // unique_ptr skips the deleter for null, so an empty AppInfo never reaches Gio() here.
    void operator()(gpointer pObject) const { Gio()->object_unref(pObject); }
};
struct GFreeDeleter {
    void operator()(gpointer pMemory) const { g_free(pMemory); }
};
using AppInfo = std::unique_ptr<GAppInfo, GObjectDeleter>;
using GText = std::unique_ptr<gchar, GFreeDeleter>;

AppInfo DefaultApplication(const std::string& contentType) {
    const QvGioLibrary* pGio = Gio();
    if (contentType.empty() || pGio == nullptr)
        return nullptr;
    // FALSE also accepts applications that take only file paths, not URIs.
    return AppInfo(pGio->app_info_get_default_for_type(contentType.c_str(), FALSE));
}

std::string TextOf(const gchar* szText) {
    return szText != nullptr ? std::string(szText) : std::string();
}

// Runs in the started program before its exec: only calls that are safe after fork.
void ResetSignals(gpointer) {
    // The signal mask and ignored signals survive an exec, so the program would otherwise inherit
    // this process's settings.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    ::sigemptyset(&defaults.sa_mask);
    // SIGKILL and SIGSTOP cannot be changed; their calls fail and are passed over.
    for (int n = 1; n < NSIG; ++n)
        ::sigaction(n, &defaults, nullptr);
}

// Null for an application not backed by a desktop entry. The result takes no reference of its own,
// so pApp's owner must outlive it.
GDesktopAppInfo* AsDesktopApp(const QvGioLibrary& gio, GAppInfo* pApp) {
    auto* pInstance = reinterpret_cast<GTypeInstance*>(pApp);
    return gio.type_check_instance_is_a(pInstance, gio.desktop_app_info_get_type())
               ? reinterpret_cast<GDesktopAppInfo*>(pApp)
               : nullptr;
}

}  // namespace

std::string ContentTypeOfExtension(std::string_view extension) {
    const QvGioLibrary* pGio = Gio();
    if (extension.empty() || pGio == nullptr)
        return {};
    gboolean bUncertain = FALSE;
    // The extension comes with its dot: ".png" is asked about as "file.png". No content is passed,
    // so the name alone decides.
    const GText type(pGio->content_type_guess(("file" + std::string(extension)).c_str(), nullptr, 0,
                                              &bUncertain));
    // A name the database does not know gives a guess, not a type.
    return bUncertain ? std::string() : TextOf(type.get());
}

std::string DefaultProgramOfType(const std::string& contentType) {
    const AppInfo app = DefaultApplication(contentType);
    const gchar* szCommandLine = app ? Gio()->app_info_get_commandline(app.get()) : nullptr;
    gchar** argv = nullptr;
    // GIO's own "executable" stops at the first blank, also inside quotes; the Exec line is
    // read as GIO reads it to start the program.
    if (szCommandLine == nullptr || !g_shell_parse_argv(szCommandLine, nullptr, &argv, nullptr))
        return {};
    // A successful parse yields at least one word, so argv[0] exists. The result is a separate
    // copy, or null when no such program is found, which TextOf turns into an empty string.
    const GText program(g_find_program_in_path(argv[0]));
    g_strfreev(argv);
    return TextOf(program.get());
}

std::string FindAssociatedProgram(std::string_view extension) {
    return DefaultProgramOfType(ContentTypeOfExtension(extension));
}

LaunchReport LaunchDefaultApplication(const std::string& contentType, const std::string& target,
                                      bool bUri) {
    LaunchReport report;
    const AppInfo app = DefaultApplication(contentType);
    if (!app)
        return report;
    const QvGioLibrary& gio = *Gio();
    GDesktopAppInfo* pDesktopApp = AsDesktopApp(gio, app.get());
    if (pDesktopApp == nullptr)
        return report;
    // Text for the report only; the launch below works from the desktop entry and the URI.
    report.strCommandLine = TextOf(gio.app_info_get_commandline(app.get())) + " \"" + target + "\"";
    // Set ahead, so that a return before the launch succeeds reports a failure.
    report.eResult = LaunchResult::Failed;
    // Both branches return memory for g_free. A relative path has no URI and gives null.
    const GText uri(bUri ? g_strdup(target.c_str())
                         : g_filename_to_uri(target.c_str(), nullptr, nullptr));
    if (!uri)
        return report;
    // A one-element list on the stack that borrows uri's text, so there is no list to free.
    GList uris{uri.get(), nullptr, nullptr};
    GError* pError = nullptr;
    // This launch call accepts a setup function for the child, which is how ResetSignals gets to
    // run there.
    const gboolean bStarted = gio.desktop_app_info_launch_uris_as_manager(
        pDesktopApp, &uris, nullptr, G_SPAWN_SEARCH_PATH, &ResetSignals, nullptr, nullptr, nullptr,
        &pError);
    if (pError != nullptr)
        g_error_free(pError);
    if (bStarted)
        report.eResult = LaunchResult::Started;
    return report;
}

}  // namespace qv::platform
