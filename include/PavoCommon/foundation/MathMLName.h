// MathMLName: the closed MathML vocabulary as an enumeration.
#pragma once

#include <PavoCommon/foundation/LxName.h>

namespace VexoCommon {

/// A name of the MathML vocabulary; 0 for no name and for every text outside it.
enum MathMLNameEnum : std::int32_t {
    MATHML_EMPTY = 0,
#define LX_MATHML_NAME(constant, text) MATHML_##constant,
#include <PavoCommon/foundation/MathMLNames.def>
#undef LX_MATHML_NAME
    MATHML_NAME_COUNT,  ///< 509: the table's entries, the empty one included
};

/// A MathML name, copied and compared as its enumeration value. Lookups by text take no lock.
class PAVO_EXPORT MathMLName {
public:
    MathMLName() = default;
    MathMLName(MathMLNameEnum value) : m_value(value) {}
    /// The value of the name's text, or 0 (also after cleanup()).
    MathMLName(LxName name);
    /// The value of the value's text form, or 0.
    MathMLName(const LxValue& value);

    bool isEmpty() const { return m_value == MATHML_EMPTY; }
    operator MathMLNameEnum() const { return m_value; }
    bool operator==(const MathMLName& other) const { return m_value == other.m_value; }
    bool operator!=(const MathMLName& other) const { return m_value != other.m_value; }
    bool operator==(MathMLNameEnum value) const { return m_value == value; }
    bool operator!=(MathMLNameEnum value) const { return m_value != value; }

    /// Interns the text of the value; the empty name for 0 and for values outside the table. A text
    /// outside the built-in vocabulary becomes a run-time name, valid only while the shared name
    /// table is held (see LxName).
    operator LxName() const { return toLxName(m_value); }
    static LxName toLxName(MathMLNameEnum value);

    /// Forgets every text: afterwards each maps to 0. Called by VexoCommon::cleanup().
    static void cleanup();

private:
    // The value of text, or 0; the text of a value, empty outside the table.
    static MathMLNameEnum lookup(const UnicodeString& text);
    static const UnicodeString& getString(MathMLNameEnum value);
    MathMLNameEnum m_value = MATHML_EMPTY;
};

}  // namespace VexoCommon
