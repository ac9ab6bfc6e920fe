// LxValue: construction, ownership of the payload, predicates, typed access and compound items.
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include "values/Units.h"

namespace VexoCommon {

// Constant-initialised: usable by every static initialiser, whatever the order.
const LxValue LxValue::NULL_VALUE;
// The shared null result for named values, the counterpart of the constant above.
const LxNamedValue LxNamedValue::NULL_VALUE;

LxValueString::~LxValueString() = default;

// The text is copied into a heap block that this value owns; m_payload holds its address, and
// releasePayload() deletes it.
LxValue::LxValue(const UnicodeString& text, LxValueUnitType unit)
    : m_payload(reinterpret_cast<std::uintptr_t>(new LxValueString(text))),
      m_bits(bitfield(VALUE_STRING, unit)) {}

// A length is kept as a plain real in points, whatever unit it was built from.
LxValue::LxValue(LxLength length) noexcept
    : m_payload(fromFloat(static_cast<float>(length))), m_bits(bitfield(VALUE_REAL, UNIT_PT)) {}

// Takes a reference of its own, which releasePayload() gives back; the caller's reference is
// untouched. A null pointer leaves the members at their defaults.
LxValue::LxValue(LxRCObject* object) noexcept {
    if (!object) return;
    object->addRef();
    m_payload = reinterpret_cast<std::uintptr_t>(object);
    m_bits = bitfield(VALUE_RCOBJECT, UNIT_NONE);
}

LxValue::LxValue(LxNamedValueMap* map) noexcept {
    if (!map) return;
    map->addRef();
    m_payload = reinterpret_cast<std::uintptr_t>(map);
    m_bits = bitfield(VALUE_COMPOUND, UNIT_NONE);
}

LxValue& LxValue::assignOwned(const LxValue& other) {
    if (this == &other) return *this;
    // The new payload is taken before the old one goes: other may live inside the old payload.
    std::uintptr_t payload = duplicatePayload(other);
    // Read before the release for the same reason as the payload: other may be gone afterwards.
    std::uint32_t bits = other.m_bits;
    if (ownsPayload()) releasePayload();
    m_payload = payload;
    m_bits = bits;
    return *this;
}

// Gives a payload that the caller must store or release. A string is copied into a new block, even
// when other only borrows its text, so the low address bit is clear in the copy. Objects and maps
// are shared by reference count: an item set through one copy of a compound shows in the others.
std::uintptr_t LxValue::duplicatePayload(const LxValue& other) {
    if (!other.ownsPayload()) return other.m_payload;
    switch (other.getValueType()) {
        case VALUE_STRING: return reinterpret_cast<std::uintptr_t>(new LxValueString(*other.stringPayload()));
        case VALUE_RCOBJECT: other.objectPayload()->addRef(); break;
        default: other.mapPayload()->addRef(); break;
    }
    return other.m_payload;
}

// Call only while ownsPayload() holds. m_bits still names the old type afterwards, so a caller
// that goes on using the value must set both fields.
void LxValue::releasePayload() noexcept {
    switch (getValueType()) {
        case VALUE_STRING:
            // Borrowed text belongs to someone else, so there is nothing to delete.
            if (!(m_payload & BORROWED_TEXT)) delete reinterpret_cast<LxValueString*>(m_payload);
            break;
        case VALUE_RCOBJECT: objectPayload()->release(); break;
        default: mapPayload()->release(); break;
    }
    m_payload = 0;
}

LxNamedValueMap* LxValue::mapPayload() const {
    return reinterpret_cast<LxNamedValueMap*>(m_payload);
}

// A compound is never empty here, even one without items; nor is a number, zero included.
bool LxValue::isEmpty() const {
    switch (getValueType()) {
        case VALUE_NULL: return true;
        case VALUE_NAME: return nameId() == NAME_EMPTY;
        case VALUE_STRING: return stringPayload()->isEmpty();
        default: return false;
    }
}

bool LxValue::isAbsoluteLength() const {
    return isNumeric() && isAbsoluteLengthUnit(getUnitType());
}
bool LxValue::isRelativeLength() const {
    return isNumeric() && unitInfo(getUnitType()).kind == UnitKind::RELATIVE_LENGTH;
}
bool LxValue::isAngle() const {
    return isNumeric() && unitInfo(getUnitType()).kind == UnitKind::ANGLE;
}

// A value that is not a name is looked up by its text form, so numbers go through toString() too.
LxName LxValue::toLxName() const {
    if (isName()) return LxName(nameId());
    return LxName(LxNameTable::getSharedNameEnum(toString()));
}

// Unlike toString(), this gives empty text for numbers, objects and compounds.
UnicodeString LxValue::getStringValue() const {
    if (isName()) return LxNameTable::getSharedNameString(nameId());
    if (isString()) return *stringPayload();
    return LxEmptyString::EMPTY_VALUE;
}

// The pointer comes without an added reference; it is good only while something still holds the
// object.
LxRCObject* LxValue::getRCObject() const {
    if (getValueType() == VALUE_RCOBJECT) return objectPayload();
    if (getValueType() == VALUE_COMPOUND) return mapPayload();
    return nullptr;
}

LxNamedValueMap* LxValue::getNamedValueMap() const {
    return getValueType() == VALUE_COMPOUND ? mapPayload() : nullptr;
}

// A non-null value survives as the unnamed item: 12pt becomes a map whose NAME_EMPTY item is 12pt.
// It is copied into the map before its payload is released.
void LxValue::makeCompound() {
    if (isCompound()) return;
    LxPtr<LxNamedValueMap> map(new LxNamedValueMap);
    if (!isNull()) map->setNamedItem(NAME_EMPTY, *this);
    if (ownsPayload()) releasePayload();
    // detach() hands the map's reference to this value, so no addRef() is needed.
    m_payload = reinterpret_cast<std::uintptr_t>(map.detach());
    m_bits = bitfield(VALUE_COMPOUND, UNIT_NONE, nameField());
}

// A plain value acts as its own unnamed item, which matches what makeCompound() does with it.
LxValue LxValue::getNamedItem(LxName name) const {
    if (isCompound()) return mapPayload()->getNamedItem(name);
    if (name.isEmpty()) return *this;
    return NULL_VALUE;
}

void LxValue::setNamedItem(LxName name, const LxValue& value) {
    // The copy comes first: value may be this very value, which makeCompound() changes.
    LxNamedValue item(value, name);
    makeCompound();
    // A map that this value alone holds is in no other map, so that no item can lead back to it.
    mapPayload()->store(std::move(item), mapPayload()->getRefCount() > 1);
}

void LxValue::setNamedItem(const LxNamedValue& item) {
    LxNamedValue copy(item);
    makeCompound();
    mapPayload()->store(std::move(copy), mapPayload()->getRefCount() > 1);
}

// A plain value stays as it is, even for the empty name.
void LxValue::removeNamedItem(LxName name) {
    if (isCompound()) mapPayload()->removeNamedItem(name);
}

}  // namespace VexoCommon
