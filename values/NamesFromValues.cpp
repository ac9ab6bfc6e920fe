// The foundation's names made from values: LxName, MathMLName and SVGName from an LxValue.
#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/SVGName.h>
#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

LxName::LxName(const LxValue& value) : m_id(value.toLxName()) {}

MathMLName::MathMLName(const LxValue& value) : m_value(lookup(value.toString())) {}

SVGName::SVGName(const LxValue& value) : m_value(lookup(value.toString())) {}

}  // namespace VexoCommon
