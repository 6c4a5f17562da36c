#include "platform/linux/Eject.h"
#include "platform/linux/Gio.h"

// Ejecting as the desktop's file managers do: the mount that GIO's volume monitor knows is ejected
// where its drive can be (a stick is then powered off), else unmounted.
namespace platform::host {

namespace {

struct Wait {
    const GioFunctions* gio;
    GMainLoop* loop;
    GAsyncResult* result = nullptr;
};

void Done(GObject*, GAsyncResult* result, gpointer data) {
    auto* wait = static_cast<Wait*>(data);
    // In parentheses: g_object_ref is a macro too.
    wait->result = static_cast<GAsyncResult*>((wait->gio->g_object_ref)(result));
    wait->gio->g_main_loop_quit(wait->loop);
}

EjectOutcome FromError(const GioFunctions& gio, GError* error) {
    EjectOutcome outcome;
    if (error == nullptr) {
        return outcome;
    }
    if (gio.g_error_matches(error, gio.g_io_error_quark(), G_IO_ERROR_BUSY)) {
        outcome.failure = EjectFailure::Busy;
    } else if (gio.g_error_matches(error, gio.g_io_error_quark(), G_IO_ERROR_PERMISSION_DENIED)) {
        outcome.failure = EjectFailure::NotPermitted;
    } else {
        // The system's own monitor spawns umount and hands on its complaint as a plain failure.
        outcome = ClassifyUnmountError(error->message != nullptr ? error->message : "");
    }
    gio.g_error_free(error);
    return outcome;
}

// The mount GIO knows at exactly this folder, not one above it; nullptr when there is none.
GMount* MountAt(const GioFunctions& gio, const std::string& folder) {
    GFile* file = gio.g_file_new_for_path(folder.c_str());
    GMount* mount = gio.g_file_find_enclosing_mount(file, nullptr, nullptr);
    gio.g_object_unref(file);
    if (mount == nullptr) {
        return nullptr;
    }
    GFile* root = gio.g_mount_get_root(mount);
    char* path = root != nullptr ? gio.g_file_get_path(root) : nullptr;
    const bool same = path != nullptr && folder == path;
    gio.g_free(path);
    if (root != nullptr) {
        gio.g_object_unref(root);
    }
    if (!same) {
        gio.g_object_unref(mount);
        return nullptr;
    }
    return mount;
}

EjectOutcome Unmount(const GioFunctions& gio, GMainContext* context, GMount* mount, bool eject) {
    // No dialogs: a question the volume monitor asks (which programs to close) is left unanswered,
    // and the unmount fails as busy.
    GMountOperation* operation = gio.g_mount_operation_new();
    Wait wait{&gio, gio.g_main_loop_new(context, FALSE)};
    if (eject) {
        gio.g_mount_eject_with_operation(mount, G_MOUNT_UNMOUNT_NONE, operation, nullptr, Done, &wait);
    } else {
        gio.g_mount_unmount_with_operation(mount, G_MOUNT_UNMOUNT_NONE, operation, nullptr, Done, &wait);
    }
    gio.g_main_loop_run(wait.loop);
    GError* error = nullptr;
    if (eject) {
        gio.g_mount_eject_with_operation_finish(mount, wait.result, &error);
    } else {
        gio.g_mount_unmount_with_operation_finish(mount, wait.result, &error);
    }
    gio.g_object_unref(wait.result);
    gio.g_main_loop_unref(wait.loop);
    gio.g_object_unref(operation);
    return FromError(gio, error);
}

} // namespace

std::optional<EjectOutcome> UnmountThroughVolumeMonitor(const std::string& mountFolder) {
    const GioFunctions* gio = Gio();
    if (gio == nullptr) {
        return std::nullopt;
    }
    // A context of this thread's own, so that the answers come here whatever loop the window runs.
    GMainContext* context = gio->g_main_context_new();
    gio->g_main_context_push_thread_default(context);
    std::optional<EjectOutcome> outcome;
    if (GMount* mount = MountAt(*gio, mountFolder)) {
        const bool eject = gio->g_mount_can_eject(mount) != FALSE;
        if (eject || gio->g_mount_can_unmount(mount) != FALSE) {
            outcome = Unmount(*gio, context, mount, eject);
        }
        gio->g_object_unref(mount);
    }
    gio->g_main_context_pop_thread_default(context);
    gio->g_main_context_unref(context);
    return outcome;
}

} // namespace platform::host
