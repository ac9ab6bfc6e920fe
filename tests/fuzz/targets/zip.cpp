// ZIP archives with the package layer: the scan of local headers and descriptors, every entry's
// stored and inflated data (own copies and the cached streams), content types, relationships,
// the main part and the document kind. Any external URI that a package part names is answered
// with an empty document, so that nothing is opened.
#include <PavoCommon/containers/LxZipEntry.h>
#include <PavoCommon/containers/LxZipFile.h>

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <vector>

using namespace VexoCommon;

namespace {

const char16_t OFFICE_DOCUMENT[] =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";

void drain(std::istream* stream) {
    if (!stream) return;
    char buffer[4096];
    while (stream->read(buffer, sizeof buffer) || stream->gcount() > 0) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::ScopedResolver resolver("<!-- nothing -->");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream probe(bytes);
        LxZipFile::isZipFile(&probe);
        LxZipFile::detectOOXDocument(&probe);
    }
    LxZipFile zip(new std::istringstream(bytes), true);
    LxZipFile copy(zip);
    zip.detectOOXDocument();
    zip.getOfficeDocument();
    zip.getRelationshipTargetFromId(u"rId1", nullptr);
    zip.getRelationshipTargetFromType(OFFICE_DOCUMENT, nullptr);
    for (unsigned i = 0; i < zip.getFileEntryCount(); ++i) {
        LxZipFileEntry* entry = zip.getFileEntry(i);
        zip.getFileEntry(entry->getFileName());
        std::unique_ptr<std::istream> stored(entry->getCompressedStream(true));
        drain(stored.get());
        std::unique_ptr<std::istream> inflated(entry->getUncompressedStream(true));
        drain(inflated.get());
        drain(entry->getUncompressedStream(false));
        zip.getContentType(entry);
        const UnicodeString& target = zip.getRelationshipTargetFromId(u"rId1", entry);
        zip.getRelationshipTargetMode(target, entry);
        std::vector<UnicodeString> targets;
        zip.getRelationshipListTargetFromType(OFFICE_DOCUMENT, entry, targets);
    }
    copy.getFileEntry(0u);
    if (resolver.resolver().requests() > 0) {
        std::fprintf(stderr, "a package part made the reader open %d URIs\n", resolver.resolver().requests());
        std::abort();
    }
    return 0;
}
