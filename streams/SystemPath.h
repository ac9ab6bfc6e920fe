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

}  // namespace VexoCommon
