#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>

#include "containers/ole/AddressSpaceLimit.h"
#include "containers/ole/CompoundFileBuilder.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

using namespace VexoCommon;
using oletest::CompoundFileBuilder;
using pavotest::TempDir;

namespace {

std::string pattern(size_t size, int seed = 0) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed + i / 251) & 0xFF);
    return bytes;
}

// A compound file over bytes in memory, opened through a stream byte source.
struct MemoryFile {
    explicit MemoryFile(const std::string& bytes) : in(bytes), source(&in) { opened = file.OLEopen(&source); }
    std::istringstream in;
    KoStreamIOobj source;
    OleCompFile file;
    bool opened;

    std::unique_ptr<OleStream> open(std::initializer_list<const char*> names) {
        OleDirPath path;
        for (const char* name : names) path.names[path.count++] = name;
        return std::unique_ptr<OleStream>(file.OLEopenStream(&path));
    }
    std::string readAll(std::initializer_list<const char*> names) {
        auto stream = open(names);
        if (!stream) return "<none>";
        std::string bytes(static_cast<size_t>(stream->GetStreamSize()) + 10, '\0');
        bytes.resize(stream->OLEread(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()));
        return bytes;
    }
};

}  // namespace

TEST(CompoundFile, ReadsRegularAndMiniStreamsInEveryLayout) {
    const struct {
        unsigned shift;
        bool bigEndian;
        int minFatSectors;
    } layouts[] = {{9, false, 0}, {12, false, 0},  {9, true, 0},
                   {12, true, 0}, {9, false, 110}, {9, false, 300}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(testing::Message() << "shift " << layout.shift << " big-endian " << layout.bigEndian
                                        << " FAT sectors " << layout.minFatSectors);
        CompoundFileBuilder builder(layout.shift, layout.bigEndian);
        builder.minFatSectors = layout.minFatSectors;
        builder.addStream(u"WordDocument", pattern(9000, 1));
        builder.addStream(u"small", pattern(100, 2));
        const int storage = builder.addStorage(u"Objects");
        builder.addStream(u"inner", pattern(700, 3), storage);
        builder.addStream(u"other", pattern(64, 4));
        MemoryFile ole(builder.build());
        ASSERT_TRUE(ole.opened);
        EXPECT_EQ(ole.file.isLittleEndian(), !layout.bigEndian);
        EXPECT_EQ(ole.file.getBytesPerBlock(), 1 << layout.shift);
        EXPECT_EQ(ole.file.getFatBlockCount(), static_cast<long>(builder.fatSectors.size()));
        EXPECT_TRUE(ole.readAll({"WORDDOCUMENT"}) == pattern(9000, 1));
        EXPECT_TRUE(ole.readAll({"small"}) == pattern(100, 2));
        EXPECT_TRUE(ole.readAll({"objects", "Inner"}) == pattern(700, 3));
        EXPECT_TRUE(ole.readAll({"other"}) == pattern(64, 4));
        EXPECT_EQ(ole.readAll({"Nowhere", "inner"}), "<none>");
        EXPECT_EQ(ole.readAll({"inner"}), "<none>");  // not at the root
    }
}

// FAT sectors are read in runs of neighbours; a list out of file order must still give each part
// of the table its place.
TEST(CompoundFile, ReadsAFatWhoseSectorsAreListedOutOfFileOrder) {
    CompoundFileBuilder builder;
    builder.minFatSectors = 3;
    builder.addStream(u"WordDocument", pattern(170000, 1));  // a chain through all three parts
    std::string file = builder.build();
    ASSERT_EQ(builder.fatSectors, (std::vector<int32_t>{0, 1, 2}));
    // Part i of the table moves to sector order[i], and the header lists it there.
    const int32_t order[] = {1, 2, 0};
    const std::string original = file;
    for (int i = 0; i < 3; ++i) {
        file.replace(size_t(order[i] + 1) * 512, 512, original, size_t(i + 1) * 512, 512);
        builder.put32(file, 0x4C + 4 * i, uint32_t(order[i]));
    }
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    EXPECT_TRUE(ole.readAll({"WordDocument"}) == pattern(170000, 1));
}

TEST(CompoundFile, ReportsTheHeaderAndDirectory) {
    CompoundFileBuilder builder;
    builder.majorVersion = 3;
    const int id = builder.addStream(u"Book", pattern(10));
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    EXPECT_STREQ(ole.file.getVersion(), "03 00");
    EXPECT_EQ(ole.file.getMiniFatCutoff(), 4096);
    EXPECT_EQ(ole.file.getDirCount(), 4);  // one sector of entries
    ASSERT_NE(ole.file.getDirInfo(0), nullptr);
    EXPECT_TRUE(ole.file.getDirInfo(0)->isRoot());
    EXPECT_EQ(ole.file.getDirInfo(id)->getName(), u"Book");
    EXPECT_EQ(ole.file.getDirInfo(id)->getStreamSize(), 10);
    EXPECT_EQ(ole.file.getDirInfo(-2), nullptr);
    EXPECT_EQ(ole.file.getDirInfo(ole.file.getDirCount()), nullptr);
    EXPECT_EQ(ole.file.getNextBlock(-1, false), -1);
    EXPECT_EQ(ole.file.getNextBlock(1 << 20, false), -1);
}

TEST(CompoundFile, FileWithoutMiniFatHasNoMiniChains) {
    CompoundFileBuilder builder;
    builder.addStream(u"big", pattern(5000));
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    EXPECT_EQ(ole.file.getMiniFatBlockCount(), 0);
    for (long n : {0L, 1L, 100L}) EXPECT_EQ(ole.file.getNextBlock(n, true), -1);
    EXPECT_TRUE(ole.readAll({"big"}) == pattern(5000));
}

TEST(CompoundFile, OpensByPathAndClosesItsOwnSource) {
    TempDir dir;
    CompoundFileBuilder builder;
    builder.addStream(u"s", pattern(50));
    const std::string path = dir.write("f.ole", builder.build());
    OleCompFile file;
    ASSERT_TRUE(file.OLEopen(UnicodeString::fromUTF8(path)));
    EXPECT_FALSE(file.OLEopen(path.c_str()));  // opened once
    OleCompFile copy(file);
    OleDirPath name{1, {"s"}};
    std::unique_ptr<OleStream> stream(copy.OLEopenStream(&name));
    ASSERT_NE(stream, nullptr);
    unsigned char bytes[50];
    EXPECT_EQ(stream->OLEread(bytes, 50), 50);
    OleCompFile missing;
    EXPECT_FALSE(missing.OLEopen(dir.path("absent").c_str()));
}

TEST(CompoundFile, DamagedFilesFailToOpen) {
    CompoundFileBuilder builder;
    builder.addStream(u"s", pattern(100));
    const std::string good = builder.build();
    const size_t root = builder.dirEntryOffset(0);
    using Damage = std::function<void(std::string&)>;
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"signature", [](std::string& f) { f[7] = 0; }},
        {"shorter than a header", [](std::string& f) { f.resize(511); }},
        {"sector shift 32", [&](std::string& f) { builder.put16(f, 0x1E, 32); }},
        {"sector shift 30", [&](std::string& f) { builder.put16(f, 0x1E, 30); }},
        {"sector shift 3", [&](std::string& f) { builder.put16(f, 0x1E, 3); }},
        {"mini shift above shift", [&](std::string& f) { builder.put16(f, 0x20, 10); }},
        {"negative directory start", [&](std::string& f) { builder.put32(f, 0x30, uint32_t(-1)); }},
        {"mini FAT start -5", [&](std::string& f) { builder.put32(f, 0x3C, uint32_t(-5)); }},
        {"name length 66", [&](std::string& f) { builder.put16(f, root + 0x40, 66); }},
        {"directory chain ends in -1",
         [&](std::string& f) {
             builder.put32(f, builder.fatEntryOffset(builder.dirSectors.back()), uint32_t(-1));
         }},
        {"directory chain loops",
         [&](std::string& f) {
             builder.put32(f, builder.fatEntryOffset(builder.dirSectors.back()),
                           uint32_t(builder.dirSectors[0]));
         }},
        {"FAT sector listed twice",
         [&](std::string& f) {
             builder.put32(f, 0x2C, 2);
             builder.put32(f, 0x50, uint32_t(builder.fatSectors[0]));
         }},
        {"FAT count the file cannot hold", [&](std::string& f) { builder.put32(f, 0x2C, 100); }},
        {"more than 109 FAT sectors without DIFAT",
         [&](std::string& f) {
             builder.put32(f, 0x2C, 110);
             builder.put32(f, 0x44, uint32_t(-2));
         }},
        {"huge mini FAT count", [&](std::string& f) { builder.put32(f, 0x40, 0x7FFFFFFF); }},
        {"truncated directory sector",
         [&](std::string& f) { f.resize((builder.dirSectors[0] + 1) * 512 + 100); }},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        c.damage(bad);
        MemoryFile ole(bad);
        EXPECT_FALSE(ole.opened) << c.what;
    }
}

TEST(CompoundFile, LoopingDifatChainFailsToOpen) {
    CompoundFileBuilder builder;
    builder.minFatSectors = 300;
    builder.addStream(u"s", pattern(100));
    std::string file = builder.build();
    ASSERT_EQ(builder.difatSectors.size(), 2u);
    builder.put32(file, (builder.difatSectors[0] + 1) * 512 + 4 * 127, uint32_t(builder.difatSectors[0]));
    MemoryFile ole(file);
    EXPECT_FALSE(ole.opened);
}

// A header and DIFAT chain can list millions of FAT sectors in a few megabytes; until those
// sectors are read, the reader must not size a table for them (each would take 128 entries).
TEST(CompoundFile, DifatListingSectorsBeyondTheFileAllocatesNoTableForThem) {
    if (!oletest::ADDRESS_SPACE_LIMITS) GTEST_SKIP() << "no address space limit under a sanitizer";
    constexpr int32_t DIFAT_SECTORS = 20000, BEYOND = 0x10000000;
    CompoundFileBuilder builder;
    std::string file(size_t(DIFAT_SECTORS + 1) * 512, '\0');
    const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    file.replace(0, 8, reinterpret_cast<const char*>(signature), 8);
    builder.put16(file, 0x1A, 3);
    builder.put16(file, 0x1C, 0xFFFE);
    builder.put16(file, 0x1E, 9);
    builder.put16(file, 0x20, 6);
    builder.put32(file, 0x2C, uint32_t(109 + 127 * DIFAT_SECTORS));
    builder.put32(file, 0x38, 4096);
    builder.put32(file, 0x3C, uint32_t(-2));
    builder.put32(file, 0x48, uint32_t(DIFAT_SECTORS));
    int32_t listed = BEYOND;
    for (int i = 0; i < 109; ++i) builder.put32(file, 0x4C + 4 * i, uint32_t(listed++));
    for (int32_t d = 0; d < DIFAT_SECTORS; ++d) {
        const size_t at = size_t(d + 1) * 512;
        for (int i = 0; i < 127; ++i) builder.put32(file, at + 4 * i, uint32_t(listed++));
        builder.put32(file, at + 4 * 127, uint32_t(d + 1 < DIFAT_SECTORS ? d + 1 : -2));
    }
    std::istringstream in(file);
    file.clear();
    file.shrink_to_fit();
    KoStreamIOobj source(&in);
    OleCompFile ole;
    bool opened = true;
    {
        // The table alone would take 1.3 GB.
        oletest::AddressSpaceLimit limit(uint64_t(512) << 20);
        ASSERT_TRUE(limit.isSet());
        EXPECT_NO_THROW(opened = ole.OLEopen(&source));
    }
    EXPECT_FALSE(opened);
}

TEST(CompoundFile, NameSkipsZeroUnits) {
    CompoundFileBuilder builder;
    const int id = builder.addStream(u"ab", pattern(10));
    std::string file = builder.build();
    const size_t entry = builder.dirEntryOffset(id);
    for (int i = 0; i < 32; ++i) builder.put16(file, entry + 2 * i, i == 5 ? 0 : u'a' + i % 26);
    builder.put16(file, entry + 0x40, 64);
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    EXPECT_EQ(ole.file.getDirInfo(id)->getName(), u"abcdeghijklmnopqrstuvwxyzabcdef");
}

TEST(CompoundFile, SiblingLoopsEndTheSearch) {
    CompoundFileBuilder builder;
    const int a = builder.addStream(u"a", pattern(10));
    const int b = builder.addStream(u"b", pattern(10));
    builder.addStream(u"c", pattern(10));
    std::string file = builder.build();
    // b is the tree's root with a on its left: make a's right sibling point back at b.
    builder.put32(file, builder.dirEntryOffset(a) + 0x48, uint32_t(b));
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    OleDirPath missing{1, {"zz"}};
    EXPECT_EQ(ole.file.getDirIndex(&missing), -1);
    OleDirPath c{1, {"c"}};
    EXPECT_GE(ole.file.getDirIndex(&c), 0);
}

TEST(OleStreamTest, SeeksClampAndReadsStopAtTheEnd) {
    CompoundFileBuilder builder;
    builder.addStream(u"s", pattern(100));
    builder.addStream(u"empty", "");
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    auto stream = ole.open({"s"});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->OLEseek(10, 2), 90);
    EXPECT_EQ(stream->OLEseek(200, 0), 100);
    EXPECT_EQ(stream->OLEseek(-5, 1), 95);
    EXPECT_EQ(stream->OLEseek(0, 3), -1);
    EXPECT_EQ(stream->OLEtell(), 95);
    unsigned char bytes[20];
    EXPECT_EQ(stream->OLEread(bytes, 20), 5);
    EXPECT_EQ(stream->OLEtell(), 100);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), pattern(100).substr(95));
    EXPECT_EQ(stream->OLEread(bytes, 20), 0);
    EXPECT_EQ(ole.open({"empty"}), nullptr);
}

TEST(OleStreamTest, CutoffDecidesBetweenMiniAndRegularStreams) {
    for (size_t size : {4095u, 4096u, 4097u}) {
        CompoundFileBuilder builder;
        builder.miniCutoff = 4096;
        builder.addStream(u"s", pattern(size));
        MemoryFile ole(builder.build());
        ASSERT_TRUE(ole.opened);
        // The two kinds live in different places of the file: reading the wrong way gives other bytes.
        EXPECT_TRUE(ole.readAll({"s"}) == pattern(size)) << size;
    }
}

TEST(OleStreamTest, ChainThatLinksBackReadsUpToTheLoop) {
    CompoundFileBuilder builder;
    const int regular = builder.addStream(u"r", pattern(5000));
    const int mini = builder.addStream(u"m", pattern(1000));
    std::string file = builder.build();
    // The third unit of each chain links back to the first.
    builder.put32(file, builder.fatEntryOffset(builder.firstSector[regular] + 2),
                  uint32_t(builder.firstSector[regular]));
    builder.put32(file, builder.miniFatEntryOffset(builder.firstSector[mini] + 2),
                  uint32_t(builder.firstSector[mini]));
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    EXPECT_TRUE(ole.readAll({"r"}) == pattern(5000).substr(0, 3 * 512));
    EXPECT_TRUE(ole.readAll({"m"}) == pattern(1000).substr(0, 3 * 64));
}

TEST(OleStreamTest, ChainShorterThanItsSizeReadsWhatItHas) {
    CompoundFileBuilder builder;
    const int id = builder.addStream(u"s", pattern(5000));
    const int mini = builder.addStream(u"m", pattern(300));
    std::string file = builder.build();
    builder.put32(file, builder.fatEntryOffset(builder.firstSector[id] + 1), uint32_t(-2));
    builder.put32(file, builder.dirEntryOffset(mini) + 0x78, 100000);  // now a regular stream's size
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    EXPECT_TRUE(ole.readAll({"s"}) == pattern(5000).substr(0, 1024));
    auto damaged = ole.open({"m"});
    ASSERT_NE(damaged, nullptr);  // its first sector still exists
    std::vector<unsigned char> bytes(100000);
    EXPECT_LT(damaged->OLEread(bytes.data(), 100000), 100000);

    // As a standard stream, the break is no clean end: the bytes before it, then badbit.
    for (const char* name : {"s", "m"}) {
        auto stream = ole.open({name});
        ASSERT_NE(stream, nullptr) << name;
        LxOleStream in(stream.get(), -1);
        const std::string read(std::istreambuf_iterator<char>(in), {});
        if (name[0] == 's') {
            EXPECT_TRUE(read == pattern(5000).substr(0, 1024));
        }
        EXPECT_TRUE(in.bad()) << name;
    }
}

TEST(OleStreamTest, StandardStreamHonoursItsLimit) {
    CompoundFileBuilder builder;
    builder.addStream(u"s", pattern(9000));
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    for (const auto& [limit, expected] : {std::pair{5000, 5000}, {-1, 9000}, {0, 0}, {4096, 4096}}) {
        auto stream = ole.open({"s"});
        LxOleStream in(stream.get(), limit);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(bytes == pattern(9000).substr(0, expected)) << limit << ": " << bytes.size();
        EXPECT_FALSE(in.bad()) << limit;
    }
}

TEST(OleStreamTest, CopyToFileSkipsTheLeadingHeaderAndReplacesTheFile) {
    TempDir dir;
    std::string data = pattern(20000);
    data[0] = 6, data[1] = 0;
    CompoundFileBuilder builder;
    builder.addStream(u"s", data);
    builder.addStream(u"short", std::string("\x40\x00xy", 4));  // claims a 64-byte header
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    const std::string target = dir.write("out.bin", std::string(50000, 'z'));
    auto stream = ole.open({"s"});
    EXPECT_TRUE(stream->CopyToFile(reinterpret_cast<unsigned char*>(const_cast<char*>(target.c_str()))));
    EXPECT_TRUE(TempDir::read(target) == data.substr(6));

    auto bad = ole.open({"short"});
    EXPECT_FALSE(bad->CopyToFile(reinterpret_cast<unsigned char*>(const_cast<char*>(target.c_str()))));
    // A write that falls short (a full device) is a failure, a device that takes everything is not.
    EXPECT_FALSE(stream->CopyToFile(reinterpret_cast<unsigned char*>(const_cast<char*>("/dev/full"))));
    EXPECT_TRUE(stream->CopyToFile(reinterpret_cast<unsigned char*>(const_cast<char*>("/dev/null"))));
    const std::string nowhere = dir.path("no/such/dir");
    EXPECT_FALSE(stream->CopyToFile(reinterpret_cast<unsigned char*>(const_cast<char*>(nowhere.c_str()))));
}

TEST(CompoundFile, OpensThePresentationStreamOfAStorage) {
    CompoundFileBuilder builder;
    const int object = builder.addStorage(u"Object");
    builder.addStream(u"\x01Ole", pattern(20), object);
    builder.addStream(u"\x02OlePres000", pattern(300, 9), object);
    builder.addStream(u"\x03ObjInfo", pattern(6), object);
    const int plain = builder.addStorage(u"Plain");
    builder.addStream(u"contents", pattern(10), plain);
    builder.addStream(u"loose", pattern(10));
    MemoryFile ole(builder.build());
    ASSERT_TRUE(ole.opened);
    const struct {
        const char* storage;
        bool found;
    } cases[] = {{"OBJECT", true}, {"Plain", false}, {"loose", false}, {"missing", false}};
    for (const auto& c : cases) {
        OleDirPath path{1, {c.storage}};
        std::unique_ptr<OleStream> stream(ole.file.OLEopenObject(&path));
        EXPECT_EQ(stream != nullptr, c.found) << c.storage;
        if (!stream) continue;
        std::string bytes(300, '\0');
        EXPECT_EQ(stream->OLEread(reinterpret_cast<unsigned char*>(bytes.data()), 300), 300);
        EXPECT_TRUE(bytes == pattern(300, 9));
    }
}

TEST(OleStreamTest, FollowsAChainOutOfFileOrder) {
    CompoundFileBuilder builder;
    builder.miniCutoff = 1000;
    const int id = builder.addStream(u"s", pattern(4 * 512 + 100));
    std::string file = builder.build();
    const int32_t s = builder.firstSector[id];
    // The chain runs s, s+1, s+3, s+2, s+4.
    builder.put32(file, builder.fatEntryOffset(s + 1), uint32_t(s + 3));
    builder.put32(file, builder.fatEntryOffset(s + 3), uint32_t(s + 2));
    builder.put32(file, builder.fatEntryOffset(s + 2), uint32_t(s + 4));
    MemoryFile ole(file);
    ASSERT_TRUE(ole.opened);
    const std::string data = pattern(4 * 512 + 100);
    const std::string expected =
        data.substr(0, 1024) + data.substr(1536, 512) + data.substr(1024, 512) + data.substr(2048);
    EXPECT_TRUE(ole.readAll({"s"}) == expected);
    auto stream = ole.open({"s"});
    unsigned char byte;
    EXPECT_EQ(stream->OLEseek(1024, 0), 1024);
    ASSERT_EQ(stream->OLEread(&byte, 1), 1);
    EXPECT_EQ(byte, static_cast<unsigned char>(data[1536]));
}
