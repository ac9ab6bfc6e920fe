// Gzip streams against the gzip program, both ways.
#include <PavoCommon/streams/LxGzipOStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxMemStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <utility>

#include "StreamTestTools.h"

using namespace VexoCommon;
using streamtest::readAll;
using streamtest::runCommand;

namespace {

// A source that cannot seek.
class OneWaySource : public std::streambuf {
public:
    explicit OneWaySource(std::string bytes) : m_bytes(std::move(bytes)) {
        // The get area covers the whole string and nothing else is overridden, so reads run to its
        // end and every seek fails as it does in the base class. An empty string gives an empty
        // area, and the first read is the end of the data.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

private:
    std::string m_bytes;
};

TEST(GzipOStream, WritesWhatGzipReads) {
    std::ostringstream target;
    {
        // The inner block destroys the stream before the target is read, because a gzip member is
        // complete only once its trailer is out.
        LxGzipOStream out(target);
        out << "abc";
    }
    std::string member = target.str();
    ASSERT_GE(member.size(), 3u);
    // 1F 8B marks a gzip member and 08 names deflate as its method.
    EXPECT_EQ(member.substr(0, 3), "\x1F\x8B\x08");
    EXPECT_EQ(runCommand("gzip -d -c", member), "abc");

    std::string text = streamtest::sampleText(3000);
    std::ostringstream big;
    {
        LxGzipOStream out(big);
        out << text;
    }
    EXPECT_EQ(runCommand("gzip -d -c", big.str()), text);
}

TEST(GzipOStream, KeepsWritingAfterAFlush) {
    std::ostringstream target;
    {
        LxGzipOStream out(target);
        // std::endl flushes as well, so the target ends up with three members: "first line\n",
        // "second line\n", and "rest", which is finished by the destructor.
        out << "first line" << std::endl;
        out << "second line\n";
        out.flush();
        out << "rest";
    }
    // Each flush ends a member; gzip reads them all in turn, and so does the library.
    EXPECT_EQ(runCommand("gzip -d -c", target.str()), "first line\nsecond line\nrest");
    std::istringstream source(target.str());
    LxGzipStream in(source);
    EXPECT_EQ(readAll(in), "first line\nsecond line\nrest");
    // Running on from one member into the next must not count as damage.
    EXPECT_FALSE(in.bad());
}

TEST(GzipOStream, WritesAFileAndGoesBadWhenItCannot) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("out.gz");
    {
        LxGzipOStream out(UnicodeString::fromUTF8(path));
        out << "to a file";
    }
    EXPECT_EQ(runCommand("gzip -d -c", streamtest::readFile(path)), "to a file");

    LxGzipOStream nowhere(UnicodeString::fromUTF8(dir.file("missing/dir/x.gz")));
    // The constructor does not throw for a path whose directories are missing. The fault is looked
    // for only after a write and a flush, since text may wait in a buffer until then.
    nowhere << streamtest::sampleText(2000);
    nowhere.flush();
    EXPECT_TRUE(nowhere.bad());
}

TEST(GzipStream, ReadsWhatGzipWritesFromFilesAndStreams) {
    streamtest::ScratchDir dir;
    std::string text = streamtest::sampleText(5000);
    // Here gzip compresses its standard input, so the header carries no file name; that case needs
    // the real file further down.
    std::string gz = runCommand("gzip -c -9", text);
    std::string path = dir.file("in.gz");
    streamtest::writeFile(path, gz);
    LxGzipStream fromFile(UnicodeString::fromUTF8(path));
    ASSERT_TRUE(fromFile.is_open());
    EXPECT_EQ(readAll(fromFile), text);

    std::istringstream source(gz);
    LxGzipStream fromStream(source);
    EXPECT_EQ(readAll(fromStream), text);
    EXPECT_FALSE(fromStream.bad());

    // The file name field (gzip keeps the name of a file it compresses) is skipped.
    std::string named = dir.file("named.txt");
    streamtest::writeFile(named, "named content");
    // With -k the plain file stays beside the new .gz, and the isGzip() check at the end still
    // needs it. The quotes keep a path with spaces in one piece.
    ASSERT_EQ(std::system(("gzip -k '" + named + "'").c_str()), 0);
    std::string withName = streamtest::readFile(named + ".gz");
    // Byte 3 of the header holds the flags, and 0x08 says that a name follows. Without it the read
    // below would prove nothing about skipping the name.
    ASSERT_TRUE(withName[3] & 0x08);
    std::istringstream namedSource(withName);
    LxGzipStream namedStream(namedSource);
    EXPECT_EQ(readAll(namedStream), "named content");

    // The caller owns the stream that getGzipStream() returns.
    std::unique_ptr<std::istream> byUri(LxUri(UnicodeString::fromUTF8(path)).getGzipStream());
    ASSERT_TRUE(byUri);
    EXPECT_EQ(readAll(*byUri), text);
    EXPECT_TRUE(LxUri(UnicodeString::fromUTF8(path)).isGzip());
    EXPECT_FALSE(LxUri(UnicodeString::fromUTF8(named)).isGzip());
}

TEST(GzipStream, PassesOtherDataThroughWhole) {
    const std::string inputs[] = {
        "plain text, not gzip",
        "a",                                     // shorter than a header
        std::string("\x1F\x8B\x08\x20rest", 8),  // a reserved flag: not gzip
        "",
    };
    for (const std::string& input : inputs) {
        std::istringstream seekable(input);
        LxGzipStream a(seekable);
        EXPECT_EQ(readAll(a), input);
        // Header bytes taken from this source cannot be fetched again by seeking, so the stream
        // must hand them out itself. The shortest inputs also end before a ten-byte header is
        // complete, which must not make the stream bad.
        OneWaySource oneWay(input);
        std::istream source(&oneWay);
        LxGzipStream b(source);
        EXPECT_EQ(readAll(b), input) << "from a source that cannot seek";
        EXPECT_FALSE(b.bad());
    }
}

TEST(GzipStream, CutOrDamagedDataEndsBadly) {
    std::string text = streamtest::sampleText(5000);
    std::string gz = runCommand("gzip -c", text);
    std::istringstream cut(gz.substr(0, gz.size() / 2));
    LxGzipStream fromCut(cut);
    std::string read = readAll(fromCut);
    EXPECT_TRUE(fromCut.bad());
    // What was unpacked before the cut must be a true beginning of the text. substr() stops at the
    // end of the text, so surplus output would fail here too.
    EXPECT_EQ(read, text.substr(0, read.size()));

    std::string damaged = gz;
    // The header is the first ten bytes, as gzip read from a pipe, so only compressed data is hit.
    // Damage to the header itself could turn the input into plain data that is passed through
    // without a fault.
    for (std::size_t i = 20; i < 60; ++i) damaged[i] = '\xFF';
    std::istringstream bad(damaged);
    LxGzipStream fromDamaged(bad);
    readAll(fromDamaged);
    EXPECT_TRUE(fromDamaged.bad());

    streamtest::ScratchDir dir;
    std::string path = dir.file("cut.gz");
    streamtest::writeFile(path, gz.substr(0, gz.size() / 2));
    LxGzipStream cutFile(UnicodeString::fromUTF8(path));
    readAll(cutFile);
    EXPECT_TRUE(cutFile.bad());
}

TEST(GzipStream, EveryCutOrWrongTrailerIsAFaultInFilesAndStreamsAlike) {
    // Long enough for cuts to fall inside many compressed runs and at refill boundaries.
    const std::string text = streamtest::sampleText(2000);
    const std::string gz = runCommand("gzip -c", text);
    streamtest::ScratchDir dir;
    const std::string path = dir.file("cut.gz");
    streamtest::writeFile(path, gz);
    using Open = std::function<std::unique_ptr<std::istream>(std::istringstream&)>;
    // Each form opens the same bytes in its own way. The two path forms ignore the stream argument
    // and read the file, so the file and the string must be changed together in every round.
    const std::pair<const char*, Open> forms[] = {
        {"LxGzipStream(path)",
         [&](std::istringstream&) { return std::make_unique<LxGzipStream>(path.c_str()); }},
        {"LxUri::getGzipStream()",
         [&](std::istringstream&) {
             return std::unique_ptr<std::istream>(LxUri(UnicodeString::fromUTF8(path)).getGzipStream());
         }},
        {"LxGzipStream(stream)", [](std::istringstream& in) { return std::make_unique<LxGzipStream>(in); }},
    };
    // From the last byte of the trailer down to the end of the member header.
    for (std::size_t cut = gz.size() - 1; cut >= 10; --cut) {
        // The cuts go downwards, so each call only shortens the file. Growing it again would fill
        // it with zero bytes instead of the lost data.
        std::filesystem::resize_file(path, cut);
        for (const auto& [name, open] : forms) {
            std::istringstream source(gz.substr(0, cut));
            std::unique_ptr<std::istream> in = open(source);
            ASSERT_TRUE(in) << name;
            const std::string read = readAll(*in);
            ASSERT_TRUE(in->bad()) << name << " cut at " << cut << " of " << gz.size();
            ASSERT_EQ(read, text.substr(0, read.size())) << name << " cut at " << cut;
        }
    }
    // A trailer whose CRC-32 (first four bytes) or length (last four) does not match the data.
    for (std::size_t at : {gz.size() - 8, gz.size() - 5, gz.size() - 4, gz.size() - 1}) {
        std::string damaged = gz;
        // Flipping one bit changes the byte whatever its value was.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
        // The loop above left only ten bytes in the file, so it is written anew in full.
        streamtest::writeFile(path, damaged);
        for (const auto& [name, open] : forms) {
            std::istringstream source(damaged);
            std::unique_ptr<std::istream> in = open(source);
            ASSERT_TRUE(in) << name;
            // The trailer comes after the data, so the whole text is still delivered and the
            // mismatch shows only in the state of the stream.
            EXPECT_EQ(readAll(*in), text) << name;
            EXPECT_TRUE(in->bad()) << name << " with trailer byte " << at - (gz.size() - 8) << " changed";
        }
    }
}

TEST(GzipStream, PutsBackTenBytesOverARefill) {
    std::string text = streamtest::sampleText(2000);
    std::istringstream source(runCommand("gzip -c", text));
    LxGzipStream in(source);
    std::string first(4096, '\0');
    in.read(first.data(), 4096);
    // get() returns 0 to 255, while a plain char may be negative, hence the cast.
    EXPECT_EQ(in.get(), static_cast<unsigned char>(text[4096]));
    // After 4096 bytes and one more, the position is 4097. The first unget() returns the byte just
    // read, the other ten go back to position 4086, and one step further must fail.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(in.unget()) << i;
    EXPECT_FALSE(in.unget());
}

TEST(GzipStream, AnUnopenablePathReadsNothing) {
    LxGzipStream in(UnicodeString(u"/nonexistent/x.gz"));
    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    // The class gives a closed stream for a path it cannot open, whereas the URI gives no stream
    // at all.
    EXPECT_EQ(LxUri(u"/nonexistent/x.gz").getGzipStream(), nullptr);
}

}  // namespace
