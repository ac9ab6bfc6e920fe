// Opening the entry that a jar: URI names, through archives nested in archives.
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/streams/LxMemStream.h>

#include "streams/JarEntry.h"

#include <memory>

namespace VexoCommon {

namespace {

// Archives that arrive as streams that cannot seek (responses, entries of other archives) are
// buffered in chunks of this size.
constexpr unsigned ARCHIVE_CHUNK = 0x2000;

// Only data that the reader can decode is content: neither an encrypted entry's bytes nor those of
// an unknown method are.
bool isReadable(const LxZipFileEntry& entry) {
    const CMETHOD method = entry.getCompressionMethod();
    return !(entry.getFlags() & LxZipFileEntry::FLAG_ENCRYPTED) &&
           (method == CMETHOD_STORED || method == CMETHOD_DEFLATED);
}

}  // namespace

std::istream* openJarEntry(std::istream* archive, bool archiveIsFile, const UnicodeString& entryPath) {
    static const UnicodeString SEPARATOR(u"!/");
    std::unique_ptr<std::istream> stream(archive);
    UnicodeString path(entryPath);
    bool seekable = archiveIsFile;
    // One archive per step, so that however many "!/" the URI holds nothing recurses.
    while (stream && !path.isEmpty()) {
        const int separator = path.indexOf(SEPARATOR);
        const UnicodeString name = separator < 0 ? path : UnicodeString(path, 0, separator);
        path = separator < 0 ? UnicodeString() : UnicodeString(path, separator + 2);

        std::unique_ptr<LxMemStream> buffered;
        std::istream* source = stream.get();
        if (!seekable) {
            // The memory is allocated before the stream is handed over, which the buffer then
            // deletes whatever happens.
            buffered.reset(new LxMemStream(stream.release(), ARCHIVE_CHUNK, true));
            source = buffered.get();
        }
        if (!LxZipFile::isZipFile(source)) return nullptr;
        LxZipFile zip(source, false);
        LxZipFileEntry* entry = zip.getFileEntry(name);
        if (!entry || !isReadable(*entry)) return nullptr;
        std::unique_ptr<std::istream> next(entry->getUncompressedStream(true));
        stream = std::move(next);
        seekable = false;
    }
    return stream.release();
}

}  // namespace VexoCommon
