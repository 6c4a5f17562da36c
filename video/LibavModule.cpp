#include "video/LibavModule.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <vector>

namespace video::libav {
namespace {

std::atomic<bool> g_quiet{false};
std::atomic<const Module*> g_loaded{nullptr};

// This program's own path, or empty when it cannot be read.
std::string ProgramPath() {
    char program[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    return length > 0 && static_cast<size_t>(length) < sizeof program
               ? std::string(program, static_cast<size_t>(length))
               : std::string();
}

// Where the module may be: beside an installed program first, then, for a program that lies in the
// build tree itself, where this build made it. Never a folder from the environment or the current one,
// and never the build tree for an installed program (whoever can write there then could run code here).
std::vector<std::string> Places() {
    std::vector<std::string> places;
    const std::string program = ProgramPath();
    const std::string installed = KOLVA_LIBAV_INSTALLED;
    if (!installed.empty() && installed.front() == '/') {
        places.push_back(installed);
    } else if (!program.empty()) {
        places.push_back(program.substr(0, program.rfind('/')) + "/../" + installed);
    }
    const std::string buildTree = std::string(KOLVA_BUILD_DIR) + "/";
    if (program.compare(0, buildTree.size(), buildTree) == 0) {
        places.push_back(KOLVA_LIBAV_BUILT);
    }
    return places;
}

struct Loaded {
    const Module* module = nullptr;
    std::string failure;
};

Loaded LoadModule() {
    Loaded loaded;
    for (const std::string& place : Places()) {
        if (access(place.c_str(), F_OK) != 0) {
            loaded.failure = place + ": " + std::strerror(errno);
            continue;
        }
        // Never closed: the functions are used to the program's end, as a linked library's would be.
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            loaded.failure = error != nullptr ? error : place;
            return loaded; // a module that is there but does not load is not passed over for another
        }
        const auto entry = reinterpret_cast<Entry>(dlsym(handle, kEntryName));
        const Module* module = entry != nullptr ? entry() : nullptr;
        if (module == nullptr || module->version != kModuleVersion) {
            loaded.failure = place + ": 版が合いません";
            return loaded;
        }
        loaded.module = module;
        loaded.failure.clear();
        return loaded;
    }
    return loaded;
}

bool Disabled() {
    const char* disabled = std::getenv("KOLVA_LIBAV_DISABLED");
    return disabled != nullptr && disabled[0] != '\0' && std::strcmp(disabled, "0") != 0;
}

} // namespace

const Module* Load(std::string& why) {
    constexpr const char* kCannot = "動画ライブラリを読み込めません: ";
    if (Disabled()) {
        why = std::string(kCannot) + "KOLVA_LIBAV_DISABLED が設定されています";
        return nullptr;
    }
    static const Loaded loaded = LoadModule();
    if (loaded.module == nullptr) {
        why = kCannot + loaded.failure;
        return nullptr;
    }
    if (g_loaded.exchange(loaded.module) == nullptr && g_quiet) {
        loaded.module->quiet();
    }
    return loaded.module;
}

} // namespace video::libav

namespace video {

void QuietLibraryMessages() {
    // Remembered until the module is loaded: loading it only to quieten it would cost every start.
    libav::g_quiet = true;
    if (const libav::Module* module = libav::g_loaded.load()) {
        module->quiet();
    }
}

} // namespace video
