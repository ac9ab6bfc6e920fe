#include <PavoCommon/foundation/LxLock.h>

#include "foundation/LibraryLocks.h"

#include <atomic>

namespace VexoCommon {

// Each lock is built on first use, so that a guard taken from any static constructor finds it, and
// at the latest while the library loads (below), so that it is destroyed only when the library
// unloads: after the exit-time code of every host that registered it once the library was loaded.
LxLock& libraryLock() {
    static LxLock lock;
    return lock;
}

LxLock& nameTableLock() {
    static LxLock lock;
    return lock;
}

namespace {

const struct LocksBuiltAtLoad {
    LocksBuiltAtLoad() {
        libraryLock();
        nameTableLock();
    }
} s_locksBuiltAtLoad;

}  // namespace

LxMutex::LxMutex() : m_lock(&libraryLock()) {
    lock();
}

int LxMutex::interlockedIncrement(int& value) {
    return std::atomic_ref<int>(value).fetch_add(1) + 1;
}

int LxMutex::interlockedDecrement(int& value) {
    return std::atomic_ref<int>(value).fetch_sub(1) - 1;
}

}  // namespace VexoCommon
