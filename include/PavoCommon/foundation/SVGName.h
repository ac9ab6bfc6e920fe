// SVGName: the closed SVG vocabulary as an enumeration.
#pragma once

#include <PavoCommon/foundation/LxName.h>

namespace VexoCommon {

/// A name of the SVG vocabulary; 0 for no name and for every text outside it.
enum SVGNameEnum : std::int32_t {
    SVG_EMPTY = 0,
#define LX_SVG_NAME(constant, text) SVG_##constant,
#include <PavoCommon/foundation/SVGNames.def>
#undef LX_SVG_NAME
    SVG_NAME_COUNT,  ///< 139: the table's entries, the empty one included
};

/// An SVG name, copied and compared as its enumeration value. Lookups by text take no lock.
class PAVO_EXPORT SVGName {
public:
    SVGName() = default;
    SVGName(SVGNameEnum value) : m_value(value) {}
    /// The value of the name's text, or 0 (also after cleanup()).
    SVGName(LxName name);
    /// The value of the value's text form, or 0.
    SVGName(const LxValue& value);

    bool isEmpty() const { return m_value == SVG_EMPTY; }
    operator SVGNameEnum() const { return m_value; }
    bool operator==(const SVGName& other) const { return m_value == other.m_value; }
    bool operator!=(const SVGName& other) const { return m_value != other.m_value; }
    bool operator==(SVGNameEnum value) const { return m_value == value; }
    bool operator!=(SVGNameEnum value) const { return m_value != value; }

    /// Interns the text of the value; the empty name for 0 and for values outside the table. A text
    /// outside the built-in vocabulary becomes a run-time name, valid only while the shared name
    /// table is held (see LxName).
    operator LxName() const { return toLxName(m_value); }
    static LxName toLxName(SVGNameEnum value);

    /// Forgets every text: afterwards each maps to 0. Called by VexoCommon::cleanup().
    static void cleanup();

private:
    // The value of text, or 0; the text of a value, empty outside the table.
    static SVGNameEnum lookup(const UnicodeString& text);
    static const UnicodeString& getString(SVGNameEnum value);
    SVGNameEnum m_value = SVG_EMPTY;
};

}  // namespace VexoCommon
