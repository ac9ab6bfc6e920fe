// The memory-block and inflater streams.
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxInflaterStream.h>

#include <gtest/gtest.h>

#include "StreamTestTools.h"

using namespace VexoCommon;
using streamtest::rawDeflate;
using streamtest::readAll;

namespace {

TEST(ArrayStream, ReadsABlockAndRewinds) {
    const char block[] = "abcdef";
    LxArrayIStream stream(block, 6, true);
    EXPECT_EQ(readAll(stream), "abcdef");
    // Reading to the end leaves the eof and fail bits set, and a seek on a failed stream fails
    // whatever the buffer does. Clearing them first makes the refusal below the answer of the
    // stream itself; the failed seek sets the fail bit again, hence the second clear().
    stream.clear();
    EXPECT_FALSE(stream.seekg(1));
    stream.clear();
    stream.rewind();
    EXPECT_EQ(stream.get(), 'a');
}

TEST(ArrayStream, ReadsTextAsUtf16InHostOrder) {
    UnicodeString text(u"A\u00E9\u3042");
    LxArrayIStream stream(text);
    // Two bytes a character, low byte first, as on a little-endian host: U+3042 gives 42 30. The
    // explicit length of 6 keeps the zero bytes in the expected string.
    EXPECT_EQ(readAll(stream), std::string("A\0\xE9\0\x42\x30", 6));
    UnicodeString bogus;
    bogus.setToBogus();
    LxArrayIStream none(bogus);
    EXPECT_EQ(readAll(none), "");
}

TEST(InflaterStream, InflatesAcrossRefillsAndStartsAgainAfterReset) {
    std::string text = streamtest::sampleText(500);
    ASSERT_GT(text.size(), 10000u);
    std::string deflated = rawDeflate(text);
    LxInflaterStream stream(deflated.data(), static_cast<unsigned>(deflated.size()), true);
    EXPECT_EQ(readAll(stream), text);
    EXPECT_TRUE(stream.eof());
    EXPECT_FALSE(stream.bad());
    stream.reset();
    // There is no clear() in between, so reset() has to drop the eof and fail bits as well as
    // restart the inflating; otherwise this read would return "".
    EXPECT_EQ(readAll(stream), text);
}

TEST(InflaterStream, PutsBackUpToTenBytesOverARefill) {
    std::string text = streamtest::sampleText(500);
    std::string deflated = rawDeflate(text);
    LxInflaterStream stream(deflated.data(), static_cast<unsigned>(deflated.size()), false);
    std::string first(4096, '\0');
    stream.read(first.data(), 4096);
    EXPECT_EQ(stream.get(), static_cast<unsigned char>(text[4096]));  // a refill
    // The position is 4097 here. The first put-back returns byte 4096, and ten more reach back
    // into the previous block, down to byte 4086; the twelfth is refused.
    for (int i = 0; i < 11; ++i) EXPECT_TRUE(stream.unget()) << "put-back " << i;
    EXPECT_FALSE(stream.unget());
}

TEST(InflaterStream, AnEmptyBlockIsAPlainEnd) {
    LxInflaterStream stream(nullptr, 0, false);
    EXPECT_EQ(stream.get(), std::char_traits<char>::eof());
    EXPECT_FALSE(stream.bad());
}

TEST(InflaterStream, DamagedOrCutDataEndsTheInputBadly) {
    std::string text = streamtest::sampleText(500);
    std::string deflated = rawDeflate(text);
    std::string cut = deflated.substr(0, deflated.size() / 2);
    LxInflaterStream shortened(cut.data(), static_cast<unsigned>(cut.size()), true);
    std::string read = readAll(shortened);
    EXPECT_TRUE(shortened.bad());
    // What came out before the cut must still be a true beginning of the text.
    EXPECT_EQ(read, text.substr(0, read.size()));

    // The low three bits of a first byte of FF announce a last block of the reserved type 3, so
    // the data is invalid from its start.
    std::string garbage(200, '\xFF');
    LxInflaterStream corrupt(garbage.data(), static_cast<unsigned>(garbage.size()), true);
    readAll(corrupt);
    EXPECT_TRUE(corrupt.bad());
}

}  // namespace
