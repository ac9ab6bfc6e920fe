// Opening the entry that a jar: URI names, through archives nested in archives.
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/streams/LxMemStream.h>

#include "streams/JarEntry.h"

#include <memory>

namespace VexoCommon {

namespace {

// Archives that arrive as streams that cannot seek (responses, entries of other archives) are
// read into memory in chunks of this size.
constexpr unsigned ARCHIVE_CHUNK = 0x2000;

// Only data that the reader can decode is content: neither an encrypted entry's bytes nor those of
// an unknown method are.
bool isReadable(const LxZipFileEntry& entry) {
    const CMETHOD method = entry.getCompressionMethod();
    return !(entry.getFlags() & LxZipFileEntry::FLAG_ENCRYPTED) &&
           (method == CMETHOD_STORED || method == CMETHOD_DEFLATED);
}

// The whole of source in memory, positioned at its start; null when it holds more than limit
// bytes or breaks off, since a cut archive must not read as a shorter one.
std::unique_ptr<LxMemStream> bufferArchive(std::istream& source, std::uint64_t limit) {
    auto buffered = std::make_unique<LxMemStream>(nullptr, ARCHIVE_CHUNK, false);
    std::uint64_t held = 0;
    for (unsigned got; (got = buffered->copyStream(source, ARCHIVE_CHUNK)) > 0;) {
        held += got;
        if (held > limit) return nullptr;
    }
    if (source.bad()) return nullptr;
    buffered->seekg(0);
    return buffered;
}

}  // namespace

std::istream* openJarEntry(std::istream* archive, bool archiveIsFile, const UnicodeString& entryPath,
                           std::uint64_t bufferLimit) {
    static const UnicodeString SEPARATOR(u"!/");
    std::unique_ptr<std::istream> stream(archive);
    UnicodeString path(entryPath);
    bool seekable = archiveIsFile;
    // One archive per step, so that however many "!/" the URI holds nothing recurses.
    for (int opened = 0; stream && !path.isEmpty(); ++opened) {
        if (opened == MAX_NESTED_ARCHIVES) return nullptr;
        const int separator = path.indexOf(SEPARATOR);
        const UnicodeString name = separator < 0 ? path : UnicodeString(path, 0, separator);
        path = separator < 0 ? UnicodeString() : UnicodeString(path, separator + 2);

        std::unique_ptr<LxMemStream> buffered;
        std::istream* source = stream.get();
        if (!seekable) {
            buffered = bufferArchive(*stream, bufferLimit);
            stream.reset();
            if (!buffered) return nullptr;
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
