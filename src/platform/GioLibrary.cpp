/*
 * Keeps one table of GIO functions that is filled at run time instead of at link time. Gio hands
 * the library name, the text for a failure and BindAll to LoadLibraryOnce, and callers get the
 * table or null.
 */
#include "platform/GioLibrary.h"

#include <string>

#include "platform/SharedLibrary.h"

namespace qv::platform {

namespace {

constexpr const char* kGioLibrary = "libgio-2.0.so.0";

// GObject's functions are found through GIO, which depends on it.
bool BindAll(void* pLibrary, QvGioLibrary& gio, std::string& error) {
    // The chain stops at the first function that cannot be bound and leaves its error; the result
    // is true only when every pointer is set, so a caller need not test them one by one.
    return BindLibraryFunction(pLibrary, "g_object_unref", gio.object_unref, error) &&
           BindLibraryFunction(pLibrary, "g_type_check_instance_is_a", gio.type_check_instance_is_a,
                               error) &&
           BindLibraryFunction(pLibrary, "g_content_type_guess", gio.content_type_guess, error) &&
           BindLibraryFunction(pLibrary, "g_app_info_get_default_for_type",
                               gio.app_info_get_default_for_type, error) &&
           BindLibraryFunction(pLibrary, "g_app_info_get_commandline", gio.app_info_get_commandline,
                               error) &&
           BindLibraryFunction(pLibrary, "g_desktop_app_info_get_type",
                               gio.desktop_app_info_get_type, error) &&
           BindLibraryFunction(pLibrary, "g_desktop_app_info_launch_uris_as_manager",
                               gio.desktop_app_info_launch_uris_as_manager, error);
}

}  // namespace

const QvGioLibrary* Gio() {
    return LoadLibraryOnce<QvGioLibrary>(kGioLibrary, "no default application can be found",
                                         &BindAll);
}

}  // namespace qv::platform
