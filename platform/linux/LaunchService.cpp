// Launching through GIO, which follows the freedesktop.org MIME-applications rules (mimeapps.list,
// desktop entries) as the desktop's own file manager does, and starts programs without a shell.
#include "platform/Launch.h"
#include "platform/linux/Gio.h"
#include "platform/linux/StartWatch.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using host::Gio;
using host::GioFunctions;

// Only what GIO made is freed, so GIO is loaded by then.
const GioFunctions& Loaded() {
    return *Gio();
}

// These deleters let unique_ptr free what GIO hands over. unique_ptr does not call them for a null
// pointer, so a null answer from GIO needs no care here.
struct GObjectUnref {
    void operator()(gpointer object) const { Loaded().g_object_unref(object); }
};
struct GFree {
    void operator()(gpointer memory) const { Loaded().g_free(memory); }
};
struct GErrorFree {
    void operator()(GError* error) const { Loaded().g_error_free(error); }
};
// Drops the reference on each program as well as the list nodes. A GAppInfo taken from the list
// must not be used after the list is gone.
struct AppListFree {
    void operator()(GList* list) const { Loaded().g_list_free_full(list, Loaded().g_object_unref); }
};
template <class T> using GOwned = std::unique_ptr<T, GObjectUnref>;
using GText = std::unique_ptr<char, GFree>;
using GErrorOwned = std::unique_ptr<GError, GErrorFree>;
using AppList = std::unique_ptr<GList, AppListFree>;

// The content sniffers of the MIME database look at no more than the first few kilobytes.
constexpr size_t kSniffBytes = 4096;
// Given to WatchStart for each process in turn, not shared out over the whole launch.
constexpr std::chrono::milliseconds kStartLimit{2000};

// "/home/a/b.txt" gives "b.txt". Without a slash rfind returns npos, and npos + 1 wraps to 0, so
// the whole string is returned.
std::string BaseName(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// The first bytes of a regular file; nothing for anything else (a FIFO would block the window).
std::string FirstBytes(const std::string& hostPath) {
    // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal from
    // becoming ours. The kind of file is then checked on the open descriptor, so the file checked
    // is the file read.
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string head(kSniffBytes, '\0');
    struct stat info {};
    // Stays -1 when the file is not a regular one, which makes the resize below return an empty
    // string, as a failed read does.
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while ((got = read(fd, head.data(), head.size())) < 0 && errno == EINTR) {
        }
    }
    close(fd);
    head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return head;
}

// A themed icon gives the first of its names, an icon file gives its path, and other kinds give an
// empty string. The caller gets one string for both and must tell a name from a path by itself.
std::string IconOf(const GioFunctions& gio, GAppInfo* app) {
    GIcon* icon = gio.g_app_info_get_icon(app);
    if (gio.IsA(icon, gio.g_themed_icon_get_type())) {
        const gchar* const* names = gio.g_themed_icon_get_names(reinterpret_cast<GThemedIcon*>(icon));
        return names != nullptr && names[0] != nullptr ? names[0] : "";
    }
    if (gio.IsA(icon, gio.g_file_icon_get_type())) {
        // The GFile still belongs to the icon and is not freed here; only the path is a new
        // string. It is null for a file without a local path.
        GText path(gio.g_file_get_path(gio.g_file_icon_get_file(reinterpret_cast<GFileIcon*>(icon))));
        return path ? path.get() : "";
    }
    return {};
}

AppEntry EntryOf(const GioFunctions& gio, GAppInfo* app, bool recommended) {
    const char* id = gio.g_app_info_get_id(app);
    const char* name = gio.g_app_info_get_name(app);
    return AppEntry{id, name != nullptr ? name : id, IconOf(gio, app), recommended};
}

// GIO calls this for each process while the launch call is still running, so `pids` can point to a
// local vector in Launch.
void CollectPid(GDesktopAppInfo*, GPid pid, gpointer pids) {
    static_cast<std::vector<GPid>*>(pids)->push_back(pid);
}

LaunchResult CannotStart(const GioFunctions& gio, GAppInfo* app, const char* detail) {
    std::string reason = std::string("プログラム '") + gio.g_app_info_get_name(app) + "' を起動できません。";
    if (detail != nullptr) {
        reason += std::string("\n") + detail;
    }
    return {LaunchStatus::CannotStart, std::move(reason)};
}

// Starts the program with one file and reports success only when no started process was found to
// have failed. Desktop entries go through the call that reports process ids; other kinds of
// GAppInfo use the plain launch, which gives none.
LaunchResult Launch(const GioFunctions& gio, GAppInfo* app, const std::string& hostPath) {
    GOwned<GFile> file(gio.g_file_new_for_path(hostPath.c_str()));
    GText uri(gio.g_file_get_uri(file.get()));
    // A list of one node on the stack: GIO only reads it, and it must not go to g_list_free. `uri`
    // has to outlive the call.
    GList uris{uri.get(), nullptr, nullptr};
    std::vector<GPid> pids;
    GError* rawError = nullptr;
    bool launched = false;
    if (gio.IsA(app, gio.g_desktop_app_info_get_type())) {
        // As g_app_info_launch does, but the child is left to us to watch until the program runs.
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
        launched = gio.g_desktop_app_info_launch_uris_as_manager(reinterpret_cast<GDesktopAppInfo*>(app),
                                                                 &uris, nullptr, flags, nullptr, nullptr,
                                                                 CollectPid, &pids, &rawError);
    } else {
        GList files{file.get(), nullptr, nullptr};
        launched = gio.g_app_info_launch(app, &files, nullptr, &rawError);
    }
    // Takes over the error before any return, so it is freed on each way out.
    GErrorOwned error(rawError);
    if (!launched) {
        return CannotStart(gio, app, error ? error->message : nullptr);
    }
    bool started = true;
    for (GPid pid : pids) {
        // WatchStart stands left of the && so that it runs for each process, even after an earlier
        // one has failed. The other way round, the remaining children would not be watched.
        started = WatchStart(pid, kStartLimit) != StartOutcome::NeverStarted && started;
    }
    // With no process ids collected the loop does nothing, and the success of the launch call
    // alone decides.
    return started ? LaunchResult{} : CannotStart(gio, app, nullptr);
}

// Why GIO could not be loaded, as the loader said.
std::string GioFailure() {
    std::string why;
    Gio(&why);
    return why;
}

// Without GIO no program can be found or started; the loader's reason goes with the answer.
LaunchResult WithoutGio() {
    return {LaunchStatus::CannotStart, "プログラムを起動できません。\n" + GioFailure()};
}

class GioLaunchService final : public ILaunchService {
public:
    std::string ContentTypeOf(const std::string& hostPath) override {
        const GioFunctions* gio = Gio();
        if (gio == nullptr) {
            return "application/octet-stream";
        }
        const std::string name = BaseName(hostPath);
        gboolean uncertain = FALSE;
        // The name alone is tried first, so the file is opened only when the name does not settle
        // the type.
        GText type(gio->g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
        if (uncertain) {
            const std::string head = FirstBytes(hostPath);
            // An empty, unreadable or special file adds nothing, and the guess from the name
            // stands.
            if (!head.empty()) {
                type.reset(gio->g_content_type_guess(
                    name.c_str(), reinterpret_cast<const guchar*>(head.data()), head.size(), &uncertain));
            }
        }
        return type ? type.get() : "application/octet-stream";
    }

    LaunchResult OpenWithDefault(const std::string& hostPath) override {
        const GioFunctions* gio = Gio();
        if (gio == nullptr) {
            return WithoutGio();
        }
        GOwned<GAppInfo> app(gio->g_app_info_get_default_for_type(ContentTypeOf(hostPath).c_str(), FALSE));
        // Having no default program is a status of its own without a text, so the caller can tell
        // it from a program that failed to start.
        if (!app) {
            return {LaunchStatus::NoApplication, {}};
        }
        return Launch(*gio, app.get(), hostPath);
    }

    std::vector<AppEntry> ApplicationsFor(const std::string& contentType) override {
        const GioFunctions* gio = Gio();
        std::vector<AppEntry> entries;
        if (gio == nullptr) {
            return entries;
        }
        // Recommended programs come first, in the order GIO gives them. They must be in `entries`
        // before the second list is read, because the check for duplicates there looks them up by
        // id.
        AppList recommended(gio->g_app_info_get_recommended_for_type(contentType.c_str()));
        for (GList* item = recommended.get(); item != nullptr; item = item->next) {
            entries.push_back(EntryOf(*gio, static_cast<GAppInfo*>(item->data), true));
        }
        // Each program is kept with its sort key, so the key is made once and not at each
        // comparison.
        std::vector<std::pair<GText, AppEntry>> others;
        AppList all(gio->g_app_info_get_all());
        for (GList* item = all.get(); item != nullptr; item = item->next) {
            auto* app = static_cast<GAppInfo*>(item->data);
            const char* id = gio->g_app_info_get_id(app);
            // A program that takes no file could never open this one.
            const bool takesFiles = gio->g_app_info_supports_files(app) || gio->g_app_info_supports_uris(app);
            if (id == nullptr || !gio->g_app_info_should_show(app) || !takesFiles ||
                std::any_of(entries.begin(), entries.end(), [id](const AppEntry& e) { return e.id == id; })) {
                continue;
            }
            AppEntry entry = EntryOf(*gio, app, false);
            // In the order of the names as the user reads them, whatever their case.
            GText folded(gio->g_utf8_casefold(entry.name.c_str(), -1));
            GText key(gio->g_utf8_collate_key(folded.get(), -1));
            others.emplace_back(std::move(key), std::move(entry));
        }
        // Collation keys are made to be compared byte by byte, so no locale call is needed here.
        // Programs with equal keys come in no fixed order.
        std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
            return std::string_view(a.first.get()) < b.first.get();
        });
        for (auto& other : others) {
            entries.push_back(std::move(other.second));
        }
        return entries;
    }

    LaunchResult OpenWith(const std::string& appId, const std::string& hostPath) override {
        const GioFunctions* gio = Gio();
        if (gio == nullptr) {
            return WithoutGio();
        }
        // The id is that of a desktop entry, as ApplicationsFor hands it out. The program may have
        // been removed since that list was made, and null then becomes ProgramMissing.
        GOwned<GDesktopAppInfo> app(gio->g_desktop_app_info_new(appId.c_str()));
        if (!app) {
            return {LaunchStatus::ProgramMissing, "プログラム '" + appId + "' が見つかりません。"};
        }
        return Launch(*gio, reinterpret_cast<GAppInfo*>(app.get()), hostPath);
    }

    bool SetDefaultFor(const std::string& appId, const std::string& contentType,
                       std::string* error) override {
        const GioFunctions* gio = Gio();
        if (gio == nullptr) {
            *error = "既定のプログラムを設定できません。\n" + GioFailure();
            return false;
        }
        GOwned<GDesktopAppInfo> app(gio->g_desktop_app_info_new(appId.c_str()));
        GError* rawError = nullptr;
        // When the program is not found the call is skipped and rawError stays null, so the
        // message below carries no further reason.
        if (app && gio->g_app_info_set_as_default_for_type(reinterpret_cast<GAppInfo*>(app.get()),
                                                           contentType.c_str(), &rawError)) {
            return true;
        }
        GErrorOwned failure(rawError);
        *error = "既定のプログラムを設定できません。";
        if (failure) {
            *error += std::string("\n") + failure->message;
        }
        return false;
    }
};

} // namespace

// Made on the first call and kept until the program ends; the language makes this first call safe
// from several threads.
template <> ILaunchService& ServiceDefault<ILaunchService>::Instance() {
    static GioLaunchService service;
    return service;
}

} // namespace platform
