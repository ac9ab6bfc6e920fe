// Fixed-width numbers read from bytes of a file in either byte order.
#pragma once

#include <cstdint>

namespace VexoCommon::containers {

// Assembled byte by byte, so neither the alignment of p nor the host's byte order matters: 34 12
// reads as 0x1234.
inline uint16_t readLE16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
inline uint32_t readLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint16_t readBE16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t readBE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

inline uint16_t read16(const unsigned char* p, bool littleEndian) {
    return littleEndian ? readLE16(p) : readBE16(p);
}
inline uint32_t read32(const unsigned char* p, bool littleEndian) {
    return littleEndian ? readLE32(p) : readBE32(p);
}
// The same 32 bits taken as two's complement: 0xFFFFFFFE becomes -2.
inline int32_t readSigned32(const unsigned char* p, bool littleEndian) {
    return static_cast<int32_t>(read32(p, littleEndian));
}

}  // namespace VexoCommon::containers
