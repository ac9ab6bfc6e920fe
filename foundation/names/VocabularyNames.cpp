/*
 * Converts between the text, the enum value and the LxName of MathML and SVG names. Both classes
 * keep only the enum value and leave each lookup to one table per vocabulary, shared by all
 * callers.
 */
#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/SVGName.h>

#include "foundation/names/BuiltinNames.h"

namespace VexoCommon {

MathMLName::MathMLName(LxName name) : m_value(lookup(name.toString())) {}
MathMLNameEnum MathMLName::lookup(const UnicodeString& text) {
    return static_cast<MathMLNameEnum>(mathmlNames().lookup(text));
}
// Hands on the table's reference without a copy, so callers should not keep it past cleanup().
const UnicodeString& MathMLName::getString(MathMLNameEnum value) {
    return mathmlNames().text(value);
}
LxName MathMLName::toLxName(MathMLNameEnum value) {
    return LxName(getString(value));
}
void MathMLName::cleanup() {
    mathmlNames().clear();
}

SVGName::SVGName(LxName name) : m_value(lookup(name.toString())) {}
SVGNameEnum SVGName::lookup(const UnicodeString& text) {
    return static_cast<SVGNameEnum>(svgNames().lookup(text));
}
const UnicodeString& SVGName::getString(SVGNameEnum value) {
    return svgNames().text(value);
}
LxName SVGName::toLxName(SVGNameEnum value) {
    return LxName(getString(value));
}
void SVGName::cleanup() {
    svgNames().clear();
}

}  // namespace VexoCommon
