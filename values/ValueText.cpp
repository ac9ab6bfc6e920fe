// LxValue as text: the text forms of every type, and the unit texts.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include "values/Units.h"

namespace VexoCommon {

UnicodeString LxValue::getUnitString(LxValueUnitType unit) {
    std::u16string_view text = unitInfo(unit).text;
    return UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

UnicodeString LxValue::toQuotedString(LxUtil::QuoteMode mode) const {
    if (getUnitType() == UNIT_LITERAL) return LxUtil::quoteString(toString(), mode);
    return toString();
}

UnicodeString LxValue::toString() const {
    UnicodeString text;
    switch (getValueType()) {
        case VALUE_STRING: return *stringPayload();
        case VALUE_NAME: return LxNameTable::getSharedNameString(nameId());
        case VALUE_INTEGER:
            if (getUnitType() == UNIT_COLOR) return getColorValue().toString(false);
            if (getUnitType() == UNIT_CHARACTER) return UnicodeString(static_cast<UChar32>(intPayload()));
            text = LxUtil::toString(intPayload());
            return text.append(getUnitString(getUnitType()));
        case VALUE_REAL:
            text = LxUtil::toString(double{floatPayload()});
            return text.append(getUnitString(getUnitType()));
        case VALUE_RCOBJECT:
            if (!m_payload) return text;
            return text.append(u"##").append(objectPayload()->getTypeName());
        case VALUE_COMPOUND:
            if (!m_payload) return text;
            if (getUnitType() == UNIT_COLOR) return getColorValue().toString(false);
            break;
        default: return text;
    }
    text.append(u'{');
    bool first = true;
    for (LxNamedValueMapIterator items(mapPayload()); items.hasNext();) {
        const LxNamedValue& item = items.next();
        if (item.isNull()) continue;
        if (!first) text.append(u"; ");
        first = false;
        if (item.getName().isEmpty())
            text.append(u'.');
        else
            text.append(LxNameTable::getSharedNameString(item.getName()));
        text.append(u": ").append(item.toString());
    }
    return text.append(u'}');
}

}  // namespace VexoCommon
