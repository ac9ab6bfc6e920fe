// Encoding-conversion streams against iconv, on text that spans many blocks.
#include <PavoCommon/streams/LxKCVOStream.h>
#include <PavoCommon/streams/LxKCVStream.h>

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

#include "StreamTestTools.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using streamtest::readAll;
using streamtest::runCommand;

namespace {

// Japanese, Chinese and Korean text of many blocks, with the iconv names of its encodings and
// the names the library is handed.
struct Language {
    // Appears in failure messages alone; the conversions take their names from iconvName and
    // encoding.
    const char* name;
    std::u16string line;
    // The two names need not match: in the Korean row iconv is asked for CP949 while the library
    // is handed KS_C_5601-1987.
    const char* iconvName;
    const char* encoding;
};

// Ends each copy with a space, the digit i % 10 and a line feed, so neighbouring lines differ and
// a lost or doubled line shows up. "ab" taken twice gives "ab 0\nab 1\n".
std::u16string repeat(const std::u16string& line, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) text += line + u" " + std::u16string(1, char16_t(u'0' + i % 10)) + u"\n";
    return text;
}

const Language LANGUAGES[] = {
    {"Japanese", u"日本語の文章を変換します。かな、カナ、漢字。", "SHIFT_JIS", "Shift_JIS"},
    {"Japanese EUC", u"日本語の文章を変換します。かな、カナ、漢字。", "EUC-JP", "EUC-JP"},
    {"Japanese ISO-2022", u"日本語の文章を変換します。かな、カナ、漢字。", "ISO-2022-JP", "ISO-2022-JP"},
    {"Chinese GBK", u"中文文本的转换测试，简体字。", "GBK", "GBK"},
    {"Chinese Big5", u"中文文本的轉換測試，繁體字。", "BIG5", "BIG5"},
    {"Korean", u"한국어 문장을 변환합니다. 한글과 한자.", "CP949", "KS_C_5601-1987"},
};

// Takes the units as they lie in memory, two bytes each and without a mark, so the result is
// little-endian on a little-endian host: u"a" becomes 61 00. This is the byte form the conversion
// streams trade in.
std::string utf16le(const std::u16string& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST(KCVStream, ReadsWhatIconvWrites) {
    for (const Language& language : LANGUAGES) {
        // The Japanese line has 22 characters, 25 units with its suffix, so 600 lines make 30000
        // bytes of UTF-16 and 600 * 47 = 28200 bytes of Shift_JIS.
        std::u16string text = repeat(language.line, 600);  // tens of kilobytes
        std::string encoded =
            runCommand(std::string("iconv -f UTF-16LE -t ") + language.iconvName, utf16le(text));
        // Keeps the test meaningful: text that fitted into one block would never exercise a
        // character cut by a block's end. It also stops here if iconv delivered nothing.
        ASSERT_GT(encoded.size(), 3 * LxKCVStreamBuf::BLOCK_SIZE) << language.name;
        std::istringstream source(encoded);
        LxKCVStream in(&source, language.encoding);
        ASSERT_TRUE(in.is_open()) << language.name;
        // Compares inside EXPECT_TRUE so that a failure prints the language and not kilobytes of
        // raw bytes.
        EXPECT_TRUE(readAll(in) == utf16le(text)) << language.name;
        // Reading to the end may well leave other state bits set, so badbit alone is checked.
        EXPECT_FALSE(in.bad());
    }
}

TEST(KCVOStream, WritesWhatIconvReads) {
    for (const Language& language : LANGUAGES) {
        std::u16string text = repeat(language.line, 600);
        std::ostringstream target;
        {
            // After the target and the encoding come the flag for a leading mark, the line end
            // mode and the flag that picks U+3013 over '?' for characters the target lacks. The
            // inner scope destroys the stream before the target is read, so anything still held
            // has been written by then.
            LxKCVOStream out(&target, language.encoding, false, LxKCVOStreamBuf::LF_KEEP, false);
            ASSERT_TRUE(out.is_open()) << language.name;
            // Written in pieces of odd byte counts, so that units straddle the writes.
            std::string bytes = utf16le(text);
            // 777 is odd: the first piece ends one byte into unit 389 and the second begins with
            // that unit's other byte. For 30000 bytes there are 39 pieces, and std::min cuts the
            // last to 474.
            for (std::size_t at = 0; at < bytes.size(); at += 777)
                out.write(bytes.data() + at,
                          static_cast<std::streamsize>(std::min<std::size_t>(777, bytes.size() - at)));
        }
        std::string decoded =
            runCommand(std::string("iconv -f ") + language.iconvName + " -t UTF-16LE", target.str());
        EXPECT_TRUE(decoded == utf16le(text)) << language.name;
    }
}

TEST(KCVOStream, EndsAShiftedEncodingAtItsEnd) {
    std::ostringstream target;
    {
        LxKCVOStream out(&target, "ISO-2022-JP", false, LxKCVOStreamBuf::LF_KEEP, false);
        // The text ends while the encoding is shifted to kanji, and no ASCII follows that would
        // shift it back. The closing sequence has to come from the end of the stream itself.
        out.writeString(u"漢字");
    }
    std::string bytes = target.str();
    // With fewer than three bytes, size() - 3 below would wrap around and substr would throw.
    ASSERT_GE(bytes.size(), 3u);
    // ESC ( B selects ASCII again in ISO-2022-JP.
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\x1B(B");
}

TEST(KCVOStream, ConvertsLineEndsAsAsked) {
    struct Case {
        LxKCVOStreamBuf::LF_CONVERT mode;
        const char* expected;
    };
    // The input is a, LF, b, CR, LF. The LF modes convert each LF and leave the CR before it
    // alone, so LF_TO_CRLF turns the last pair into CR CR LF. CRLF_TO_LF makes one LF of the pair
    // and leaves the single LF after a as it is.
    const Case cases[] = {
        {LxKCVOStreamBuf::LF_TO_CRLF, "a\r\nb\r\r\n"},
        {LxKCVOStreamBuf::LF_TO_CR, "a\rb\r\r"},
        {LxKCVOStreamBuf::CRLF_TO_LF, "a\nb\n"},
        {LxKCVOStreamBuf::LF_KEEP, "a\nb\r\n"},
    };
    for (const auto& [mode, expected] : cases) {
        std::ostringstream target;
        {
            LxKCVOStream out(&target, "UTF-8", false, mode, false);
            out.writeString(u"a\nb\r");
            // Under CRLF_TO_LF the CR must stay held back through this flush: once in the target
            // it could not be withdrawn when the LF arrives.
            out.flush();  // the CR before the LF comes in another write
            out.writeString(u"\n");
        }
        EXPECT_EQ(target.str(), expected) << "mode " << mode;
    }
}

TEST(KCVOStream, SubstitutesWhatTheTargetLacks) {
    std::ostringstream plain, geta, latin;
    { LxKCVOStream(&plain, "Shift_JIS", false, LxKCVOStreamBuf::LF_KEEP, false).writeString(u"a\u20ACb"); }
    { LxKCVOStream(&geta, "Shift_JIS", false, LxKCVOStreamBuf::LF_KEEP, true).writeString(u"a\u20ACb"); }
    { LxKCVOStream(&latin, "ISO-8859-1", false, LxKCVOStreamBuf::LF_KEEP, true).writeString(u"a\u3042b"); }
    // Shift_JIS has no euro sign. With the last flag false, '?' takes its place.
    EXPECT_EQ(plain.str(), "a?b");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape \xAC.
    EXPECT_EQ(geta.str(),
              "a\x81\xAC"
              "b");                 // U+3013 in Shift_JIS
    // The substitute itself must exist in the target; ISO-8859-1 lacks U+3013 just as it lacks
    // U+3042, so '?' is used although the flag is set.
    EXPECT_EQ(latin.str(), "a?b");  // no U+3013 there
}

TEST(KCVOStream, HoldsBackSurrogatesOddBytesAndNuls) {
    std::ostringstream target;
    {
        LxKCVOStream out(&target, "UTF-8", false, LxKCVOStreamBuf::LF_KEEP, false);
        // D83D is the first half of a surrogate pair and means nothing alone, so the flush
        // delivers the x and the half stays behind.
        out.writeString(UnicodeString(u"x\xD83D"));
        out.flush();
        EXPECT_EQ(target.str(), "x");
        // Completes the pair: 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
        // Neither half may be replaced by a substitute on the way.
        out.writeString(UnicodeString(u"\xDE00"));
        out.flush();
        EXPECT_EQ(target.str(), "x\xF0\x9F\x98\x80");
        // 79 is the low byte of the unit 0079; the zero byte written next is its high byte, and y
        // appears once both are there.
        out.write("y", 1);  // half a unit waits
        out.flush();
        out.write("\0", 1);
        out.flush();
        EXPECT_EQ(target.str(), "x\xF0\x9F\x98\x80y");
        // A NUL before a line feed is as wide as one character, in zeros.
        out.writeString(UnicodeString(u"A\0\n", 3));
    }
    // The length is given because the text contains a NUL: x, four bytes of U+1F600, y, A, NUL and
    // LF make 9.
    EXPECT_EQ(target.str(), std::string("x\xF0\x9F\x98\x80yA\0\n", 9));
}

TEST(KCVOStream, StopsAtItsLimit) {
    std::ostringstream target;
    LxKCVOStream out(&target, "ISO-8859-1", false, LxKCVOStreamBuf::LF_KEEP, false);
    out.setLimit(10);
    out.writeString(u"ABCDEFGHIJKL");
    EXPECT_TRUE(out.isLimitOver());
    // The stream is still alive and was not flushed, so writeString itself must have passed the
    // bytes on.
    EXPECT_EQ(target.str(), "ABCDEFGHIJ");
    // The count covers the whole step that passed the limit, 12 characters, not the 10 bytes that
    // were let through.
    EXPECT_EQ(out.getOutputLength(), 12u);
    out.writeString(u"more");
    EXPECT_TRUE(out.isLimitOver());
    // Once the limit is passed, later text is neither written nor counted, so the length stays at
    // 12.
    EXPECT_EQ(out.getOutputLength(), 12u);
    EXPECT_EQ(target.str(), "ABCDEFGHIJ");

    std::ostringstream raw;
    LxKCVOStream rawOut(&raw, "UTF-8", false, LxKCVOStreamBuf::LF_KEEP, false);
    rawOut.setLimit(4);
    // Raw bytes obey the same limit and the same counting as converted text: 4 of 6 are written
    // and 6 are counted.
    rawOut.writeRawBuffer("123456", 6);
    EXPECT_EQ(raw.str(), "1234");
    EXPECT_EQ(rawOut.getOutputLength(), 6u);
}

TEST(KCVOStream, WritesANulBeforeALineFeedAsWideAsOneCharacter) {
    struct Case {
        const char* encoding;
        std::string expected;
    };
    // One character is one byte in ISO-8859-1 and two in UTF-16LE, so the NUL takes one or two
    // zero bytes there. The lengths are explicit because the strings begin with NULs.
    const Case cases[] = {
        {"ISO-8859-1", std::string("\0\n", 2)},
        {"UTF-16LE", std::string("\0\0\n\0", 4)},
    };
    for (const auto& [encoding, expected] : cases) {
        std::ostringstream target;
        {
            LxKCVOStream(&target, encoding, false, LxKCVOStreamBuf::LF_KEEP, false)
                .writeString(UnicodeString(u"\0\n", 2));
        }
        EXPECT_EQ(target.str(), expected) << encoding;
    }
}

TEST(KCVOStream, WritesNothingAfterTheStepThatPassesItsLimit) {
    // Without a limit the shifted text ends with its closing sequence; with one, the output is
    // cut where a step no longer fits and no closing sequence follows it.
    const UnicodeString text(u"abc漢字def漢字");
    std::ostringstream whole;
    { LxKCVOStream(&whole, "ISO-2022-JP", false, LxKCVOStreamBuf::LF_KEEP, false).writeString(text); }
    // Both limits fall inside a step: abc fills bytes 1 to 3, the shift sequence 4 to 6 and the
    // first two kanji 7 to 10. So 5 cuts into the shift sequence and 9 into the second kanji.
    for (const unsigned limit : {5u, 9u}) {
        std::ostringstream target;
        unsigned counted = 0;
        {
            LxKCVOStream out(&target, "ISO-2022-JP", false, LxKCVOStreamBuf::LF_KEEP, false);
            out.setLimit(limit);
            out.writeString(text);
            EXPECT_TRUE(out.isLimitOver()) << limit;
            // Taken while the stream lives; the target is read after its destruction, so a closing
            // sequence written at that point would be caught.
            counted = out.getOutputLength();
        }
        const std::string cut = target.str();
        EXPECT_LE(cut.size(), limit);
        EXPECT_GT(counted, limit);
        // The cut output must be a plain prefix of the unlimited one. A closing sequence added
        // after the cut would break the match.
        EXPECT_EQ(whole.str().compare(0, cut.size(), cut), 0) << limit;
    }
}

TEST(KCVOStream, CopiesRawStreams) {
    std::ostringstream target;
    LxKCVOStream out(&target, "UTF-8", false, LxKCVOStreamBuf::LF_KEEP, false);
    out.writeString(u"é");
    std::istringstream raw("<raw>");
    // The converted é must already be in front when the raw bytes arrive, and these go through
    // unconverted.
    out.writeRawStream(raw);
    EXPECT_EQ(*out.getOutputStream() ? target.str() : "", "\xC3\xA9<raw>");
    // Inserting an empty buffer into a standard ostream with operator<< sets failbit, so an empty
    // source needs care of its own.
    std::istringstream empty;  // copying nothing fails neither the target nor what follows
    out.writeRawStream(empty).writeString(u"!");
    EXPECT_EQ(*out.getOutputStream() ? target.str() : "", "\xC3\xA9<raw>!");
    EXPECT_TRUE(out.good());

    std::ostringstream limited;
    LxKCVOStream cut(&limited, "UTF-8", false, LxKCVOStreamBuf::LF_KEEP, false);
    cut.setLimit(20);
    // Far more input than the limit of 20, so the copy has to be cut off part way.
    std::istringstream big(std::string(30000, 'z'));
    cut.writeRawStream(big);
    EXPECT_EQ(limited.str(), std::string(20, 'z'));
    EXPECT_TRUE(cut.isLimitOver());
}

TEST(KCVOStream, WritesTheMarkWhenAsked) {
    std::ostringstream target;
    { LxKCVOStream(&target, "UTF-8", true, LxKCVOStreamBuf::LF_KEEP, false).writeString(u"a"); }
    // EF BB BF is U+FEFF in UTF-8. The literal is split because a is a hex digit and would extend
    // the last escape.
    EXPECT_EQ(target.str(),
              "\xEF\xBB\xBF"
              "a");
}

TEST(KCVOStream, GoesBadWhenItsTargetFails) {
    std::ostringstream target;
    // The target is broken before the stream is built, so the failure has to surface through
    // writing and flushing.
    target.setstate(std::ios::badbit);
    LxKCVOStream out(&target, "UTF-8", false, LxKCVOStreamBuf::LF_KEEP, false);
    out.writeString(u"text");
    out.flush();
    EXPECT_TRUE(out.bad());
    LxKCVOStream unknown(&target, "no-such-encoding", false, LxKCVOStreamBuf::LF_KEEP, false);
    EXPECT_FALSE(unknown.is_open());
    // Writing to a stream that did not open sets badbit instead of dropping the text silently.
    unknown << "x";
    EXPECT_TRUE(unknown.bad());
}

TEST(KCVStream, ReadsMalformedInputAsReplacementCharacters) {
    // FF occurs nowhere in UTF-8 and gives one U+FFFD, with the b after it kept. E3 81 begins a
    // three-byte character such as E3 81 82; the two bytes together give one U+FFFD, not two.
    std::istringstream source(
        "a\xFF"
        "b\xE3\x81");  // a bad byte, and a sequence cut at the end
    LxKCVStream in(&source, "UTF-8");
    EXPECT_EQ(readAll(in), utf16le(u"a\uFFFDb\uFFFD"));
}

TEST(KCVStream, DetectsTheEncodingAndRewinds) {
    std::u16string text = repeat(u"日本語の文章を変換します。かな、カナ、漢字。", 100);
    std::string encoded = runCommand("iconv -f UTF-16LE -t SHIFT_JIS", utf16le(text));
    std::istringstream source(encoded);
    UnicodeString name;
    // Starts as true so that the check for false proves the call sets it.
    bool mark = true;
    EXPECT_TRUE(LxKCVStream::detectEncoding(&source, name, mark));
    EXPECT_EQ(name, u"Shift_JIS");
    EXPECT_FALSE(mark);
    // Detection has to read from the source, so it must go back; otherwise the stream built next
    // would miss the beginning.
    EXPECT_EQ(source.tellg(), 0);
    // With a null encoding name the stream detects the encoding itself.
    LxKCVStream detected(&source, nullptr);
    EXPECT_TRUE(readAll(detected) == utf16le(text));

    std::istringstream empty("");
    // An empty source offers nothing to judge by, and the result says so.
    EXPECT_FALSE(LxKCVStream::detectEncoding(&empty, name, mark));
}

TEST(KCVOStream, OffersNoTargetWhoseConverterCannotBeCopied) {
    // The compound-text converter breaks when copied, which writing does; it still reads.
    std::ostringstream target;
    {
        LxKCVOStream out(&target, "x11compoundtext", false, LxKCVOStreamBuf::LF_KEEP, true);
        EXPECT_FALSE(out.is_open());
        // Writing to the unopened stream must leave the target untouched, which the empty string
        // below confirms.
        out.writeString(UnicodeString(u"abc"));
    }
    EXPECT_EQ(target.str(), "");
    std::istringstream source("abc");
    LxKCVStream in(&source, "x11compoundtext");
    EXPECT_TRUE(in.is_open());
    // Reading yields UTF-16LE, so three letters become six bytes, every second one zero; hence the
    // explicit length.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string("a\0b\0c\0", 6));
}

TEST(KCVStream, UnknownEncodingsDoNotOpen) {
    std::istringstream source("abc");
    LxKCVStream in(&source, "no-such-encoding");
    EXPECT_FALSE(in.is_open());
    // The source still holds "abc", but a stream that did not open ends at once instead of passing
    // the bytes through unconverted.
    EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

}  // namespace
