// Launching through GIO, which follows the freedesktop.org MIME-applications rules (mimeapps.list,
// desktop entries) as the desktop's own file manager does, and starts programs without a shell.
#include "platform/Launch.h"
#include "platform/linux/StartWatch.h"

#include <algorithm>
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFree {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
struct AppListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
template <class T> using GOwned = std::unique_ptr<T, GObjectUnref>;
using GText = std::unique_ptr<char, GFree>;
using GErrorOwned = std::unique_ptr<GError, GErrorFree>;
using AppList = std::unique_ptr<GList, AppListFree>;

// The content sniffers of the MIME database look at no more than the first few kilobytes.
constexpr size_t kSniffBytes = 4096;
constexpr std::chrono::milliseconds kStartLimit{2000};

std::string BaseName(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

// The first bytes of a regular file; nothing for anything else (a FIFO would block the window).
std::string FirstBytes(const std::string& hostPath) {
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return {};
    }
    std::string head(kSniffBytes, '\0');
    struct stat info {};
    ssize_t got = -1;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while ((got = read(fd, head.data(), head.size())) < 0 && errno == EINTR) {
        }
    }
    close(fd);
    head.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return head;
}

std::string IconOf(GAppInfo* app) {
    GIcon* icon = g_app_info_get_icon(app);
    if (icon != nullptr && G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names != nullptr && names[0] != nullptr ? names[0] : "";
    }
    if (icon != nullptr && G_IS_FILE_ICON(icon)) {
        GText path(g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon))));
        return path ? path.get() : "";
    }
    return {};
}

AppEntry EntryOf(GAppInfo* app, bool recommended) {
    const char* name = g_app_info_get_name(app);
    return AppEntry{g_app_info_get_id(app), name != nullptr ? name : g_app_info_get_id(app), IconOf(app),
                    recommended};
}

void CollectPid(GDesktopAppInfo*, GPid pid, gpointer pids) {
    static_cast<std::vector<GPid>*>(pids)->push_back(pid);
}

LaunchResult CannotStart(GAppInfo* app, const char* detail) {
    std::string reason = std::string("プログラム '") + g_app_info_get_name(app) + "' を起動できません。";
    if (detail != nullptr) {
        reason += std::string("\n") + detail;
    }
    return {LaunchStatus::CannotStart, std::move(reason)};
}

LaunchResult Launch(GAppInfo* app, const std::string& hostPath) {
    GOwned<GFile> file(g_file_new_for_path(hostPath.c_str()));
    GText uri(g_file_get_uri(file.get()));
    GList uris{uri.get(), nullptr, nullptr};
    std::vector<GPid> pids;
    GError* rawError = nullptr;
    bool launched = false;
    if (G_IS_DESKTOP_APP_INFO(app)) {
        // As g_app_info_launch does, but the child is left to us to watch until the program runs.
        const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
        launched = g_desktop_app_info_launch_uris_as_manager(G_DESKTOP_APP_INFO(app), &uris, nullptr, flags,
                                                             nullptr, nullptr, CollectPid, &pids, &rawError);
    } else {
        GList files{file.get(), nullptr, nullptr};
        launched = g_app_info_launch(app, &files, nullptr, &rawError);
    }
    GErrorOwned error(rawError);
    if (!launched) {
        return CannotStart(app, error ? error->message : nullptr);
    }
    bool started = true;
    for (GPid pid : pids) {
        started = WatchStart(pid, kStartLimit) != StartOutcome::NeverStarted && started;
    }
    return started ? LaunchResult{} : CannotStart(app, nullptr);
}

class GioLaunchService final : public ILaunchService {
public:
    std::string ContentTypeOf(const std::string& hostPath) override {
        const std::string name = BaseName(hostPath);
        gboolean uncertain = FALSE;
        GText type(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
        if (uncertain) {
            const std::string head = FirstBytes(hostPath);
            if (!head.empty()) {
                type.reset(g_content_type_guess(name.c_str(), reinterpret_cast<const guchar*>(head.data()),
                                                head.size(), &uncertain));
            }
        }
        return type ? type.get() : "application/octet-stream";
    }

    LaunchResult OpenWithDefault(const std::string& hostPath) override {
        GOwned<GAppInfo> app(g_app_info_get_default_for_type(ContentTypeOf(hostPath).c_str(), FALSE));
        if (!app) {
            return {LaunchStatus::NoApplication, {}};
        }
        return Launch(app.get(), hostPath);
    }

    std::vector<AppEntry> ApplicationsFor(const std::string& contentType) override {
        std::vector<AppEntry> entries;
        AppList recommended(g_app_info_get_recommended_for_type(contentType.c_str()));
        for (GList* item = recommended.get(); item != nullptr; item = item->next) {
            entries.push_back(EntryOf(G_APP_INFO(item->data), true));
        }
        std::vector<std::pair<GText, AppEntry>> others;
        AppList all(g_app_info_get_all());
        for (GList* item = all.get(); item != nullptr; item = item->next) {
            GAppInfo* app = G_APP_INFO(item->data);
            const char* id = g_app_info_get_id(app);
            // A program that takes no file could never open this one.
            const bool takesFiles = g_app_info_supports_files(app) || g_app_info_supports_uris(app);
            if (id == nullptr || !g_app_info_should_show(app) || !takesFiles ||
                std::any_of(entries.begin(), entries.end(), [id](const AppEntry& e) { return e.id == id; })) {
                continue;
            }
            AppEntry entry = EntryOf(app, false);
            // In the order of the names as the user reads them, whatever their case.
            GText folded(g_utf8_casefold(entry.name.c_str(), -1));
            GText key(g_utf8_collate_key(folded.get(), -1));
            others.emplace_back(std::move(key), std::move(entry));
        }
        std::sort(others.begin(), others.end(), [](const auto& a, const auto& b) {
            return std::string_view(a.first.get()) < b.first.get();
        });
        for (auto& other : others) {
            entries.push_back(std::move(other.second));
        }
        return entries;
    }

    LaunchResult OpenWith(const std::string& appId, const std::string& hostPath) override {
        GOwned<GDesktopAppInfo> app(g_desktop_app_info_new(appId.c_str()));
        if (!app) {
            return {LaunchStatus::ProgramMissing, "プログラム '" + appId + "' が見つかりません。"};
        }
        return Launch(G_APP_INFO(app.get()), hostPath);
    }

    bool SetDefaultFor(const std::string& appId, const std::string& contentType,
                       std::string* error) override {
        GOwned<GDesktopAppInfo> app(g_desktop_app_info_new(appId.c_str()));
        GError* rawError = nullptr;
        if (app &&
            g_app_info_set_as_default_for_type(G_APP_INFO(app.get()), contentType.c_str(), &rawError)) {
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

template <> ILaunchService& ServiceDefault<ILaunchService>::Instance() {
    static GioLaunchService service;
    return service;
}

} // namespace platform
