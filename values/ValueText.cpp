// LxValue as text: the text forms of every type, and the unit texts.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxValue.h>

#include "values/Units.h"

#include <vector>

namespace VexoCommon {

// Turns a value into text, choosing the form by type and, for numbers and compounds, by unit as
// well. toString() does the work: numbers get the text of their unit from the unit table, and
// compounds are printed as nested braces. toQuotedString() builds on it and adds quotes for
// literals only. Nothing here changes the value.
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
            // The integer is a code point: 65 gives "A", not its digits.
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
    // Compounds nest to any depth: each one inside is opened here and walked on a stack of its
    // own, not printed by a call of this function.
    struct Level {
        // One compound still being printed: where its walk stands, and whether a separator is due
        // before the next item.
        LxNamedValueMapIterator items;
        bool first;
    };
    std::vector<Level> open{{LxNamedValueMapIterator(mapPayload()), true}};
    text.append(u'{');
    while (!open.empty()) {
        Level& level = open.back();
        if (!level.items.hasNext()) {
            text.append(u'}');
            open.pop_back();
            continue;
        }
        const LxNamedValue& item = level.items.next();
        // Skipped before the separator is written, so a null item leaves no stray "; ".
        if (item.isNull()) continue;
        if (!level.first) text.append(u"; ");
        level.first = false;
        if (item.getName().isEmpty())
            text.append(u'.');
        else
            text.append(LxNameTable::getSharedNameString(item.getName()));
        text.append(u": ");
        // Color compounds take the other branch, where toString() returns the color's text before
        // it reaches this loop; so that call goes no deeper.
        if (const LxNamedValueMap* nested = item.getNamedValueMap();
            nested && item.getUnitType() != UNIT_COLOR) {
            text.append(u'{');
            // push_back may move the vector's elements, so level must not be used after it;
            // level.first is therefore set earlier.
            open.push_back({LxNamedValueMapIterator(nested), true});
        } else {
            text.append(item.toString());
        }
    }
    return text;
}

}  // namespace VexoCommon
