/*
 * Checks how LxZipFile scans an archive entry by entry and how the streams of an entry behave.
 * Archives come from buildZip, some of them then cut or altered by hand, and one test reads files
 * made by the zip tool. Streams asked for with true belong to the caller and go through readOwned
 * or a unique_ptr; those asked for with false stay with the entry and go through readAll. Asking
 * for a cached stream again rewinds it, so the order of requests and reads matters within a test.
 */
#include <PavoCommon/containers/LxZipFile.h>

#include "containers/zip/ZipBuilder.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

using namespace VexoCommon;
using pavotest::TempDir;
using ziptest::buildZip;
using ziptest::ZipItem;

namespace {

// A null stream gives a marker text, so a missing stream fails the comparison instead of crashing
// the test. The iterators read the stream's buffer directly and set no state flags on the stream,
// so a bad state seen afterwards was set by the stream's own code.
std::string readAll(std::istream* in) {
    if (!in) return "<null>";
    return std::string(std::istreambuf_iterator<char>(*in), {});
}

// For streams the caller owns. Passing a cached stream here would delete an object the entry still
// uses.
std::string readOwned(std::istream* in) {
    std::unique_ptr<std::istream> owned(in);
    return readAll(in);
}

// The content depends on nothing but size and seed, so a test can call this again for the expected
// value. With seed 0 it alternates "a" and "n" for 97 bytes, then moves one letter on: byte 97
// gives (1261 + 0 + 1) % 26 = 14, an "o". The repetition lets it deflate well.
std::string text(size_t size, int seed = 0) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 13 + seed + i / 97) % 26);
    return bytes;
}

}  // namespace

TEST(ZipArchive, ReadsEveryLocalEntryAndStopsAtTheCentralDirectory) {
    const std::string bytes = buildZip({{"a.txt", "alpha"}, {"dir/b.bin", text(70000), 8}, {"empty", ""}});
    // The pointer is kept so that the source can be examined after the scan. The archive was given
    // the stream with true, so it may be used here for as long as zip lives.
    auto* in = new std::istringstream(bytes);
    LxZipFile zip(in, true);
    ASSERT_EQ(zip.getFileEntryCount(), 3u);
    EXPECT_EQ(zip.getFileEntry(0u)->getFileName(), u"a.txt");
    EXPECT_EQ(zip.getFileEntry(1u)->getCompressionMethod(), CMETHOD_DEFLATED);
    EXPECT_EQ(zip.getFileEntry(1u)->getUncompressedSize(), 70000u);
    // The index is one past the last entry. A bad index gives null, and so does a name that
    // differs in case.
    EXPECT_EQ(zip.getFileEntry(3u), nullptr);
    EXPECT_EQ(zip.getFileEntry(u"A.TXT"), nullptr);
    EXPECT_EQ(readAll(zip.getFileEntry(u"a.txt")->getUncompressedStream(false)), "alpha");
    // Comparing inside EXPECT_TRUE keeps a failure from printing 70000 bytes twice.
    EXPECT_TRUE(readAll(zip.getFileEntry(u"dir/b.bin")->getUncompressedStream(false)) == text(70000));
    EXPECT_EQ(readAll(zip.getFileEntry(u"empty")->getUncompressedStream(false)), "");
    // The scan left the source at the central directory, in a good state.
    EXPECT_TRUE(in->good());
    // Three entries have been read by now, so reading entry data must also leave the source where
    // the scan left it.
    EXPECT_EQ(LxZipEntry::getSignature(*in), LxZipEntry::CENTRAL_DIRECTORY);
}

TEST(ZipArchive, FirstOfTwoEntriesWithOneNameWins) {
    LxZipFile zip(new std::istringstream(buildZip({{"x", "first"}, {"x", "second"}})), true);
    ASSERT_EQ(zip.getFileEntryCount(), 2u);
    // Both entries remain reachable by index, but a lookup by name stops at the first.
    EXPECT_EQ(zip.getFileEntry(u"x"), zip.getFileEntry(0u));
    EXPECT_EQ(readAll(zip.getFileEntry(1u)->getCompressedStream(false)), "second");
}

TEST(ZipArchive, DescriptorsGiveTheSizesEvenWhenTheDataHoldsTheirSignature) {
    // An archive stored inside another carries "PK" 07 08 in the outer entry's data.
    const std::string inner = buildZip({{"c.xml", "<c/>", 0, true}, {"d", text(9000), 8, true}});
    // The inner archive is stored, not deflated, so its own descriptors appear unchanged in the
    // outer data. Stopping at the first signature would end in.zip after 39 bytes: a 30-byte
    // header, the 5-byte name c.xml and 4 bytes of data. The entry "after" can be found only if
    // the true end is recognised.
    const std::string outer = buildZip({{"in.zip", inner, 0, true}, {"after", "tail", 8, true}}, false);
    LxZipFile zip(new std::istringstream(outer), true);
    ASSERT_EQ(zip.getFileEntryCount(), 2u);
    LxZipFileEntry* stored = zip.getFileEntry(u"in.zip");
    EXPECT_EQ(stored->getCompressedSize(), inner.size());
    EXPECT_EQ(stored->getUncompressedSize(), inner.size());
    EXPECT_TRUE(readAll(stored->getUncompressedStream(false)) == inner);
    EXPECT_EQ(readAll(zip.getFileEntry(u"after")->getUncompressedStream(false)), "tail");
}

TEST(ZipArchive, DescriptorAfterSizesThatTheHeaderAlsoGives) {
    // The sizes in the header fix where the data ends, but the descriptor still follows and has to
    // be passed over before the header of b can be found.
    ZipItem sized{"a", "PK\x07\x08 inside", 8, true};
    sized.sizesInHeader = true;
    LxZipFile zip(new std::istringstream(buildZip({sized, {"b", "next", 0, true}})), true);
    ASSERT_EQ(zip.getFileEntryCount(), 2u);
    EXPECT_EQ(readAll(zip.getFileEntry(u"a")->getUncompressedStream(false)), "PK\x07\x08 inside");
    EXPECT_EQ(readAll(zip.getFileEntry(u"b")->getUncompressedStream(false)), "next");
}

TEST(ZipArchive, MissingDescriptorEndsTheScanAfterTheEntry) {
    std::string bytes = buildZip({{"a", "abc", 0, true}, {"b", "def"}}, false);
    // Changes the third byte of the first descriptor's signature. Without a descriptor the size of
    // a stays unknown, so the entry is listed with size 0 and no data, and the scan does not guess
    // its way on to b.
    bytes[bytes.find("PK\x07\x08") + 2] = 'X';
    LxZipFile zip(new std::istringstream(bytes), true);
    ASSERT_EQ(zip.getFileEntryCount(), 1u);
    EXPECT_EQ(zip.getFileEntry(0u)->getCompressedSize(), 0u);
    EXPECT_EQ(readAll(zip.getFileEntry(0u)->getCompressedStream(false)), "");
}

TEST(ZipArchive, NamesDecodeAsUtf8OnlyWithTheFlag) {
    const std::string name = "caf\xC3\xA9/\xE6\x97\xA5.txt";
    // The second name has the same bytes with a "2" added, but its entry does not carry the UTF-8
    // flag.
    LxZipFile zip(new std::istringstream(buildZip({{name, "1", 0, false, true}, {name + "2", "2"}})), true);
    ASSERT_EQ(zip.getFileEntryCount(), 2u);
    EXPECT_EQ(zip.getFileEntry(0u)->getFileName(), UnicodeString::fromUTF8(name));
    const std::string plain = name + "2";
    // A null codepage selects ICU's default converter, so the expected name depends on the
    // platform the test runs on and is computed here instead of being spelled out. Where that
    // default is UTF-8, both names decode alike.
    EXPECT_EQ(
        zip.getFileEntry(1u)->getFileName(),
        UnicodeString(plain.data(), static_cast<int32_t>(plain.size()), static_cast<const char*>(nullptr)));
}

TEST(ZipArchive, CachedStreamsRestartAndCopiesOutliveTheArchive) {
    // Declared outside the block so that the copies are read after the archive and its source are
    // gone.
    std::unique_ptr<std::istream> copy, storedCopy;
    {
        LxZipFile zip(new std::istringstream(buildZip({{"d", text(10000), 8}, {"s", "plain", 99}})), true);
        LxZipFileEntry* deflated = zip.getFileEntry(u"d");
        std::istream* cached = deflated->getUncompressedStream(false);
        char first[5];
        // Moves the cached stream off its start, so the next request has something to rewind. That
        // request returns the same object, which means it also moves the position for anyone still
        // holding the earlier pointer.
        cached->read(first, 5);
        EXPECT_EQ(deflated->getUncompressedStream(false), cached);
        EXPECT_TRUE(readAll(cached) == text(10000));  // restarted at the first byte
        EXPECT_TRUE(readAll(deflated->getUncompressedStream(false)) == text(10000));
        copy.reset(deflated->getUncompressedStream(true));
        EXPECT_NE(copy.get(), cached);
        // Any method but 8 hands out the stored bytes.
        LxZipFileEntry* other = zip.getFileEntry(u"s");
        EXPECT_EQ(other->getCompressionMethod(), 99);
        // With nothing to inflate, both calls return one and the same cached stream, so reading
        // through one moves the other.
        EXPECT_EQ(other->getUncompressedStream(false), other->getCompressedStream(false));
        storedCopy.reset(other->getUncompressedStream(true));
    }
    EXPECT_TRUE(readAll(copy.get()) == text(10000));
    EXPECT_EQ(readAll(storedCopy.get()), "plain");
}

TEST(ZipArchive, EntryThatOutlivesItsArchiveReadsOnlyWhatItHad) {
    // These pointers keep the two entries alive after the archive that listed them is destroyed.
    LxPtr<LxZipFileEntry> read, unread;
    {
        LxZipFile zip(new std::istringstream(buildZip({{"r", "kept"}, {"u", "never"}})), true);
        read = zip.getFileEntry(u"r");
        unread = zip.getFileEntry(u"u");
        // This read is what lets the entry answer later. The other entry is not read while the
        // source exists, so afterwards it must give an empty stream, not a null one or a crash.
        EXPECT_EQ(readAll(read->getCompressedStream(false)), "kept");
    }
    EXPECT_EQ(readOwned(read->getCompressedStream(true)), "kept");
    EXPECT_EQ(readOwned(unread->getUncompressedStream(true)), "");
}

TEST(ZipArchive, DamagedArchivesGiveOnlyBytesThatWereRead) {
    // The data begins at offset 38: a 30-byte local header and the 8 bytes of name.txt. Cuts 2 and
    // 20 fall in the header, 33 in the name, and the others in the data.
    const std::string good = buildZip({{"name.txt", text(5000)}}, false);
    // Cut inside the header, inside the name, inside the data.
    for (size_t cut : {size_t(2), size_t(20), size_t(33), size_t(400), good.size() - 1}) {
        LxZipFile zip(new std::istringstream(good.substr(0, cut)), true);
        // A cut may leave no entry at all, in which case the loop checks nothing. If one is
        // listed, its bytes must be a beginning of the real data; an empty result passes too.
        for (unsigned i = 0; i < zip.getFileEntryCount(); ++i) {
            const std::string data = readOwned(zip.getFileEntry(i)->getCompressedStream(true));
            EXPECT_LE(data.size(), cut) << cut;
            EXPECT_TRUE(good.compare(38, data.size(), data) == 0) << cut;
        }
    }
    // A compressed size far beyond the file allocates nothing it cannot fill.
    std::string huge = good;
    // Offsets 18 to 21 hold the compressed size, low byte first, so this makes it 0x7FFFFFFF, or
    // 2147483647. The 5000 bytes really present must still be returned.
    huge[18] = huge[19] = huge[20] = '\xFF', huge[21] = '\x7F';
    LxZipFile zip(new std::istringstream(huge), true);
    ASSERT_EQ(zip.getFileEntryCount(), 1u);
    EXPECT_TRUE(readOwned(zip.getFileEntry(0u)->getCompressedStream(true)) == text(5000));
}

TEST(ZipArchive, AnEntryCutShortEndsBadThroughEveryStream) {
    const std::string data = text(5000);
    for (uint16_t method : {uint16_t(0), uint16_t(8)}) {
        const std::string whole = buildZip({{"name.txt", data, method}}, false);
        // The cut at 38 leaves the complete header and name with no data behind them, so the entry
        // is listed but its first read already falls short.
        for (size_t cut : {whole.size(), size_t(2000), size_t(38)}) {
            LxZipFile zip(new std::istringstream(whole.substr(0, cut)), true);
            ASSERT_EQ(zip.getFileEntryCount(), 1u);
            LxZipFileEntry* entry = zip.getFileEntry(0u);
            // Compared with the real size because a deflated archive can be shorter than 2000
            // bytes. In that case substr returns it whole and the streams must end well.
            const bool cutShort = cut < whole.size();
            const struct {
                const char* name;
                std::istream* stream;
                bool owned;
            } streams[] = {
                {"uncompressed copy", entry->getUncompressedStream(true), true},
                {"uncompressed", entry->getUncompressedStream(false), false},
                {"compressed copy", entry->getCompressedStream(true), true},
                {"compressed", entry->getCompressedStream(false), false},
            };
            for (const auto& [name, stream, owned] : streams) {
                // Takes ownership of the copies alone. The cached streams belong to the entry and
                // must not be deleted here.
                std::unique_ptr<std::istream> own(owned ? stream : nullptr);
                const std::string read = readAll(stream);
                // A short entry has to show as bad, not as a normal end, since a caller could
                // otherwise take the shortened data for the whole.
                EXPECT_EQ(stream->bad(), cutShort) << name << ", method " << method << ", cut at " << cut;
                // Only stored bytes can be compared with the text directly; for method 8 the
                // compressed streams hold deflated data.
                if (method == 0) {
                    EXPECT_TRUE(data.compare(0, read.size(), read) == 0) << name;
                }
            }
            // A cached stream asked for again starts over, and ends as badly.
            std::istream* again = entry->getUncompressedStream(false);
            // The new request has to clear the bad state along with the position. It returns with
            // the next read to the missing end.
            EXPECT_FALSE(again->bad());
            readAll(again);
            EXPECT_EQ(again->bad(), cutShort) << "again, method " << method << ", cut at " << cut;
        }
    }
}

TEST(ZipArchive, RecognisesArchiveSignaturesAndKeepsThePosition) {
    // A central directory signature is enough to be recognised, while three bytes of a local
    // header signature are not.
    const struct {
        std::string bytes;
        bool zip;
    } cases[] = {
        {buildZip({{"a", "b"}}), true}, {buildZip({}), true},  // an empty archive is just its end record
        {"PK\x01\x02 and more", true},  {"PK\x03", false},    {"not a zip", false},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.bytes);
        EXPECT_EQ(LxZipFile::isZipFile(&in), c.zip) << c.bytes.size();
        // The position is checked for inputs long enough to hold a four-byte signature; for
        // shorter ones the test promises nothing about it.
        if (c.bytes.size() >= 4) {
            EXPECT_EQ(in.tellg(), 0);
        }
    }
}

TEST(ZipArchive, OpensByPathAndSharesItsSourceWithCopies) {
    TempDir dir;
    const std::string path = dir.write("a.zip", buildZip({{"x", "data"}}));
    EXPECT_TRUE(LxZipFile::isZipFile(path.c_str()));
    EXPECT_TRUE(LxZipFile::isZipFile(UnicodeString::fromUTF8(path)));
    EXPECT_FALSE(LxZipFile::isZipFile(dir.path("missing").c_str()));
    auto original = std::make_unique<LxZipFile>(UnicodeString::fromUTF8(path));
    LxZipFile copy(*original);
    // The original goes away before the copy reads any data, so the source must live as long as
    // the last archive that uses it.
    original.reset();
    ASSERT_EQ(copy.getFileEntryCount(), 1u);
    EXPECT_EQ(readAll(copy.getFileEntry(u"x")->getCompressedStream(false)), "data");
    LxZipFile narrow(path.c_str());
    EXPECT_EQ(narrow.getFileEntryCount(), 1u);
    // Opening again discards the earlier entries even when the new file cannot be opened, so the
    // count falls from 1 to 0.
    narrow.open(dir.path("missing").c_str());
    EXPECT_EQ(narrow.getFileEntryCount(), 0u);
    LxZipFile empty;
    EXPECT_EQ(empty.getFileEntry(u"x"), nullptr);
}

TEST(ZipArchive, ReadsWhatTheZipToolWrites) {
    TempDir dir;
    const std::string big = text(200000, 5);
    dir.write("big.txt", big);
    dir.write("small.txt", "hello zip");
    // Written to a pipe, the tool cannot seek back, so it uses data descriptors.
    const std::string command =
        "cd '" + dir.path("") +
        "' && zip -q -9 - big.txt small.txt > streamed.zip && zip -q -9 plain.zip big.txt small.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << "the zip tool is needed";
    for (const char* archive : {"streamed.zip", "plain.zip"}) {
        LxZipFile zip(dir.path(archive).c_str());
        ASSERT_EQ(zip.getFileEntryCount(), 2u) << archive;
        // The method is checked for the large file alone. The tool may store a text as short as
        // small.txt, and the uncompressed stream has to give the same bytes either way.
        EXPECT_EQ(zip.getFileEntry(u"big.txt")->getCompressionMethod(), CMETHOD_DEFLATED) << archive;
        EXPECT_TRUE(readOwned(zip.getFileEntry(u"big.txt")->getUncompressedStream(true)) == big) << archive;
        EXPECT_EQ(readOwned(zip.getFileEntry(u"small.txt")->getUncompressedStream(true)), "hello zip")
            << archive;
    }
}
