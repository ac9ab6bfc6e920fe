// The output companions of a URI: output and read-write streams on its local file, and the
// output streams that a host may send elsewhere.
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxUri.h>

#include "platform/Files.h"
#include "streams/LocalFile.h"
#include "streams/SystemPath.h"

#include <memory>

namespace VexoCommon {

std::ostream* LxUri::getOStream() const {
    return isFile() ? openLocalFile<LxOFileStream>(getLocalPath()) : nullptr;
}

std::fstream* LxUri::getFStream() const {
    if (!isFile()) return nullptr;
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    // The stream first: an allocation that fails once the file is open would leave it open.
    auto stream = std::make_unique<std::fstream>();
    const auto mode = std::ios_base::in | std::ios_base::out | std::ios_base::binary;
    return platform::openFileBuffer(*stream->rdbuf(), toSystemPath(path), mode) ? stream.release() : nullptr;
}

std::ostream* LxUri::createOStream(const UnicodeString& name) {
    LxUri target(name, URISTR_CSS);
    return target.isFile() ? openLocalFile<LxOFileStream>(target.getLocalPath()) : nullptr;
}

void LxUri::releaseOStream(std::ostream* stream) {
    if (stream == nullptr) return;
    if (auto* file = dynamic_cast<LxOFileStream*>(stream)) file->close();
    delete stream;
}

}  // namespace VexoCommon
