// Archives and packages with random bytes changed: the scan, every entry's data and the package
// lookups must end with a result, never a crash, a hang or a read outside the archive.
#include <PavoCommon/containers/LxZipFile.h>

#include "containers/zip/ZipBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

using namespace VexoCommon;
using ziptest::buildZip;

// The archive mixes what the reader has to handle: deflated and stored entries, descriptors, and
// an archive inside an entry, whose own signatures appear in the outer data. The fixed seed gives
// the same 400 damaged archives on every run, so a failing round can be repeated.
TEST(DamagedArchives, RandomBytesNeverBreakTheReader) {
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"word/document.xml\"/></Relationships>";
    const std::string types =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    const std::string good = buildZip({{"[Content_Types].xml", types, 8},
                                       {"_rels/.rels", rels, 8, true},
                                       {"word/document.xml", std::string(5000, 'd'), 8},
                                       {"inner.zip", buildZip({{"x", "y", 0, true}}), 0, true}});
    std::mt19937 random(1229);
    for (int round = 0; round < 400; ++round) {
        std::string bad = good;
        const int changes = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < changes; ++i) bad[random() % bad.size()] = static_cast<char>(random());
        // Every tenth round also cuts the archive to a random shorter length, which may be 0.
        if (round % 10 == 0) bad.resize(random() % bad.size());
        LxZipFile zip(new std::istringstream(bad), true);
        // The count comes from damaged data, so it may be anything from zero up; each entry listed
        // must still give both streams.
        for (unsigned i = 0; i < zip.getFileEntryCount(); ++i) {
            LxZipFileEntry* entry = zip.getFileEntry(i);
            std::unique_ptr<std::istream> stored(entry->getCompressedStream(true));
            const std::string data(std::istreambuf_iterator<char>(*stored), {});
            EXPECT_LE(data.size(), bad.size());  // only bytes of the archive
            std::unique_ptr<std::istream> inflated(entry->getUncompressedStream(true));
            // The bytes are dropped, not collected. At the end of the data ignore sets only the
            // end flag, so the loop stops on the next call, which fails.
            while (inflated->ignore(4096)) {
            }
            // The answers are not checked, because damage may change or remove the parts they come
            // from.
            zip.getContentType(entry);
            zip.getRelationshipTargetFromId(u"r", entry);
        }
        zip.detectOOXDocument();
    }
}
