#include "platform/linux/Gio.h"

#include <dlfcn.h>

namespace platform::host {

namespace {

// The name the runtime package gives GIO's library; its own GLib and GObject come with it.
constexpr const char* kGioLibrary = "libgio-2.0.so.0";

std::string LastLoaderError() {
    const char* error = dlerror();
    return error != nullptr ? error : "unknown error";
}

} // namespace

std::unique_ptr<GioFunctions> LoadGio(const char* library, std::string* why) {
    // Never closed: the functions are used to the program's end, as a linked library's would be.
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        *why = LastLoaderError();
        return nullptr;
    }
    auto functions = std::make_unique<GioFunctions>();
    // The handle's own scope includes the libraries it needs, so GLib's and GObject's functions are
    // found through it as well.
#define KOLVA_GIO_LOOK_UP(name)                                                                              \
    functions->name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                             \
    if (functions->name == nullptr) {                                                                        \
        *why = std::string(library) + ": no " #name;                                                         \
        return nullptr;                                                                                      \
    }
    KOLVA_GIO_FUNCTIONS(KOLVA_GIO_LOOK_UP)
#undef KOLVA_GIO_LOOK_UP
    return functions;
}

const GioFunctions* Gio(std::string* why) {
    static std::string failure;
    static const std::unique_ptr<GioFunctions> functions = LoadGio(kGioLibrary, &failure);
    if (!functions && why != nullptr) {
        *why = failure;
    }
    return functions.get();
}

} // namespace platform::host
