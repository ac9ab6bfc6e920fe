/*
 * Implements the type test and the reference count of shared objects; release() deletes at zero,
 * while decrementRefCount() and clearRefCount() only change the number.
 */
#include <PavoCommon/foundation/LxObjectBase.h>

namespace VexoCommon {

LxObjectBase::~LxObjectBase() = default;

bool LxObjectBase::isA(unsigned int typeId) const {
    return typeId == TYPE_ID;
}

LxRCObject::~LxRCObject() = default;

int LxRCObject::release() const {
    const int count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The result comes from the local count, since the members are gone after the delete.
    if (count <= 0) delete this;
    return count;
}

int LxRCObject::decrementRefCount() {
    const int count = m_refCount.load(std::memory_order_relaxed) - 1;
    m_refCount.store(count, std::memory_order_relaxed);
    return count;
}

void LxRCObject::clearRefCount() {
    m_refCount.store(0, std::memory_order_relaxed);
}

void LxRCObject::DebugPrintInstanceCount(const char*) {}

void LxRCObject::DebugPrintInstanceId(const char*, int) {}

}  // namespace VexoCommon
