/*
 * Creates a UUID from the platform's generator and writes one as hexadecimal text, keeping its
 * bytes in storage order both ways.
 */
#include <PavoCommon/foundation/LxUUID.h>

#include "foundation/text/UuidText.h"
#include "platform/Uuid.h"

#include <cstring>

namespace VexoCommon {

static_assert(sizeof(LxUUID) == 16, "an LxUUID is the 16-byte UUID structure");

UnicodeString uuidBytesText(const unsigned char (&bytes)[16], bool withHyphens) {
    static constexpr char16_t HEX[] = u"0123456789ABCDEF";
    UnicodeString text;
    for (int i = 0; i < 16; ++i) {
        if (withHyphens && (i == 4 || i == 6 || i == 8 || i == 10)) text.append(u'-');
        // High half first: 0x3F gives HEX[3] and HEX[15], "3F".
        text.append(HEX[bytes[i] >> 4]).append(HEX[bytes[i] & 15]);
    }
    return text;
}

LxUUID::LxUUID() {
    unsigned char bytes[16];
    platform::newUuid(bytes);
    // Copying bytes rather than shifting values leaves each field in the byte order that newUuid
    // delivered, and toString copies them back the same way.
    std::memcpy(&m_data1, bytes, 4);
    std::memcpy(&m_data2, bytes + 4, 2);
    std::memcpy(&m_data3, bytes + 6, 2);
    std::memcpy(m_data4, bytes + 8, 8);
}

UnicodeString LxUUID::toString(bool withHyphens) const {
    unsigned char bytes[16];
    std::memcpy(bytes, &m_data1, 4);
    std::memcpy(bytes + 4, &m_data2, 2);
    std::memcpy(bytes + 6, &m_data3, 2);
    std::memcpy(bytes + 8, m_data4, 8);
    return uuidBytesText(bytes, withHyphens);
}

}  // namespace VexoCommon
