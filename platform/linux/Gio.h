#pragma once

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <memory>
#include <string>

namespace platform::host {

// Every GLib, GObject and GIO function the trash, launching and ejecting call.
#define KOLVA_GIO_FUNCTIONS(X)                                                                               \
    X(g_free)                                                                                                \
    X(g_list_free_full)                                                                                      \
    X(g_utf8_casefold)                                                                                       \
    X(g_utf8_collate_key)                                                                                    \
    X(g_error_free)                                                                                          \
    X(g_error_matches)                                                                                       \
    X(g_object_unref)                                                                                        \
    X(g_type_check_instance_is_a)                                                                            \
    X(g_io_error_quark)                                                                                      \
    X(g_file_new_for_path)                                                                                   \
    X(g_file_trash)                                                                                          \
    X(g_file_get_path)                                                                                       \
    X(g_file_get_uri)                                                                                        \
    X(g_themed_icon_get_type)                                                                                \
    X(g_themed_icon_get_names)                                                                               \
    X(g_file_icon_get_type)                                                                                  \
    X(g_file_icon_get_file)                                                                                  \
    X(g_content_type_guess)                                                                                  \
    X(g_app_info_get_id)                                                                                     \
    X(g_app_info_get_name)                                                                                   \
    X(g_app_info_get_icon)                                                                                   \
    X(g_app_info_launch)                                                                                     \
    X(g_app_info_supports_files)                                                                             \
    X(g_app_info_supports_uris)                                                                              \
    X(g_app_info_should_show)                                                                                \
    X(g_app_info_get_all)                                                                                    \
    X(g_app_info_get_default_for_type)                                                                       \
    X(g_app_info_get_recommended_for_type)                                                                   \
    X(g_app_info_set_as_default_for_type)                                                                    \
    X(g_desktop_app_info_get_type)                                                                           \
    X(g_desktop_app_info_new)                                                                                \
    X(g_desktop_app_info_launch_uris_as_manager)                                                             \
    X(g_object_ref)                                                                                          \
    X(g_main_context_new)                                                                                    \
    X(g_main_context_unref)                                                                                  \
    X(g_main_context_push_thread_default)                                                                    \
    X(g_main_context_pop_thread_default)                                                                     \
    X(g_main_loop_new)                                                                                       \
    X(g_main_loop_run)                                                                                       \
    X(g_main_loop_quit)                                                                                      \
    X(g_main_loop_unref)                                                                                     \
    X(g_file_find_enclosing_mount)                                                                           \
    X(g_mount_get_root)                                                                                      \
    X(g_mount_can_eject)                                                                                     \
    X(g_mount_can_unmount)                                                                                   \
    X(g_mount_eject_with_operation)                                                                          \
    X(g_mount_eject_with_operation_finish)                                                                   \
    X(g_mount_unmount_with_operation)                                                                        \
    X(g_mount_unmount_with_operation_finish)                                                                 \
    X(g_mount_operation_new)

/// GIO's functions, called through pointers because GIO is loaded on first use, not linked: linked,
/// it and the libraries it needs (GObject, libmount, SELinux ...) would be loaded before every start,
/// for a trash and a launch that most starts never use.
struct GioFunctions {
#define KOLVA_GIO_POINTER(name) decltype(&::name) name = nullptr;
    KOLVA_GIO_FUNCTIONS(KOLVA_GIO_POINTER)
#undef KOLVA_GIO_POINTER

    /// Whether `object` is an instance of `type` or of a type derived from it, as G_TYPE_CHECK_INSTANCE_TYPE.
    bool IsA(gpointer object, GType type) const {
        return object != nullptr && g_type_check_instance_is_a(static_cast<GTypeInstance*>(object), type);
    }
};

/// The GIO library of the system, loaded on the first call; nullptr when it cannot be, and then `why`
/// gets the reason. Later calls give the same answer.
const GioFunctions* Gio(std::string* why = nullptr);

/// Loads GIO's functions from `library` (a name as dlopen takes it); nullptr, with the reason in `why`,
/// when the library cannot be loaded or lacks one of them.
std::unique_ptr<GioFunctions> LoadGio(const char* library, std::string* why);

} // namespace platform::host
