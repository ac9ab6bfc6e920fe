// The in-memory stream: chunks, sources read on demand, seeking, searching and trimming.
#include <PavoCommon/streams/LxMemStream.h>

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "StreamTestTools.h"

using namespace VexoCommon;
using streamtest::readAll;

namespace {

// A source that records its own deletion.
class TrackedSource : public std::istringstream {
public:
    // Keeps a reference to the caller's flag, which must therefore outlive the source and whatever
    // stream owns it.
    TrackedSource(const std::string& text, bool& deleted) : std::istringstream(text), m_deleted(deleted) {}
    // std::istream has a virtual destructor, so deleting through a base pointer gets here too.
    ~TrackedSource() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// 7 and 26 share no factor, so all 26 letters pass before the sequence a, h, o, v, c repeats. A
// shift by fewer than 26 bytes therefore changes the text.
std::string pattern(std::size_t n) {
    std::string text(n, '\0');
    for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
    return text;
}

TEST(MemStream, ReadsAnOwnedSourceOfExactlyOneChunk) {
    bool deleted = false;
    std::string text = pattern(8192);
    // The arguments are the source, the chunk size and whether the stream owns the source. With
    // 8192 bytes in a chunk of 8192, the source's end coincides with the chunk's and has to be
    // noticed without a partly filled chunk.
    LxMemStream stream(new TrackedSource(text, deleted), 8192, true);
    EXPECT_EQ(readAll(stream), text);
    EXPECT_TRUE(stream.eof());
    // The stream is still alive here: an owned source is deleted once it is used up, not at the
    // stream's destruction.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(stream.size(), 8192u);
}

TEST(MemStream, ConcatenatesQueuedSourcesAcrossChunks) {
    std::istringstream first("abc"), second(pattern(20));
    LxMemStream stream(&first, 8, false);
    // Queues the second source behind the first instead of replacing it. The first ends at byte 3
    // of an 8-byte chunk, so the join lies inside a chunk.
    stream.setSource(&second, false);
    // Nothing has been read yet, but the size already counts both sources, 3 + 20.
    EXPECT_EQ(stream.size(), 23u);
    EXPECT_EQ(readAll(stream), "abc" + pattern(20));
    std::string whole;
    // Delivers the whole content although the read position is at the end.
    stream.appendToString(whole);
    EXPECT_EQ(whole, "abc" + pattern(20));
}

TEST(MemStream, SeeksForReadingOnlyUpToTheEndButForWritingBeyond) {
    std::istringstream source("0123456789");
    LxMemStream stream(&source, 4, false);
    // Position 10 is the end itself: a valid place to seek to, with nothing to read there.
    EXPECT_TRUE(stream.seekg(10));
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
    // The read at the end left eofbit and failbit set, and with failbit set the next seekg would
    // fail whatever its target.
    stream.clear();
    EXPECT_FALSE(stream.seekg(11));
    stream.clear();
    // Three bytes past the end. X and Y land at 13 and 14, bytes 10 to 12 become zeros, and the
    // content grows to 15.
    EXPECT_TRUE(stream.seekp(13));
    stream << "XY";
    // The gap reads as zeros.
    std::string whole;
    stream.appendToString(whole);
    EXPECT_EQ(whole, std::string("0123456789\0\0\0XY", 15));
}

TEST(MemStream, WritesOverAndBeyondItsContentAndReadsBack) {
    LxMemStream stream(nullptr, 3, false);
    stream << "hello world";
    // Position 6 is the w of world. The six bytes written replace five and append one, so the size
    // goes from 11 to 12, across chunks of three.
    stream.seekp(6);
    stream << "WORLD!";
    stream.seekg(0);
    EXPECT_EQ(readAll(stream), "hello WORLD!");
    EXPECT_EQ(stream.size(), 12u);
    stream.clear();
    // Five back from the end at 12 is position 7, the O of WORLD!.
    stream.seekg(-5, std::ios::end);
    EXPECT_EQ(readAll(stream), "ORLD!");
}

TEST(MemStream, PutsBackAcrossAChunkBorder) {
    std::istringstream source("abcdef");
    LxMemStream stream(&source, 3, false);
    std::string read(4, '\0');
    // Reading four bytes with chunks of three leaves the position one byte into the second chunk;
    // unget then returns to that chunk's start.
    stream.read(read.data(), 4);
    EXPECT_EQ(read, "abcd");
    EXPECT_TRUE(stream.unget());
    EXPECT_TRUE(stream.putback('c'));  // into the previous chunk
    EXPECT_EQ(stream.get(), 'c');
    // Reading forward again has to cross the border back into the second chunk.
    EXPECT_EQ(stream.get(), 'd');
}

TEST(MemStream, SearchesSkipsAndFindsLineEnds) {
    std::istringstream source("ab\r\n\r\ncd<mark>tail");
    LxMemStream stream(&source, 4, false);
    // Goes past the line end and the empty line after it: from 0 over both CR LF pairs to position
    // 6, the c.
    stream.seekEOL();
    EXPECT_EQ(stream.get(), 'c');
    EXPECT_TRUE(stream.searchSeek("<mark>"));  // straddles chunks
    // searchSeek stops at the start of the match, not behind it; with chunks of four, <mark>
    // covers positions 8 to 13.
    EXPECT_EQ(stream.tellg(), 8);
    EXPECT_FALSE(stream.searchSeek("absent"));
    EXPECT_EQ(stream.tellg(), 8);
    // A mismatch in the last character must leave the position at 8, or the next skipSeek could
    // not match. On success skipSeek moves behind the text.
    EXPECT_FALSE(stream.skipSeek("<maX"));
    EXPECT_TRUE(stream.skipSeek("<mark>"));
    EXPECT_EQ(readAll(stream), "tail");
    // An empty pattern counts as not found.
    EXPECT_FALSE(stream.searchSeek(""));

    std::istringstream plain("no line end");
    LxMemStream flat(&plain, 4, false);
    flat.seekEOL();
    // Without a line end the position moves to the end of the content, 11 characters on.
    EXPECT_EQ(flat.tellg(), 11);
}

TEST(MemStream, SearchesAsAPlainStringFinds) {
    // A fixed seed keeps the rounds the same on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string content(random() % 60, '\0'), pattern(random() % 4 + 1, '\0');
        // With two letters, partial and overlapping matches are frequent, and chunks of 1 to 7
        // bytes split many of them. A search that restarts too far along after a mismatch would
        // miss some.
        for (char& c : content) c = "ab"[random() % 2];
        for (char& c : pattern) c = "ab"[random() % 2];
        std::istringstream source(content);
        LxMemStream stream(&source, random() % 7 + 1, false);
        // May equal the content's size, so searches starting at the very end are covered too.
        std::size_t from = random() % (content.size() + 1);
        ASSERT_TRUE(stream.seekg(static_cast<std::streamoff>(from)));
        std::size_t expected = content.find(pattern, from);
        EXPECT_EQ(stream.searchSeek(pattern.c_str()), expected != std::string::npos);
        // After a failed search the position is back at from. tellg gives -1 on a failed stream,
        // so this also shows that a miss sets no failbit.
        EXPECT_EQ(stream.tellg(),
                  static_cast<std::streamoff>(expected != std::string::npos ? expected : from))
            << content << " " << pattern << " from " << from;
    }
}

TEST(MemStream, TrimsToALength) {
    LxMemStream stream(nullptr, 4, false);
    stream << "0123456789";
    stream.trim(8);
    EXPECT_EQ(stream.size(), 8u);
    stream.seekg(0);
    EXPECT_EQ(readAll(stream), "01234567");
    // Written again past the trimmed end, the cut bytes do not come back.
    stream.clear();
    // Starts two bytes past the trimmed end; positions 8 and 9 held the digits 8 and 9 before and
    // must now read as zeros.
    stream.seekp(10);
    stream << "Z";
    std::string whole;
    stream.appendToString(whole);
    EXPECT_EQ(whole, std::string("01234567\0\0Z", 11));
    stream.trim(0);
    EXPECT_TRUE(stream.empty());
}

TEST(MemStream, HandsOutItsChunksAndCopiesStreams) {
    std::istringstream source(pattern(10));
    LxMemStream stream(nullptr, 4, false);
    // Copies at most the given number of bytes, here 7 of the 10 available, and returns how many
    // it copied.
    EXPECT_EQ(stream.copyStream(source, 7), 7u);
    EXPECT_EQ(stream.size(), 7u);
    std::string gathered;
    // getBuffer points this at the next bytes and returns their number; 0 ends the loop. Each
    // piece is appended before the next call.
    const char* data = nullptr;
    stream.seekg(0);
    while (unsigned n = stream.getBuffer(data)) gathered.append(data, n);
    EXPECT_EQ(gathered, pattern(7));
}

TEST(MemStream, ComputesTheOpenTypeChecksum) {
    LxMemStream stream(nullptr, 8192, false);
    stream.write("\x00\x00\x00\x01\x02", 5);
    // The bytes are summed as big-endian 32-bit words, the last one padded with zeros: 00000001
    // and 02 000000.
    EXPECT_EQ(stream.calcOTFTableChecksum(), 0x00000001u + 0x02000000u);
    LxMemStream empty;
    EXPECT_EQ(empty.calcOTFTableChecksum(), 0u);
}

TEST(MemStream, KeepsAtMostTwoChunksWhenNotKeepingMemory) {
    std::string text = pattern(100000);
    std::istringstream source(text);
    LxMemStream stream(&source, 1000, false);
    // Lets the stream drop chunks it has read past, so 100 chunks of content can pass through
    // without staying in memory.
    stream.setKeepMemory(false);
    std::string read;
    char c;
    while (stream.get(c)) read.push_back(c);
    EXPECT_EQ(read, text);
    // What is left in memory is the tail of the content only.
    stream.clear();
    // Two chunks of 1000 bytes are the most that may remain.
    EXPECT_LE(stream.size(), 2000u);
}

TEST(MemStream, AbandonsChunksBeforeTheReadPosition) {
    std::istringstream source(pattern(10));
    LxMemStream stream(&source, 4, false);
    stream.seekg(9);
    // Position 9 lies in the third chunk, so the chunks of bytes 0 to 3 and 4 to 7 go. Positions
    // then count from the first byte kept: 9 - 8 = 1.
    stream.abandonBuffer();
    EXPECT_EQ(stream.size(), 2u);  // the chunk of position 9 on: bytes 8 and 9
    EXPECT_EQ(stream.tellg(), 1);
}

TEST(MemStream, AssignsContentAndPositions) {
    LxMemStream source(nullptr, 4, false);
    source << "abcdefghij";
    source.seekg(3);
    LxMemStream copy(source);
    EXPECT_EQ(copy.tellg(), 3);
    EXPECT_EQ(readAll(copy), "defghij");
    // The copy has a read position of its own; reading it to the end does not move the source's.
    EXPECT_EQ(source.tellg(), 3);

    LxMemStream target(nullptr, 4, false);
    target << "keep";
    LxMemStream empty;
    target = empty;  // an empty stream changes nothing
    // A second name for the same object, which makes the next line an assignment to itself.
    LxMemStream& same = target;
    target = same;  // nor does the stream itself
    std::string whole;
    target.appendToString(whole);
    EXPECT_EQ(whole, "keep");
}

TEST(MemStream, RemovesItsContentAndClearsFailures) {
    bool deleted = false;
    LxMemStream stream(new TrackedSource("pending", deleted), 4, true);
    // The content has 7 bytes, so the seek fails and leaves failbit for erase to clear.
    stream.seekg(100);  // fails
    EXPECT_TRUE(stream.fail());
    stream.erase();
    EXPECT_FALSE(stream.fail());
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(stream.empty());
    stream += std::string("new");
    stream.writeStr(" text");
    EXPECT_EQ(readAll(stream.begin()), "new text");
}

TEST(MemStream, AgreesWithAPlainStringUnderRandomReadsWritesAndSeeks) {
    // The model: the content as one string, with its own read and write positions; writing past
    // the end fills the gap with zeros.
    for (unsigned chunk : {1u, 3u, 7u, 64u}) {
        std::mt19937 random(chunk);
        LxMemStream stream(nullptr, chunk, false);
        std::string model;
        std::size_t get = 0, put = 0;
        for (int step = 0; step < 2000; ++step) {
            switch (random() % 4) {
                case 0: {  // write
                    std::string bytes(random() % 20 + 1, '\0');
                    for (char& c : bytes) c = static_cast<char>('A' + random() % 26);
                    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                    if (model.size() < put) model.resize(put, '\0');
                    // Replaces what overlaps and appends the rest. With 10 bytes in the model, put
                    // at 8 and 5 new bytes, 2 are replaced and the model grows to 13.
                    model.replace(put, std::min(bytes.size(), model.size() - put), bytes);
                    put += bytes.size();
                    break;
                }
                case 1: {  // seek for writing, then write at once
                    // Up to 9 bytes past the end. The byte is written straight after the seek, so
                    // the gap is filled in the same step in both stream and model.
                    put = random() % (model.size() + 10);
                    ASSERT_TRUE(stream.seekp(static_cast<std::streamoff>(put)));
                    stream.put('#');
                    if (model.size() < put) model.resize(put, '\0');
                    model.replace(put, std::min<std::size_t>(1, model.size() - put), "#");
                    ++put;
                    break;
                }
                case 2: {  // seek for reading
                    // The end itself is included but nothing beyond it, as far as seekg allows.
                    get = random() % (model.size() + 1);
                    ASSERT_TRUE(stream.seekg(static_cast<std::streamoff>(get)));
                    break;
                }
                default: {  // read
                    std::size_t want = random() % 30;
                    std::string read(want, '\0');
                    stream.read(read.data(), static_cast<std::streamsize>(want));
                    // A read near the end comes up short; gcount tells how much really arrived,
                    // and get advances by just that much.
                    read.resize(static_cast<std::size_t>(stream.gcount()));
                    ASSERT_EQ(read, model.substr(get, want)) << "chunk " << chunk << " step " << step;
                    get += read.size();
                    // A short read sets eofbit and failbit, which would make the following writes,
                    // seeks and tellp fail.
                    stream.clear();
                    break;
                }
            }
            // Checked after each step, reads included, since the read and write positions must not
            // disturb each other.
            ASSERT_EQ(stream.tellp(), static_cast<std::streamoff>(put))
                << "chunk " << chunk << " step " << step;
        }
        std::string whole;
        stream.appendToString(whole);
        EXPECT_EQ(whole, model) << "chunk " << chunk;
    }
}

}  // namespace
