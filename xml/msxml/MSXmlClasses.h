// The COM class ids of the MSXML versions.
#pragma once

#include <PavoCommon/xml/LxMSXmlDocument.h>

namespace VexoCommon {

// The classes of versions 4.0 to 6.0 differ only in their first field; those of 3.0 share a tail
// of their own.
constexpr LxGuid msxmlClass(std::uint32_t data1) {
    return {data1, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
}

constexpr LxGuid msxml3Class(std::uint32_t data1) {
    return {data1, 0xC551, 0x11D3, {0x89, 0xB9, 0x00, 0x00, 0xF8, 0x1F, 0xE2, 0x21}};
}

// The free-threaded DOM document and the XSL template class of each version.
inline constexpr LxGuid DOCUMENT_CLASS_60 = msxmlClass(0x88D96A06);
inline constexpr LxGuid TEMPLATE_CLASS_60 = msxmlClass(0x88D96A08);
inline constexpr LxGuid DOCUMENT_CLASS_50 = msxmlClass(0x88D969E6);
inline constexpr LxGuid TEMPLATE_CLASS_50 = msxmlClass(0x88D969E8);
inline constexpr LxGuid DOCUMENT_CLASS_40 = msxmlClass(0x88D969C1);
inline constexpr LxGuid TEMPLATE_CLASS_40 = msxmlClass(0x88D969C3);
inline constexpr LxGuid DOCUMENT_CLASS_30 = msxml3Class(0xF5078F33);
inline constexpr LxGuid TEMPLATE_CLASS_30 = msxml3Class(0xF5078F36);

}  // namespace VexoCommon
