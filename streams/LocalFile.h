// The local files that URIs name: which paths can be opened, and file streams on them.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <ios>
#include <memory>

namespace VexoCommon {

/// A local path that holds U+0000 names nothing on this system.
inline bool isOpenablePath(const UnicodeString& path) {
    return path.length() > 0 && path.indexOf(char16_t(0)) < 0;
}

/// A new file stream of the given kind on path (binary, with the stream's own direction), or null.
template <typename FileStream>
FileStream* openLocalFile(const UnicodeString& path) {
    if (!isOpenablePath(path)) return nullptr;
    auto stream = std::make_unique<FileStream>(path, std::ios_base::binary);
    return stream->is_open() ? stream.release() : nullptr;
}

}  // namespace VexoCommon
