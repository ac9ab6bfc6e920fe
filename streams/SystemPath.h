// Paths as the system takes them: this system names files in UTF-8.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <string>

namespace VexoCommon {

inline std::string toSystemPath(const UnicodeString& path) {
    std::string bytes;
    path.toUTF8String(bytes);
    return bytes;
}

inline UnicodeString fromSystemPath(const std::string& path) {
    return UnicodeString::fromUTF8(path);
}

/// A zero-terminated name in this system's wide characters, which are UTF-32.
inline UnicodeString fromWideName(const wchar_t* name) {
    static_assert(sizeof(wchar_t) == 4, "wide characters of this system are UTF-32");
    return UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(name), -1);
}

}  // namespace VexoCommon
