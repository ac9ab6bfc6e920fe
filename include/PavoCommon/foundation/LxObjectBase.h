// Object identity (LxObjectBase), reference counting (LxRCObject) and the intrusive pointer LxPtr.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <atomic>
#include <utility>

/// Declares a class's identity inside its body: its fixed type id, the name that getTypeName() gives,
/// and an isA() that accepts the id and everything that Base accepts.
#define LX_DECLARE_TYPE(Base, typeId, typeName)     \
public:                                             \
    static constexpr unsigned int TYPE_ID = typeId; \
    static unsigned int getStaticTypeID() {         \
        return TYPE_ID;                             \
    }                                               \
    unsigned int getTypeID() const override {       \
        return TYPE_ID;                             \
    }                                               \
    bool isA(unsigned int id) const override {      \
        return id == TYPE_ID || Base::isA(id);      \
    }                                               \
    UnicodeString getTypeName() const override {    \
        return UnicodeString(typeName);             \
    }

namespace VexoCommon {

/// Root of the library's shared classes: each tells its class by a fixed 32-bit type id, and isA()
/// accepts the ids of the class and of every base. The library uses no compiler type information
/// for its own classes.
class PAVO_EXPORT LxObjectBase {
public:
    static constexpr unsigned int TYPE_ID = 0xA4EBD8C4;
    static unsigned int getStaticTypeID() { return TYPE_ID; }

    LxObjectBase() = default;
    /// Copying keeps each object's own class: nothing is copied.
    LxObjectBase(const LxObjectBase&) {}
    LxObjectBase& operator=(const LxObjectBase&) { return *this; }
    virtual ~LxObjectBase();

    /// The fixed id of the object's class, the same as its static getStaticTypeID().
    virtual unsigned int getTypeID() const = 0;
    /// True for the class's own id and the ids of its bases; false for 0 and every other value.
    /// The library's one test of an object's class.
    virtual bool isA(unsigned int typeId) const;
    /// The class's name ("LxElement", "AttrNS"), as a new string.
    virtual UnicodeString getTypeName() const = 0;
};

/// Base of shared heap objects. The count starts at 0, so the first LxPtr that takes a new object
/// holds its only reference; release() deletes the object when the count falls to 0 or below.
/// Plain pointers (a node's parent, siblings and document) add nothing and keep nothing alive.
/// Counting is atomic, so holders on different threads may copy and drop references to one object;
/// the object's own data is not locked. Objects are made by their classes and factories and
/// destroyed only through release().
class PAVO_EXPORT LxRCObject : public LxObjectBase {
public:
    static constexpr unsigned int TYPE_ID = 0x90AF0240;
    static unsigned int getStaticTypeID() { return TYPE_ID; }
    bool isA(unsigned int id) const override { return id == TYPE_ID || LxObjectBase::isA(id); }

    /// Adds a reference; returns the new count.
    int addRef() const { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }
    /// Drops a reference and deletes the object at 0 or below; returns the new count, after which
    /// a result of 0 or below means the object is gone.
    int release() const;
    /// Drops a reference without ever deleting, for a holder that hands the object over.
    int removeRef() const { return m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    /// The current count, which other threads may change at any moment.
    int getRefCount() const { return m_refCount.load(std::memory_order_relaxed); }

    /// Kept for hosts that call them; they do nothing.
    static void DebugPrintInstanceCount(const char* label);
    static void DebugPrintInstanceId(const char* label, int id);

protected:
    LxRCObject() = default;
    /// A copy is a new object with no holders.
    LxRCObject(const LxRCObject& other) : LxObjectBase(other) {}
    LxRCObject& operator=(const LxRCObject&) { return *this; }
    ~LxRCObject() override;

    /// Non-atomic decrement for a thread that owns the object alone; never deletes.
    int decrementRefCount();
    /// Sets the count to 0; for a thread that owns the object alone.
    void clearRefCount();

private:
    mutable std::atomic<int> m_refCount{0};
};

/// Holds one reference of an LxRCObject (or of nothing). Copies add a reference, destruction and
/// reassignment release one (deleting the object with its last reference), moves hand the
/// reference over without touching the count. Factories return an LxPtr that holds the only
/// reference. One LxPtr is not to be changed by two threads at once.
template <class T>
class LxPtr {
public:
    LxPtr() = default;
    LxPtr(std::nullptr_t) {}
    LxPtr(T* object) : m_object(object) {
        if (m_object) m_object->addRef();
    }
    LxPtr(const LxPtr& other) : LxPtr(other.m_object) {}
    LxPtr(LxPtr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    template <class U>
    LxPtr(const LxPtr<U>& other) : LxPtr(other.get()) {}
    template <class U>
    LxPtr(LxPtr<U>&& other) noexcept : m_object(other.detach()) {}
    ~LxPtr() {
        if (m_object) m_object->release();
    }

    /// Adds the new reference before releasing the old, so assigning an object that only the old
    /// one keeps alive is safe.
    LxPtr& operator=(T* object) {
        if (object == m_object) return *this;
        if (object) object->addRef();
        T* old = std::exchange(m_object, object);
        if (old) old->release();
        return *this;
    }
    LxPtr& operator=(const LxPtr& other) {
        if (this != &other) *this = other.m_object;
        return *this;
    }
    LxPtr& operator=(LxPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    /// The held object, or null; valid while some holder keeps it.
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    operator T*() const { return m_object; }

    /// Gives up the held reference without releasing it; the caller now owns that reference.
    T* detach() { return std::exchange(m_object, nullptr); }

private:
    T* m_object = nullptr;
};

}  // namespace VexoCommon
