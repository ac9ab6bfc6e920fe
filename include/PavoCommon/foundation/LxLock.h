// LxLock, a lock that its holder may take again, and LxMutex, the scoped guard that takes it.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <mutex>

namespace VexoCommon {

/// A mutual-exclusion lock that the thread holding it may take again; other threads wait. It is
/// taken and released only through LxMutex. Locks are never copied: assignment leaves both as
/// they are.
class PAVO_EXPORT LxLock {
public:
    LxLock() = default;
    LxLock(const LxLock&) = delete;
    LxLock& operator=(const LxLock&) { return *this; }
    ~LxLock() = default;

private:
    friend class LxMutex;
    std::recursive_mutex m_mutex;
};

/// Holds a lock from its construction to the end of its block, on every way out, a thrown error
/// included. Built without an argument it takes the library-wide lock; built on a null pointer it
/// does nothing. The lock must outlive the guard.
class PAVO_EXPORT LxMutex {
public:
    /// Takes lock, waiting while another thread holds it; returns once this thread holds it.
    explicit LxMutex(LxLock& lock) : m_lock(&lock) { this->lock(); }
    /// The same; a null lock is not taken.
    explicit LxMutex(LxLock* lock) : m_lock(lock) { this->lock(); }
    /// Takes the library-wide lock.
    LxMutex();
    /// Releases the lock that the constructor took.
    ~LxMutex() { unlock(); }
    LxMutex(const LxMutex&) = delete;
    LxMutex& operator=(const LxMutex&) = delete;

    /// Atomic increment of value; returns the new value.
    static int interlockedIncrement(int& value);
    /// Atomic decrement of value; returns the new value.
    static int interlockedDecrement(int& value);

private:
    void lock() {
        if (m_lock) m_lock->m_mutex.lock();
    }
    void unlock() {
        if (m_lock) m_lock->m_mutex.unlock();
    }
    LxLock* m_lock;
};

}  // namespace VexoCommon
