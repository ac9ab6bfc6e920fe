// File streams named in UTF-16: the mode table, opening rules and reading through blocks.
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "StreamTestTools.h"

using namespace VexoCommon;
using streamtest::readAll;
using streamtest::readFile;
using streamtest::writeFile;

namespace {

UnicodeString u(const std::string& path) {
    return UnicodeString::fromUTF8(path);
}

// The path in this system's wide characters.
std::wstring wide(const std::string& path) {
    UnicodeString name = u(path);
    // Sized in code points, not UTF-16 units: a surrogate pair becomes one wide character.
    std::wstring text(static_cast<std::size_t>(name.countChar32()), L'\0');
    UErrorCode status = U_ZERO_ERROR;
    // The cast needs a wchar_t of 32 bits. The buffer has no room for a terminator from ICU, which
    // is only a warning there; std::wstring supplies its own.
    name.toUTF32(reinterpret_cast<UChar32*>(text.data()), static_cast<int32_t>(text.size()), status);
    return text;
}

TEST(FileStream, OpensNamesOutsideAsciiAndReadsLargeFilesWhole) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("\xE6\x96\x87\xE6\x9B\xB8 \xC3\xA9.bin");
    // The text has to be longer than one buffer, so that reading it whole crosses from block to
    // block.
    std::string bytes = streamtest::sampleText(20000);  // several blocks
    writeFile(path, bytes);
    LxIFileStream in(u(path), std::ios::binary);
    ASSERT_TRUE(in.is_open());
    EXPECT_EQ(readAll(in), bytes);
    EXPECT_TRUE(in.eof());
    EXPECT_FALSE(in.bad());

    // The same name in this system's wide characters.
    LxIFileStream byWideName(wide(path).c_str(), std::ios::binary);
    EXPECT_EQ(readAll(byWideName), bytes);
}

TEST(FileStream, TakesAWideNameWithItsModeInAnInt) {
    streamtest::ScratchDir dir;
    const std::wstring name = wide(dir.file("\xC3\xA9.txt"));
    // Kept in int variables, so that the calls below pass the mode as an int and not as
    // std::ios::openmode.
    const int replace = std::ios::trunc | std::ios::binary, append = std::ios::app, read = std::ios::binary;
    {
        LxOFileStream out(name.c_str(), replace);
        out << "old text";
    }
    {
        LxOFileStream out(name.c_str(), replace);  // trunc is honoured
        out << "ab";
    }
    {
        LxOFileStream out;
        out.open(name.c_str(), append);
        out << "c";
    }
    LxIFileStream in(name.c_str(), read);
    ASSERT_TRUE(in.is_open());
    // Without truncation "ab" would only overwrite the start of "old text", and the appended "c"
    // would make it "abd textc".
    EXPECT_EQ(readAll(in), "abc");
    LxFileStreamBuf buf;
    // The bare buffer is given in explicitly, whereas the LxIFileStream above is opened with
    // binary alone.
    EXPECT_TRUE(buf.open(name.c_str(), read | static_cast<int>(std::ios::in)));
    LxIFileStream missing(wide(dir.file("missing")).c_str(), read);
    EXPECT_TRUE(missing.fail());
}

// The inner scopes matter: leaving one closes its stream, so the bytes are in the file before
// readFile() opens it separately. The steps build on each other, since each expects the contents
// that the one before left.
TEST(FileStream, FollowsItsModeTable) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("f.txt");
    {
        LxOFileStream out(u(path), std::ios::binary);
        out << "first";
    }
    EXPECT_EQ(readFile(path), "first");
    {
        LxOFileStream out(u(path), std::ios::ate | std::ios::binary);  // appends
        out << "+more";
    }
    EXPECT_EQ(readFile(path), "first+more");
    {
        LxFileStreamBuf buf;
        ASSERT_TRUE(buf.open(u(path), std::ios::in | std::ios::out | std::ios::binary));  // "a+"
        std::iostream both(&buf);
        EXPECT_EQ(readAll(both), "first+more");
        // readAll() stops with eof and fail set, and the insertion below would write nothing while
        // they are.
        both.clear();
        both << "!";
    }
    EXPECT_EQ(readFile(path), "first+more!");
    {
        LxFileStreamBuf buf;
        // Opening alone empties the file; nothing is written through this buffer.
        ASSERT_TRUE(buf.open(u(path), std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary));
    }
    EXPECT_EQ(readFile(path), "");
    std::string created = dir.file("new.txt");
    LxFileStreamBuf append;
    // Reading and writing together creates a missing file, which the standard file buffer does not
    // do for the same two flags.
    EXPECT_TRUE(append.open(u(created), std::ios::in | std::ios::out));
    EXPECT_TRUE(std::filesystem::exists(created));
    LxFileStreamBuf none;
    EXPECT_EQ(none.open(u(path), std::ios::binary), nullptr);  // neither in nor out
    LxFileStreamBuf narrow;
    EXPECT_TRUE(narrow.open(path.c_str(), static_cast<short>(std::ios::in | std::ios::binary)));
    LxIFileStream old;
    // The pointer leads into a temporary string that lives to the end of this statement, long
    // enough for open().
    old.open(u(path).getTerminatedBuffer(), static_cast<short>(std::ios::binary));  // in is added
    EXPECT_TRUE(old.is_open());
}

TEST(FileStream, RefusesASecondOpenDirectoriesAndMissingFiles) {
    streamtest::ScratchDir dir;
    std::string a = dir.file("a"), b = dir.file("b");
    writeFile(a, "AAA");
    writeFile(b, "BBB");
    LxFileStreamBuf buf;
    ASSERT_TRUE(buf.open(u(a), std::ios::in));
    // A refused second open must leave the first file in place: the read below still gives "AAA".
    EXPECT_EQ(buf.open(u(b), std::ios::in), nullptr);
    std::istream in(&buf);
    EXPECT_EQ(readAll(in), "AAA");

    // A plain fopen() for reading may succeed on a directory (a later test relies on that), so the
    // refusal has to come from the file stream.
    LxIFileStream directory(u(dir.path().string()));
    EXPECT_FALSE(directory.is_open());
    EXPECT_TRUE(directory.fail());
    LxIFileStream missing(u(dir.file("missing")));
    EXPECT_TRUE(missing.fail());
}

// What a program started now would find open: the targets of its inherited descriptors.
std::string descriptorsOfAChild() {
    // Here /proc/self is the ls process, which got its descriptors from this one through the
    // shell. The long format prints the file that each link leads to. Without /proc the error text
    // is discarded and the listing is empty, which the caller treats as a reason to skip.
    std::FILE* child = popen("ls -l /proc/self/fd/ 2>/dev/null", "r");
    if (child == nullptr) return {};
    std::string listing;
    char block[4096];
    while (std::size_t n = std::fread(block, 1, sizeof(block), child)) listing.append(block, n);
    pclose(child);
    return listing;
}

// This process's open descriptors by the files they name, each with whether it closes on exec.
std::map<std::string, bool> ownDescriptorsClosedOnExec() {
    std::map<std::string, bool> closes;
    std::error_code error;
    // Where /proc is absent the iterator reports through error and the loop does not run, so the
    // map comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        if (error) continue;
        const int flags = fcntl(std::stoi(entry.path().filename().string()), F_GETFD);
        // Two descriptors on one file share a key and the later one wins, so a caller needs a
        // separate file for each stream that it checks.
        if (flags >= 0) closes[target.string()] = (flags & FD_CLOEXEC) != 0;
    }
    return closes;
}

TEST(FileStream, DescriptorsAreNotInheritedByProgramsStarted) {
    streamtest::ScratchDir dir;
    // One file for each way of opening, plus "inherited", the control that is opened without
    // close-on-exec.
    std::vector<std::string> names = {"in",      "out",     "narrow",  "gzip",
                                      "fstream", "ostream", "archive", "inherited"};
    // The files must exist first, because several of the streams below open them only for reading.
    for (const std::string& name : names) writeFile(dir.file(name), "x");
    LxIFileStream in(u(dir.file("in")), std::ios::binary);
    LxOFileStream out(u(dir.file("out")), std::ios::app);
    LxFileStreamBuf narrow;
    narrow.open(dir.file("narrow").c_str(), std::ios::in);
    LxGzipStream gzip(u(dir.file("gzip")));
    std::unique_ptr<std::fstream> both(LxUri(u(dir.file("fstream"))).getFStream());
    std::unique_ptr<std::ostream> output(LxUri(u(dir.file("ostream"))).getOStream());
    LxZipFile archive(dir.file("archive").c_str());  // the narrow path keeps a standard stream open
    ASSERT_TRUE(in.is_open() && out.is_open() && narrow.is_open() && gzip.is_open() && both && output);
    std::FILE* plain = std::fopen(dir.file("inherited").c_str(), "r");  // an inheritable one
    ASSERT_NE(plain, nullptr);

    // Each descriptor is marked close-on-exec, where this process can list its own.
    const std::map<std::string, bool> closes = ownDescriptorsClosedOnExec();
    if (!closes.empty()) {
        for (const std::string& name : names) {
            auto found = closes.find(dir.file(name));
            ASSERT_NE(found, closes.end()) << name;
            // The control must show false; this proves that the flag is really being read and not
            // reported as set for everything.
            EXPECT_EQ(found->second, name != "inherited") << name;
        }
    }

    // The child has to start while all the streams and the control are still open.
    std::string listing = descriptorsOfAChild();
    std::fclose(plain);
    if (listing.empty()) GTEST_SKIP() << "no listing of a child's descriptors";
    auto listed = [&](const std::string& name) {
        // The newline ties the match to the end of a listed path. Without it "in" would be found
        // inside "inherited" and reported as leaked.
        return listing.find(dir.file(name) + "\n") != std::string::npos;
    };
    // If the control is missing from the listing, the absence of the other names proves nothing.
    ASSERT_TRUE(listed("inherited")) << listing;
    for (const std::string& name : names) {
        if (name == "inherited") continue;
        EXPECT_FALSE(listed(name)) << name;
    }
}

TEST(FileStream, ClosingAClosedStreamFails) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("c");
    writeFile(path, "x");
    LxIFileStream in(u(path));
    in.close();
    EXPECT_FALSE(in.fail());
    EXPECT_FALSE(in.is_open());
    // The first close succeeds; the second finds no open file, and the stream turns that into its
    // fail bit. The bare buffer reports the same case as a null pointer.
    in.close();
    EXPECT_TRUE(in.fail());
    LxFileStreamBuf never;
    EXPECT_EQ(never.close(), nullptr);
}

TEST(FileStream, SeeksAndPeeksWithoutMoving) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("s");
    writeFile(path, "0123456789");
    LxIFileStream in(u(path), std::ios::binary);
    in.seekg(4);
    EXPECT_EQ(in.peek(), '4');
    EXPECT_EQ(in.get(), '4');
    EXPECT_EQ(in.tellg(), 5);
    // Two back from the end of ten bytes is offset 8, so "89" is left.
    in.seekg(-2, std::ios::end);
    EXPECT_EQ(readAll(in), "89");
    // Reading to the end set the fail bit, which would make the next seek fail.
    in.clear();
    in.seekg(0);
    EXPECT_EQ(in.get(), '0');
    EXPECT_TRUE(in.unget());
    EXPECT_EQ(in.get(), '0');
}

TEST(FileStream, UsesACallersFileInOrderAndLeavesItOpen) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("shared");
    writeFile(path, "abcdef");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    {
        // A buffer over a caller's FILE may not read ahead: had it taken a whole block for the
        // first get(), fgetc() below would find the end of the file instead of 'b'.
        LxFileStreamBuf buf(file);
        std::istream in(&buf);
        EXPECT_EQ(in.get(), 'a');
        EXPECT_EQ(std::fgetc(file), 'b');  // the caller's own read continues in order
        EXPECT_EQ(in.get(), 'c');
    }
    EXPECT_EQ(std::fgetc(file), 'd');  // still open
    std::fclose(file);
}

TEST(FileStream, WritesLargeBlocksAndSmallPiecesInOrder) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("w");
    std::string big = streamtest::sampleText(10000);
    {
        LxOFileStream out(u(path), std::ios::binary);
        out << "head:";
        // The five bytes of "head:" may still be pending when this large block arrives. A write
        // that went straight to the file without flushing them first would put them out of order.
        out.write(big.data(), static_cast<std::streamsize>(big.size()));
        out << ":tail";
        // Closed by hand, because a failure to write the last bytes shows only in the state of the
        // stream, which is gone after the destructor.
        out.close();
        EXPECT_FALSE(out.fail());
    }
    EXPECT_EQ(readFile(path), "head:" + big + ":tail");
}

TEST(FileStream, IsClosedAfterAFailingClose) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // This device opens normally but refuses writes for lack of space, so the short text waits in
    // the buffer and the error appears at the close.
    LxOFileStream out(UnicodeString(u"/dev/full"), std::ios::binary);
    ASSERT_TRUE(out.is_open());
    out << "cannot be stored";
    out.close();  // the pending bytes cannot be written
    EXPECT_TRUE(out.fail());
    // A failed close still gives up the file; the stream does not stay half open.
    EXPECT_FALSE(out.is_open());
}

TEST(FileStream, AReadThatFailsLeavesTheStreamBad) {
    streamtest::ScratchDir dir;
    std::FILE* directory = std::fopen(dir.path().c_str(), "r");  // reading it fails
    if (directory == nullptr) GTEST_SKIP() << "directories do not open here";
    LxFileStreamBuf buf(directory);
    std::istream in(&buf);
    // The buffer is told its stream before the first read. get() returns the same eof as at an
    // ordinary end, so the bad bit is what tells a failed read apart.
    buf.setOwner(&in);
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
    EXPECT_TRUE(in.bad());
    std::fclose(directory);
}

TEST(FileStream, AgreesWithAPlainStringWhenReadingAndWritingInTurn) {
    // A file opened for both has one position, which reads and writes move on.
    streamtest::ScratchDir dir;
    std::string path = dir.file("both");
    LxFileStreamBuf buf;
    ASSERT_TRUE(buf.open(u(path), std::ios::in | std::ios::out | std::ios::trunc | std::ios::binary));
    std::iostream file(&buf);
    // A fixed seed repeats the same steps in each run, so a reported step number can be reached
    // again.
    std::mt19937 random(7);
    std::string model;
    // The expected position, shared by reads and writes. It stays within 0 and the length of the
    // model, which substr() and replace() below require.
    std::size_t at = 0;
    for (int step = 0; step < 3000; ++step) {
        switch (random() % 3) {
            case 0: {
                // Mostly 1 to 50 bytes; about one write in 400 is 70000 bytes, to mix large blocks
                // with small pieces.
                std::string bytes(random() % 40000 < 100 ? 70000 : random() % 50 + 1, '\0');
                for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
                file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
                // Overwrites what is there and extends past the end. With a model of 10 bytes, a
                // position of 8 and 5 new bytes, 2 are replaced and the length becomes 13.
                model.replace(at, std::min(bytes.size(), model.size() - at), bytes);
                at += bytes.size();
                break;
            }
            case 1:
                // The + 1 lets the position fall exactly at the end, where a write appends and a
                // read finds nothing.
                at = random() % (model.size() + 1);
                ASSERT_TRUE(file.seekg(static_cast<std::streamoff>(at)));
                break;
            default: {
                std::size_t want = random() % 100;
                std::string read(want, '\0');
                file.read(read.data(), static_cast<std::streamsize>(want));
                // Near the end fewer bytes arrive than were asked for; substr() shortens the
                // expected piece in the same way.
                read.resize(static_cast<std::size_t>(file.gcount()));
                ASSERT_EQ(read, model.substr(at, want)) << "step " << step;
                at += read.size();
                // A short read sets eof and fail, after which tellg() would return -1 and the next
                // write would be refused.
                file.clear();
                break;
            }
        }
        ASSERT_EQ(file.tellg(), static_cast<std::streamoff>(at)) << "step " << step;
    }
    // The file is still open here, so pending bytes must go out before it is read through a second
    // stream.
    file.flush();
    EXPECT_EQ(readFile(path), model);
}

}  // namespace
