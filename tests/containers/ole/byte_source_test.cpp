#include <PavoCommon/containers/KoIOobj.h>

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>

using namespace VexoCommon;
using pavotest::TempDir;

TEST(FileByteSource, ReadOnlyOpenMeasuresAndRefusesDirectories) {
    TempDir dir;
    const std::string path = dir.write("a.bin", "0123456789");
    KoFileIOobj file(path.c_str(), "rb");
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.Open());  // a second open changes nothing
    char bytes[4] = {};
    EXPECT_TRUE(file.Seek(-3, 2));
    EXPECT_EQ(file.Read(bytes, 4), 3);
    EXPECT_EQ(std::string(bytes, 3), "789");
    EXPECT_EQ(file.Read(bytes, 4), 0);

    KoFileIOobj directory(UnicodeString::fromUTF8(dir.path("")), "rb");
    EXPECT_FALSE(directory.Open());
    EXPECT_EQ(directory.Read(bytes, 1), -1);
    KoFileIOobj missing(dir.path("none").c_str(), "rb");
    EXPECT_FALSE(missing.Open());
}

TEST(FileByteSource, WritableOpenCreatesAndKeepsTheTail) {
    TempDir dir;
    KoFileIOobj created(dir.path("new.bin").c_str(), "wb");
    ASSERT_TRUE(created.Open());
    EXPECT_EQ(created.Write("abc", 3), 3);
    created.Close();
    EXPECT_EQ(TempDir::read(dir.path("new.bin")), "abc");

    const std::string path = dir.write("old.bin", "0123456789");
    KoFileIOobj file(path.c_str(), "wb");
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Write("xy", 2), 2);
    file.Close();
    EXPECT_EQ(TempDir::read(path), "xy23456789");
}

TEST(FileByteSource, ModeLettersApplyLeftToRight) {
    const struct {
        const char* mode;
        bool writable, binary;
    } cases[] = {{"rwbt", true, false}, {"ab", false, true}, {"wr", false, false}, {"tb", false, true}};
    for (const auto& c : cases) {
        KoFileIOobj file("x", c.mode);
        EXPECT_EQ(file.IsWritable(), c.writable) << c.mode;
        EXPECT_EQ(file.IsBinary(), c.binary) << c.mode;
        EXPECT_FALSE(file.IsOpened()) << c.mode;
    }
}

TEST(FileByteSource, MacBinaryHeaderIsSkippedByAbsoluteSeeks) {
    TempDir dir;
    std::string bytes(128, 'h');
    bytes += "data";
    const std::string path = dir.write("mac.bin", bytes);
    KoFileIOobj file(path.c_str(), "rb");
    file.SetMACBinary();
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Seek(0, 0));
    EXPECT_EQ(file.Tell(), 0);
    char four[4];
    ASSERT_EQ(file.Read(four, 4), 4);
    EXPECT_EQ(std::string(four, 4), "data");

    std::istringstream in(bytes);
    KoStreamIOobj stream(&in);
    stream.SetMACBinary();
    ASSERT_TRUE(stream.Open());
    ASSERT_TRUE(stream.Seek(0, 0));
    EXPECT_EQ(stream.Tell(), 128);  // the stream form does not correct its position
}

TEST(FileByteSource, AdoptedDescriptorWorksUntilClosed) {
    TempDir dir;
    const std::string path = dir.write("fd.bin", "hello");
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(descriptor, 0);
    char mode[] = "rb";
    KoFileIOobj file(descriptor, mode);
    char bytes[5];
    EXPECT_EQ(file.Read(bytes, 2), 2);  // usable before Open
    ASSERT_TRUE(file.Open());
    EXPECT_TRUE(file.Close());
    // The descriptor is gone; a later descriptor with the same number must not be touched.
    const int reused = ::open(path.c_str(), O_RDONLY);
    EXPECT_EQ(file.Read(bytes, 1), -1);
    EXPECT_FALSE(file.Seek(0, 0));
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_FALSE(file.Open());
    ::close(reused);
}

TEST(FileByteSource, CopiesDoNotShareTheDescriptor) {
    TempDir dir;
    const std::string path = dir.write("c.bin", "abc");
    KoFileIOobj file(path.c_str(), "rb");
    ASSERT_TRUE(file.Open());
    {
        KoFileIOobj copy(file);
        EXPECT_FALSE(copy.IsOpened());
        ASSERT_TRUE(copy.Open());
        char byte;
        EXPECT_EQ(copy.Read(&byte, 1), 1);
    }
    char bytes[3];
    EXPECT_EQ(file.Read(bytes, 3), 3);  // the copy's close left this descriptor alone
    KoFileIOobj assigned("other", "wb");
    assigned = file;
    EXPECT_FALSE(assigned.IsWritable());
    EXPECT_TRUE(assigned.Open());
}

TEST(StreamByteSource, OpensFromAnyPositionAndSeeksWithItsOwnOrigins) {
    std::istringstream in("0123456789ABCDEFGHIJ");
    in.seekg(7);
    KoStreamIOobj source(&in);
    EXPECT_TRUE(source.IsBinary());
    ASSERT_TRUE(source.Open());
    EXPECT_EQ(source.Tell(), 0);
    ASSERT_TRUE(source.Seek(-10, 1));  // origin 1 is the end here
    char bytes[3];
    ASSERT_EQ(source.Read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "ABC");
    ASSERT_TRUE(source.Seek(2, 2));  // and 2 the current position
    EXPECT_EQ(source.Tell(), 15);
    EXPECT_EQ(source.Write("x", 1), -1);
}

TEST(StreamByteSource, StaysFailedAfterAShortRead) {
    std::istringstream in("abc");
    KoStreamIOobj source(&in);
    ASSERT_TRUE(source.Open());
    char bytes[8];
    EXPECT_EQ(source.Read(bytes, 8), 3);
    EXPECT_EQ(source.Read(bytes, 8), 0);
    EXPECT_FALSE(source.Seek(0, 0));
    EXPECT_EQ(source.Tell(), -1);
    EXPECT_TRUE(source.Close());
}
