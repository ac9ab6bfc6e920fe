// LxOrientation: angles brought to the nearest quarter turn.
#include <PavoCommon/values/LxOrientation.h>

#include <cstdint>

namespace VexoCommon {

LxOrientation::LxOrientation(int degrees) {
    // Widened, so that the half turn added to the largest angles cannot overflow.
    std::int64_t rounded = degrees >= 0 ? std::int64_t{degrees} + 45 : std::int64_t{degrees} - 45;
    m_degrees = static_cast<int>((rounded / 90) & 3) * 90;
}

LxOrientation::LxOrientation(const LxValue& value) : LxOrientation(value.getIntegerValue()) {}

}  // namespace VexoCommon
