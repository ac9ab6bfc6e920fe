// LxUUID, a new universally unique identifier and its hexadecimal text.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>

namespace VexoCommon {

/// Sixteen bytes that no other LxUUID shares: a 32-bit and two 16-bit fields in the machine's byte
/// order, then eight single bytes. New values are random (version 4) UUIDs.
class PAVO_EXPORT LxUUID {
public:
    /// A new UUID, different from every other one made.
    LxUUID();
    LxUUID(const LxUUID& other) = default;
    LxUUID& operator=(const LxUUID& other) = default;

    /// The 16 bytes in storage order, each as two upper-case hexadecimal digits: 32 digits, or with
    /// hyphens the groups 8-4-4-4-12. The first three groups show their fields in the machine's
    /// byte order (least significant byte first here), not in the big-endian order of RFC 4122.
    UnicodeString toString(bool withHyphens) const;

private:
    std::uint32_t m_data1;
    std::uint16_t m_data2;
    std::uint16_t m_data3;
    std::uint8_t m_data4[8];
};

}  // namespace VexoCommon
