// The gzip companions of a URI: gzip streams on its local file or on a stream, and the test of
// the gzip signature.
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxUri.h>

#include "streams/LocalFile.h"

#include <memory>
#include <new>

namespace VexoCommon {

namespace {

// Reads two bytes of in: true when they are the gzip signature.
bool readsGzipSignature(std::istream& in) {
    constexpr unsigned char GZIP_ID1 = 0x1F, GZIP_ID2 = 0x8B;
    if (in.eof()) return false;
    char magic[2];
    in.read(magic, 2);
    return in.gcount() == 2 && static_cast<unsigned char>(magic[0]) == GZIP_ID1 &&
           static_cast<unsigned char>(magic[1]) == GZIP_ID2;
}

}  // namespace

std::istream* LxUri::getGzipStream() const {
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    auto stream = std::make_unique<LxGzipStream>(path);
    return stream->is_open() ? stream.release() : nullptr;
}

std::istream* LxUri::getGzipStream(std::istream& in) {
    if (!in.fail()) in.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in);
    return new LxGzipStream(in);
}

bool LxUri::isGzip() const {
    try {
        std::unique_ptr<std::istream> in(getStream());
        return in && readsGzipSignature(*in);
    } catch (const std::bad_alloc&) {
        throw;  // memory run out says nothing about the file
    } catch (...) {
        return false;
    }
}

bool LxUri::isGzip(std::istream& in) {
    try {
        if (!in.fail()) in.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in);
        return readsGzipSignature(in);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

}  // namespace VexoCommon
