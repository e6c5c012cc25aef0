// GLib's GIO, loaded when a default application is first looked up: the window starts without
// it and the libraries it pulls in (GObject, libmount, SELinux, ...). GLib itself is always
// there, under Qt.
#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace qv::platform {

// The functions of GIO and GObject the desktop association calls, named as GLib names them.
struct QvGioLibrary {
    decltype(&::g_object_unref) object_unref = nullptr;
    decltype(&::g_type_check_instance_is_a) type_check_instance_is_a = nullptr;
    decltype(&::g_content_type_guess) content_type_guess = nullptr;
    decltype(&::g_app_info_get_default_for_type) app_info_get_default_for_type = nullptr;
    decltype(&::g_app_info_get_commandline) app_info_get_commandline = nullptr;
    decltype(&::g_desktop_app_info_get_type) desktop_app_info_get_type = nullptr;
    decltype(&::g_desktop_app_info_launch_uris_as_manager) desktop_app_info_launch_uris_as_manager =
        nullptr;
};

// The functions, loaded on the first call from any thread; null when GIO cannot be loaded
// (the reason has gone to standard error, once): no file type has a default application then.
const QvGioLibrary* Gio();

}  // namespace qv::platform
