// A process-wide object built on first use and never destroyed.
#pragma once

#include <new>
#include <utility>

namespace VexoCommon {

/// Holds a T that is built by the constructor and never destroyed. As a function-local static it is
/// built on first use and registers no destructor, so a host's own static destructors and exit
/// handlers still find it, whatever order the process tears down in. What it holds stays reachable
/// until the process ends.
template <class T>
class NeverDestroyed {
public:
    template <class... Args>
    explicit NeverDestroyed(Args&&... args) {
        new (m_storage) T(std::forward<Args>(args)...);
    }
    NeverDestroyed(const NeverDestroyed&) = delete;
    NeverDestroyed& operator=(const NeverDestroyed&) = delete;

    T& get() { return *std::launder(reinterpret_cast<T*>(m_storage)); }

private:
    alignas(T) unsigned char m_storage[sizeof(T)];
};

}  // namespace VexoCommon
