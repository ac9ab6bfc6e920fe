#include <PavoCommon/foundation/LxLock.h>

#include "foundation/NeverDestroyed.h"

#include <atomic>

namespace VexoCommon {

namespace {

// The library-wide lock, built on first use and never destroyed, so that a guard taken from any
// static constructor or destructor finds it.
LxLock& globalLock() {
    static NeverDestroyed<LxLock> lock;
    return lock.get();
}

}  // namespace

LxMutex::LxMutex() : m_lock(&globalLock()) {
    lock();
}

int LxMutex::interlockedIncrement(int& value) {
    return std::atomic_ref<int>(value).fetch_add(1) + 1;
}

int LxMutex::interlockedDecrement(int& value) {
    return std::atomic_ref<int>(value).fetch_sub(1) - 1;
}

}  // namespace VexoCommon
