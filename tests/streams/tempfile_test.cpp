// Temporary files: names, exclusive creation, removal and inflating into them.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxTempFile.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "StreamTestTools.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// Only the length of suffix is used to cut the name, so the caller must pass the one the file was
// made with. The digits after the last underscore are read as hex: "/t/x1a2b_001f.tmp" leaves
// "001f", which gives 31. With no digits there, stoul throws.
unsigned counterOf(const std::string& name, const std::string& suffix) {
    std::string stem = name.substr(0, name.size() - suffix.size());
    return static_cast<unsigned>(std::stoul(stem.substr(stem.rfind('_') + 1), nullptr, 16));
}

// dir must already end in a slash, as nothing is put between it and the "x". Process 255 gives
// "x0ff_"; a larger id simply takes more than three digits.
std::string prefixFor(const std::string& dir) {
    char pid[16];
    std::snprintf(pid, sizeof(pid), "%03x_", static_cast<unsigned>(getpid()));
    return dir + "x" + pid;
}

TEST(TempFile, MakesUniqueOwnerOnlyFilesInTheDirectoryGiven) {
    streamtest::ScratchDir dir;
    std::string base = dir.path().string() + "/";
    std::string a = utf8(LxTempFile::getTempFile(base.c_str(), "x", ".tmp"));
    std::string b = utf8(LxTempFile::getTempFile(base.c_str(), "x", ".tmp"));
    // Searching backwards from position 0 can only match at the start, so this is a starts-with
    // test.
    EXPECT_EQ(a.rfind(prefixFor(base), 0), 0u) << a;
    // Holds only while no other temporary name is made in this process between the two calls.
    EXPECT_EQ(counterOf(b, ".tmp"), counterOf(a, ".tmp") + 1);
    struct stat info;
    ASSERT_EQ(stat(a.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    // No separator is added to the directory.
    std::string glued = utf8(LxTempFile::getTempFile(UnicodeString::fromUTF8(base + "sub"), u"x", u""));
    // "sub" and "x" run together into one file name in base; no folder called sub is needed.
    EXPECT_EQ(glued.rfind(base + "subx", 0), 0u) << glued;
}

TEST(TempFile, LeavesTheHostsRandomSequenceAlone) {
    std::srand(4242);
    int expected = std::rand();
    // The same seed again makes the next draw equal expected, unless creating the file draws from
    // or reseeds the sequence.
    std::srand(4242);
    LxTempFile holder(nullptr, "rnd", "");
    EXPECT_EQ(std::rand(), expected);
}

TEST(TempFile, SkipsNamesThatExistAndLeavesThemAlone) {
    streamtest::ScratchDir dir;
    std::string base = dir.path().string() + "/";
    std::string a = utf8(LxTempFile::getTempFile(base.c_str(), "x", ".tmp"));
    unsigned next = counterOf(a, ".tmp") + 1;
    char name[64];
    // This must match the library's own name format exactly. Otherwise the planted file blocks
    // nothing and b gets next instead of next + 1.
    std::snprintf(name, sizeof(name), "%03x_%04x.tmp", static_cast<unsigned>(getpid()), next);
    std::string taken = base + "x" + name;
    streamtest::writeFile(taken, "someone else's");
    std::string b = utf8(LxTempFile::getTempFile(base.c_str(), "x", ".tmp"));
    // If a ended in 001f, the planted file holds 0020 and b must end in 0021.
    EXPECT_EQ(counterOf(b, ".tmp"), next + 1);
    EXPECT_EQ(streamtest::readFile(taken), "someone else's");
}

TEST(TempFile, ThrowsWhenItCannotCreate) {
    try {
        LxTempFile::getTempFile("/nonexistent-dir/", "x", ".tmp");
        // Without this, a call that returned normally would pass the test unnoticed.
        FAIL() << "no error";
    } catch (const LxError& error) {
        EXPECT_EQ(error.getErrorCode(), IO_CANNOT_CREATE_TEMP_FILE);
        EXPECT_TRUE(error.getRawMessage().startsWith(u"Cannot create temporary file: /nonexistent-dir/x"))
            << utf8(error.getRawMessage());
        EXPECT_NE(error.getRawMessage().indexOf(u" (cannot create)\n"), -1);
    }
}

TEST(TempFile, RemovesItsFileUnlessReleased) {
    std::string removed, kept;
    {
        LxTempFile holder(nullptr, "pv", ".tmp");
        // Copied out because the name is checked after the holder is gone.
        removed = utf8(holder.getFileName());
        EXPECT_TRUE(holder.isTempFile());
        EXPECT_TRUE(std::filesystem::exists(removed));
    }
    EXPECT_FALSE(std::filesystem::exists(removed));
    {
        LxTempFile holder(nullptr, "pv", ".tmp");
        // From here the file belongs to the test, which has to remove it itself below.
        kept = utf8(holder.releaseFileName());
        EXPECT_FALSE(holder.isTempFile());
    }
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(LxTempFile::removeTempFile(kept.c_str()));
    EXPECT_FALSE(std::filesystem::exists(kept));
    // A file that is already missing counts as removed.
    EXPECT_TRUE(LxTempFile::removeTempFile(UnicodeString(u"/nonexistent/x")));
    std::string dir = utf8(LxTempFile::getTempDirectory());
    EXPECT_EQ(dir.back(), '/');
}

TEST(TempFile, ReportsAFileThatCannotBeRemovedButNeverThrowsFromItsDestructor) {
    // A directory of that name is no file that removal can take away.
    streamtest::ScratchDir dir;
    std::string path = dir.file("busy");
    std::filesystem::create_directory(path);
    // Held by pointer so that reset can run the destructor at a chosen point, while the directory
    // still blocks removal.
    auto holder = std::make_unique<LxTempFile>();
    holder->setFileName(UnicodeString::fromUTF8(path));
    try {
        holder->remove();
        FAIL() << "no error";
    } catch (const LxError& error) {
        EXPECT_EQ(error.getErrorCode(), IO_CANNOT_REMOVE_TEMP_FILE);
        EXPECT_TRUE(error.getRawMessage().startsWith(u"Cannot remove temporary file: "))
            << utf8(error.getRawMessage());
    }
    // After the failed removal the holder refuses a new name as well.
    EXPECT_THROW(holder->setFileName("other"), LxError);
    EXPECT_NO_THROW(holder.reset());
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(TempFile, MakesFilesInUuidDirectories) {
    std::string path, directory;
    {
        LxTempFile holder;
        path = utf8(holder.setFileNameInUUIDDirectory(u"doc.xml"));
        directory = path.substr(0, path.rfind('/'));
        EXPECT_TRUE(std::filesystem::exists(path));
        // Size minus slash position minus one is the length of the last component: "/t/ab" gives 5
        // - 2 - 1 = 2. A UUID written without hyphens has 32 hex digits.
        EXPECT_EQ(directory.size() - directory.rfind('/') - 1, 32u);
        struct stat info;
        ASSERT_EQ(stat(directory.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The directory made for the file must go with it, not just the file.
    EXPECT_FALSE(std::filesystem::exists(directory));
    LxTempFile holder;
    for (const char16_t* name : {u"../escape", u"a/b", u"..", u""}) {
        try {
            holder.getTempFileInUUIDDirectory(name);
            // Unlike FAIL, this does not leave the test, so the remaining names are still tried.
            ADD_FAILURE() << "accepted " << utf8(name);
        } catch (const LxError& error) {
            EXPECT_EQ(error.getErrorCode(), IO_CANNOT_CREATE_TEMP_FILE);
        }
    }
}

TEST(TempFile, InflatesRawDeflateData) {
    std::string text = streamtest::sampleText(3000);
    std::string deflated = streamtest::rawDeflate(text);
    // Points into deflated, which must stay alive and unchanged for all the calls below.
    const auto* bytes = reinterpret_cast<const unsigned char*>(deflated.data());
    LxTempFile holder(nullptr, "inf", ".bin");
    EXPECT_TRUE(holder.inflate(bytes, static_cast<unsigned>(deflated.size())));
    EXPECT_EQ(streamtest::readFile(utf8(holder.getFileName())), text);

    std::ostringstream out;
    // Half the data ends before the final deflate block is complete. What may already have reached
    // out is not checked.
    EXPECT_FALSE(LxTempFile::inflate(out, bytes, static_cast<unsigned>(deflated.size() / 2)));  // cut short
    EXPECT_FALSE(LxTempFile::inflate(out, bytes, 0));
    std::ostringstream broken;
    // With badbit set beforehand every write fails, so even complete, valid data must be reported
    // as false.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(LxTempFile::inflate(broken, bytes, static_cast<unsigned>(deflated.size())));
    LxTempFile nowhere;
    // The parent folder does not exist, so the file cannot be opened for writing; inflate reports
    // that by returning false, not by throwing.
    nowhere.setFileName("/nonexistent/dir/f");
    EXPECT_FALSE(nowhere.inflate(bytes, static_cast<unsigned>(deflated.size())));
}

}  // namespace
