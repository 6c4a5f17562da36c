#pragma once

#include <utility>

namespace platform {

// Each platform service is an abstract class with one process-wide instance. The real (Linux)
// instance is made on first use by ServiceDefault<I>::Make(), defined beside the implementation;
// a test installs a fake for its own duration with ScopedService.
template <class I> struct ServiceDefault { static I& Instance(); };

namespace detail {
template <class I> I*& OverrideSlot() {
    static I* slot = nullptr;
    return slot;
}
} // namespace detail

template <class I> I& GetService() {
    I* fake = detail::OverrideSlot<I>();
    return fake ? *fake : ServiceDefault<I>::Instance();
}

/// Installs a replacement service until the guard goes out of scope.
template <class I> class ScopedService {
public:
    explicit ScopedService(I& replacement)
        : m_previous(std::exchange(detail::OverrideSlot<I>(), &replacement)) {}
    ~ScopedService() { detail::OverrideSlot<I>() = m_previous; }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    I* m_previous;
};

} // namespace platform
