// LxOrientation: a rotation in quarter turns.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

/// A reference orientation: 0, 90, 180 or 270 degrees.
class PAVO_EXPORT LxOrientation {
public:
    LxOrientation() = default;
    /// The nearest quarter turn (halves away from zero), reduced to 0, 90, 180 or 270.
    LxOrientation(int degrees);
    /// The same from the value's integer value; its unit is not looked at.
    LxOrientation(const LxValue& value);

    operator int() const { return m_degrees; }
    /// 90 or 270.
    bool isPerpendicular() const { return m_degrees % 180 != 0; }
    /// The integer number of degrees.
    operator LxValue() const { return LxValue(m_degrees); }

private:
    int m_degrees = 0;
};

}  // namespace VexoCommon
