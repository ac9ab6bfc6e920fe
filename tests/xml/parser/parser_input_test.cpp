// Encodings, decoding and the reading of inputs in pieces.
#include <gtest/gtest.h>

#include <PavoCommon/streams/LxArrayIStream.h>

#include "xml/parser/ParserTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace VexoCommon;
using pavotest::ErrorLog;
using pavotest::utf8;

namespace {

// One reading of an input yields all three parts, so a test can check the decoded events together
// with the encoding that was settled on and the errors met on the way.
struct Outcome {
    std::string events;
    std::string encoding;
    std::vector<unsigned short> codes;
};

// A callback is set in each run, so errors that can be reported end up in the codes and reading
// goes on. An empty encoding leaves the choice to detection.
Outcome parse(const std::string& bytes, const UnicodeString& encoding = UnicodeString(),
              bool tokens = false) {
    std::istringstream in(bytes);
    ErrorLog log;
    auto p = LxXmlUtil::createXmlParser();
    p->setCallbackError(&ErrorLog::record, &log);
    p->setInput(in, encoding, UnicodeString());
    Outcome out;
    out.events = pavotest::events(*p, tokens);
    // The encoding is asked for after the last event, when a declaration in the document has had
    // its effect on it.
    out.encoding = utf8(p->getInputEncoding());
    out.codes = log.codes;
    return out;
}

std::string utf16le(const std::u16string& text, bool bom) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    // The loop works on code units, so a character beyond U+FFFF goes out as its two surrogates,
    // each with its low byte first.
    for (char16_t u : text) {
        bytes.push_back(char(u & 0xFF));
        bytes.push_back(char(u >> 8));
    }
    return bytes;
}

std::string utf16be(const std::u16string& text, bool bom) {
    std::string bytes = bom ? "\xFE\xFF" : "";
    for (char16_t u : text) {
        bytes.push_back(char(u >> 8));
        bytes.push_back(char(u & 0xFF));
    }
    return bytes;
}

std::string utf32(const std::u32string& text, bool big) {
    std::string bytes;
    // The shifts run 24, 16, 8, 0 for big-endian and the other way round for little-endian.
    // U+1F600 becomes 00 01 F6 00 or 00 F6 01 00. No mark is written; a caller that wants one puts
    // it in front.
    for (char32_t c : text)
        for (int i = 0; i < 4; ++i) bytes.push_back(char(c >> (big ? 24 - 8 * i : 8 * i)));
    return bytes;
}

// The text is U+00E9 and U+1F600 in UTF-8. The second needs a surrogate pair in UTF-16, so a
// decoder that handles single units alone cannot produce it.
const char* const ROOT_TEXT = "START_TAG {}:a\nTEXT [\xC3\xA9\xF0\x9F\x98\x80]\nEND_TAG {}:a\nEND_DOCUMENT\n";

}  // namespace

TEST(XmlParserInput, DetectsUnicodeFormsFromTheirFirstBytes) {
    const std::u16string doc = u"<a>\u00E9\U0001F600</a>";
    struct Case {
        std::string bytes;
        const char* encoding;
    };
    // With a mark the reported name leaves out the byte order; without one the order found is part
    // of the name. The UTF-32 mark FF FE 00 00 begins with the UTF-16 one, so the longer has to be
    // recognised first. Its literal contains null bytes and therefore needs the explicit length of
    // 4.
    const Case cases[] = {
        {utf16le(doc, true), "UTF-16"},
        {utf16le(doc, false), "UTF-16LE"},
        {utf16be(doc, true), "UTF-16"},
        {utf16be(doc, false), "UTF-16BE"},
        {"\xEF\xBB\xBF<a>\xC3\xA9\xF0\x9F\x98\x80</a>", "UTF-8"},
        {"<a>\xC3\xA9\xF0\x9F\x98\x80</a>", "UTF-8"},
        {utf32(U"<a>\u00E9\U0001F600</a>", false), "UTF-32LE"},
        {utf32(U"<a>\u00E9\U0001F600</a>", true), "UTF-32BE"},
        {std::string("\xFF\xFE\0\0", 4) + utf32(U"<a>\u00E9\U0001F600</a>", false), "UTF-32"},
    };
    for (const Case& c : cases) {
        const Outcome out = parse(c.bytes);
        EXPECT_EQ(out.events, ROOT_TEXT) << "for " << c.encoding;
        EXPECT_EQ(out.encoding, c.encoding);
        EXPECT_TRUE(out.codes.empty()) << c.encoding;
    }
}

TEST(XmlParserInput, DeclarationsApplyOnlyWhereTheBytesAllowThem) {
    // A byte-order mark wins over the declaration, which is reported when it contradicts it.
    const Outcome marked =
        parse(utf16le(u"<?xml version='1.0' encoding='UTF-8'?><a>\u00E9\U0001F600</a>", true));
    EXPECT_EQ(marked.events, ROOT_TEXT);
    // The mark says UTF-16 and the declaration UTF-8. The text is decoded by the mark, and the
    // conflict is the one report.
    EXPECT_EQ(marked.codes, std::vector<unsigned short>{XML_ENCODING_CONFLICT});
    const Outcome unmarked =
        parse(utf16le(u"<?xml version='1.0' encoding='UTF-8'?><a>\u00E9\U0001F600</a>", false));
    EXPECT_EQ(unmarked.events, ROOT_TEXT);
    // Without a mark the same declaration is passed over silently: it could be read only because
    // the bytes were already taken as UTF-16.
    EXPECT_TRUE(unmarked.codes.empty());
    // After UTF-8 detection a declared Latin-1 applies, bytes read ahead included.
    const Outcome latin = parse("<?xml version='1.0' encoding='ISO-8859-1'?><a>\xE9\xFF</a>");
    // E9 FF is not valid UTF-8. Both bytes come out as Latin-1 letters although they may have been
    // read before the declaration was understood, so bytes already held have to be decoded under
    // the new encoding.
    EXPECT_EQ(latin.events, "START_TAG {}:a\nTEXT [\xC3\xA9\xC3\xBF]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(latin.encoding, "ISO-8859-1");
    // A UTF-16 name declared in 8-bit input changes nothing.
    EXPECT_EQ(parse("<?xml version='1.0' encoding='UTF-16'?><a>\xC3\xA9\xF0\x9F\x98\x80</a>").events,
              ROOT_TEXT);
}

TEST(XmlParserInput, TextOfTheCallerInUtf16LoadsWhateverItDeclares) {
    // As a document hands its text: UTF-16 code units in host order, without a mark.
    const UnicodeString text(u" <?xml version='1.0' encoding='Shift_JIS'?><a>\u00E9\U0001F600</a>");
    LxArrayIStream in(text);
    auto p = LxXmlUtil::createXmlParser();
    ErrorLog log;
    p->setCallbackError(&ErrorLog::record, &log);
    // The encoding is given by the caller here and not left to detection.
    p->setInput(in, u"UTF-16", UnicodeString());
    EXPECT_EQ(pavotest::events(*p, false), ROOT_TEXT);
    EXPECT_EQ(log.codes, std::vector<unsigned short>{XML_UNEXPECTED_XML_DECLARATION});
}

TEST(XmlParserInput, UndeclaredEightBitInputIsUtf8WithLatin1ForStrayBytes) {
    EXPECT_EQ(parse("  <a>\xC3\xA9\xF0\x9F\x98\x80</a>").events, ROOT_TEXT);
    // A lone E9 before a blank cannot be UTF-8 and is read as Latin-1, while the valid pair C3 A9
    // after it is still one character, so the choice is made per sequence and not for the whole
    // text. The blank before <a> matters: in an input that begins with <a, a stray byte becomes
    // U+FFFD, as MalformedUtf8IsReplacedWithoutSwallowingMarkup shows.
    const Outcome stray = parse(" <a>caf\xE9 \xC3\xA9</a>");
    EXPECT_EQ(stray.events, "START_TAG {}:a\nTEXT [caf\xC3\xA9 \xC3\xA9]\nEND_TAG {}:a\nEND_DOCUMENT\n");
}

TEST(XmlParserInput, Utf8RunsOfEveryLengthBetweenOtherCharactersDecodeAlike) {
    // ASCII runs of 0 to 40 bytes, each followed by a character of two, three or four bytes,
    // repeated across several blocks of decoding, so that runs start and end at every offset.
    std::string body;
    const char* const others[] = {"\xC3\xA9", "\xE6\x97\xA5", "\xF0\x9F\x98\x80"};
    // One round adds 820 ASCII bytes and 41 longer characters, so about a hundred rounds are
    // needed. The round number shifts both the letters and the choice of the longer character, so
    // that each run length is in turn followed by two, three and four bytes.
    for (int round = 0; body.size() < 100000; ++round)
        for (int length = 0; length <= 40; ++length) {
            for (int i = 0; i < length; ++i) body.push_back(char('a' + (i + round) % 26));
            body += others[(length + round) % 3];
        }
    for (const char* declaration : {"", "<?xml version='1.0' encoding='UTF-8'?>"}) {
        std::istringstream in(std::string(declaration) + "<a>" + body + "</a>");
        auto p = LxXmlUtil::createXmlParser();
        p->setInput(in, UnicodeString(), UnicodeString());
        ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
        ASSERT_EQ(p->next(), LxXmlParser::TEXT);
        // The strings are compared inside EXPECT_TRUE so that a failure does not print two texts
        // of some 100000 characters.
        EXPECT_TRUE(p->getText() == UnicodeString::fromUTF8(body)) << "after \"" << declaration << '"';
        EXPECT_EQ(p->next(), LxXmlParser::END_TAG);
    }
}

TEST(XmlParserInput, MalformedUtf8IsReplacedWithoutSwallowingMarkup) {
    // An overlong "<" is no markup; a truncated sequence leaves the "<" and the quote behind it.
    const Outcome overlong = parse(
        "<?xml version='1.0' encoding='UTF-8'?><a>\xC0\xBC"
        "b/></a>");
    // C0 BC would decode to 3C, the code of <, if overlong forms were accepted. Each of the two
    // bytes becomes its own U+FFFD, and "b/>" stays plain text.
    EXPECT_EQ(overlong.events,
              "START_TAG {}:a\nTEXT [\xEF\xBF\xBD\xEF\xBF\xBD"
              "b/>]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    // E2 82 is the start of a three-byte character and is replaced as a whole by one U+FFFD. The
    // quote after it must still close the value, or the tag would run on.
    const Outcome truncated = parse("<a x='\xE2\x82'>\xE2</a>");
    EXPECT_EQ(truncated.events,
              "START_TAG {}:a {}:x=\xEF\xBF\xBD\nTEXT [\xEF\xBF\xBD]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_TRUE(truncated.codes.empty());
    // ED A0 80 would be the surrogate U+D800. After ED the byte A0 is already invalid, so no two
    // bytes belong together and three replacements result.
    const Outcome surrogate = parse("<a>\xED\xA0\x80</a>");
    EXPECT_EQ(surrogate.events,
              "START_TAG {}:a\nTEXT [\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD]\nEND_TAG {}:a\nEND_DOCUMENT\n");
}

TEST(XmlParserInput, NonCharactersAreReportedAndKept) {
    // EF BF BF is U+FFFF, well-formed as UTF-8 but not a character that XML allows. It is reported
    // and still handed out, unlike malformed bytes, which are replaced.
    const Outcome out = parse("<a>x\xEF\xBF\xBFy</a>");
    EXPECT_EQ(out.events, "START_TAG {}:a\nTEXT [x\xEF\xBF\xBFy]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(out.codes, std::vector<unsigned short>{XML_INVALID_CHARACTER});
    // The input starts with the first two bytes of the UTF-8 mark and a wrong third one. Only the
    // first report is fixed here.
    EXPECT_EQ(parse("\xEF\xBB\x41").codes.front(), XML_INVALID_INPUT);
    // A first character from U+F000 to U+FFFF is text, not a broken mark: an external entity may
    // begin with it.
    const std::string entity = std::filesystem::temp_directory_path() / "pavo-fullwidth-start.ent";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // parser opens the file. They are U+FF01 and U+FEFB: the text begins with EF like the mark,
    // and its second character even with EF BB.
    std::ofstream(entity, std::ios::binary) << "\xEF\xBC\x81\xEF\xBB\xBB";
    const Outcome fullwidth = parse("<!DOCTYPE a [<!ENTITY e SYSTEM '" + entity + "'>]><a>&e;</a>");
    std::filesystem::remove(entity);
    EXPECT_EQ(fullwidth.events,
              "START_TAG {}:a\nTEXT [\xEF\xBC\x81\xEF\xBB\xBB]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_TRUE(fullwidth.codes.empty());
}

TEST(XmlParserInput, EmptyOrFailingInputsThrow) {
    auto p = LxXmlUtil::createXmlParser();
    std::istringstream empty("");
    try {
        // An empty stream fails in setInput() itself, before any event is asked for.
        p->setInput(empty, UnicodeString(), UnicodeString());
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), IO_UNEXPECTED_END);
    }
    try {
        // The same parser is used again after the failed call; a file that cannot be opened has a
        // code of its own.
        p->setInput(UnicodeString(u"/nonexistent/dir/doc.xml"), UnicodeString(), UnicodeString());
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), IO_CANNOT_OPEN_FILE);
    }
    // A source that breaks after its first bytes.
    struct Breaking : std::streambuf {
        std::string head = "<a><b>some text";
        bool served = false;
        int_type underflow() override {
            // The first call hands out the bytes of head; the second, made when they are used up,
            // throws in place of signalling the end.
            if (served) throw std::runtime_error("device gone");
            served = true;
            setg(head.data(), head.data(), head.data() + head.size());
            return traits_type::to_int_type(head[0]);
        }
    } source;
    std::istream in(&source);
    // This succeeds because the first bytes are there; the failure comes later, while events are
    // pulled.
    p->setInput(in, UnicodeString(), UnicodeString());
    try {
        pavotest::events(*p, false);
        FAIL();
    } catch (const LxError& e) {
        // The broken source has to surface as an input error, not as the original exception and
        // not as a document that merely ended too early.
        EXPECT_EQ(e.getErrorCode(), IO_INPUT_ERROR);
    }
}

TEST(XmlParserInput, PiecesOfAnySizeGiveTheSameEventsAndPositions) {
    // The inputs put a cut to the test where it can do harm: a declaration that switches the
    // encoding, CR LF, entities in content and in an attribute, ]]]]> at the end of a CDATA
    // section, characters of several bytes, a text longer than the largest piece, and UTF-16 with
    // a mark.
    const std::string documents[] = {
        "<?xml version='1.0' encoding='ISO-8859-1'?>\r\n<!DOCTYPE r [<!ENTITY e 'x&#233;<i>y</i>'><!ENTITY v "
        "'v&#233;'>]>\r\n"
        "<r a='1&amp;2'\tb=\"&v;\">caf\xE9 &e; <![CDATA[c]]]]><!--n--><?p d?>\r&#x10000;</r>\n",
        "<r xmlns='u' xmlns:p='v'><p:a p:x='\xC3\xA9\xF0\x9F\x98\x80'>\xE2\x82\xAC\xE2\x82\xAC" +
            std::string(5000, 'z') + "\n</p:a></r>",
        utf16le(u"<?xml version='1.0'?><r>\u00E9\U0001F600 text\r\n</r>", true),
    };
    for (const std::string& doc : documents) {
        std::istringstream whole(doc);
        auto reference = LxXmlUtil::createXmlParser();
        reference->setInput(whole, UnicodeString(), UnicodeString());
        // The reading from an ordinary stream sets the standard, with tokens and positions
        // included, so a line end counted twice at a cut would show up.
        const std::string expected = pavotest::events(*reference, true, true);
        // A piece of one byte separates the bytes of each longer character and CR from LF; the odd
        // sizes let the cuts drift through the text.
        for (size_t piece : {1, 2, 3, 7, 64, 4097}) {
            pavotest::PieceStream in(doc, piece);
            auto p = LxXmlUtil::createXmlParser();
            p->setInput(in, UnicodeString(), UnicodeString());
            EXPECT_EQ(pavotest::events(*p, true, true), expected) << "pieces of " << piece;
        }
    }
}

TEST(XmlParserInput, AnEventWhoseBytesHaveArrivedDoesNotWaitForMore) {
    // The source has nothing after the start tag yet: asking for more would fail the test.
    struct Pipe : std::streambuf {
        std::string now = "<a><b>";
        bool served = false;
        int_type underflow() override {
            if (served) {
                // FAIL() returns without a value, which a function with a result does not allow;
                // ADD_FAILURE() records the failure and lets the end of the input be returned.
                ADD_FAILURE() << "read past the bytes that had arrived";
                return traits_type::eof();
            }
            served = true;
            setg(now.data(), now.data(), now.data() + now.size());
            return traits_type::to_int_type(now[0]);
        }
    } source;
    std::istream in(&source);
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(in, UnicodeString(), UnicodeString());
    EXPECT_EQ(p->next(), LxXmlParser::START_TAG);
    // <b> ends with the last byte that has arrived. The parser has to hand out the tag on its >
    // and may not look at what follows first. The test stops here, since one more next() would
    // have to read.
    EXPECT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getName().toString(), u"b");
}

TEST(XmlParserInput, OtherEncodingsGoThroughTheConversionStream) {
    // Shift_JIS, as iconv writes it; the bytes read ahead of the declaration reach the converter
    // also from a source that cannot seek, whatever its pieces.
    const std::string sjis =
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<a "
        "t=\"\x93\xfa\x96\x7b\">\x93\xfa\x96\x7b\x8c\xea</a>\n";
    const std::string expected =
        "START_TAG {}:a {}:t=\xE6\x97\xA5\xE6\x9C\xAC\nTEXT [\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E]\nEND_TAG "
        "{}:a\n"
        "END_DOCUMENT\n";
    // The attribute and the text are both converted. 96 7B, the second character of each, ends in
    // a byte that is { in ASCII, so the bytes cannot be looked at one by one.
    EXPECT_EQ(parse(sjis).events, expected);
    EXPECT_EQ(parse(sjis).encoding, "Shift_JIS");
    for (size_t piece : {1, 5, 4096}) {
        pavotest::PieceStream in(sjis, piece);
        auto p = LxXmlUtil::createXmlParser();
        p->setInput(in, UnicodeString(), UnicodeString());
        EXPECT_EQ(pavotest::events(*p, false), expected) << "pieces of " << piece;
    }
}

TEST(XmlParserInput, UnsupportedEncodingsAreReportedOrPassedOver) {
    const std::string xml = "<?xml version='1.0' encoding='x-no-such-encoding'?><a>t</a>";
    // Without a decoder the input ends at once, inside the declaration.
    const Outcome reported = parse(xml);
    ASSERT_FALSE(reported.codes.empty());
    // Other codes may follow the first, but this one has to lead, as it is the cause of the rest.
    EXPECT_EQ(reported.codes.front(), XML_UNSUPPORTED_ENCODING);
    EXPECT_EQ(reported.events, "END_DOCUMENT\n");
    std::istringstream in(xml);
    auto p = LxXmlUtil::createXmlParser();
    // With this feature the unknown name is passed over and reading goes on as detected. No
    // callback is set, so a report would be thrown and the events below would not be reached.
    p->setFeature(LxXmlParser::IGNORE_UNSUPPORTED_ENCODING, true);
    p->setInput(in, UnicodeString(), UnicodeString());
    EXPECT_EQ(pavotest::events(*p, false), "START_TAG {}:a\nTEXT [t]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    std::istringstream strict("<?xml version='1.0' encoding='Shift_JIS'?><a/>");
    ErrorLog log;
    auto q = LxXmlUtil::createXmlParser();
    // Shift_JIS is accepted elsewhere in these tests; the strict setting turns it into a reported
    // encoding. The document is still read, with nothing but ASCII in it.
    q->setFeature(LxXmlParser::STRICT_ENCODING, true);
    q->setCallbackError(&ErrorLog::record, &log);
    q->setInput(strict, UnicodeString(), UnicodeString());
    EXPECT_EQ(pavotest::events(*q, false), "START_TAG {}:a\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(log.codes, std::vector<unsigned short>{XML_UNSUPPORTED_ENCODING});
}

TEST(XmlParserInput, CharacterChecksCanBeSwitchedOff) {
    std::istringstream in("<a>\x01&#0;</a>");
    auto p = LxXmlUtil::createXmlParser();
    // The switch covers both ways for such a character to come in: the byte 01 in the text and the
    // reference &#0;.
    p->setFeature(LxXmlParser::NO_CHARACTER_CHECK, true);
    p->setInput(in, UnicodeString(), UnicodeString());
    std::string expected = "START_TAG {}:a\nTEXT [\x01";
    // The null character is added by itself because appending a literal would stop at it.
    expected.push_back('\0');
    expected += "]\nEND_TAG {}:a\nEND_DOCUMENT\n";
    EXPECT_EQ(pavotest::events(*p, false), expected);
}

TEST(XmlParserInput, RewindReadsAConvertedStreamAgainFromItsFirstByte) {
    std::istringstream in("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x93\xfa\x96\x7b</a>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(in, UnicodeString(), UnicodeString());
    const std::string first = pavotest::events(*p, true, true);
    // Columns count characters and not bytes: the declaration takes 42, <a> ends at 45, and the
    // four bytes of text are two characters, so </a> ends at 51.
    EXPECT_EQ(first,
              "START_TAG {}:a @1:45\nTEXT [\xE6\x97\xA5\xE6\x9C\xAC] @1:48\nEND_TAG {}:a @1:51\nEND_DOCUMENT "
              "@1:51\n");
    // At this point the converter has used up the stream. Going back to the first byte means that
    // the declaration is read and the converter chosen once more.
    p->rewind();
    EXPECT_EQ(pavotest::events(*p, true, true), first);
}

TEST(XmlParserInput, ThreeByteSequencesDecodeAsTheStandardSays) {
    // Every character of three bytes in one text that spans many blocks of decoding, then every
    // lead of three bytes before every second byte, well-formed or not, among plain text: the
    // text is what ICU decodes from the same bytes, malformed sequences one U+FFFD for each
    // maximal part.
    std::string all;
    // The surrogates are left out because they have no UTF-8 form.
    for (UChar32 c = 0x800; c <= 0xFFFD; ++c)
        if (c < 0xD800 || c > 0xDFFF) icu::UnicodeString(c).toUTF8String(all);
    std::string mixed;
    // Second bytes run from 70 to C5, past the valid range of 80 to BF on both sides. Inside it,
    // E0 with 80 to 9F is overlong and ED with A0 to BF a surrogate. None of the bytes used is <
    // or &, so no sequence can turn into markup.
    for (int lead = 0xE0; lead <= 0xEF; ++lead)
        for (int second = 0x70; second <= 0xC5; ++second)
            for (const char third : {'\x80', '\xBF', 'A'}) {
                // Plain letters in front of each sequence make the decoder go from ASCII to a
                // longer character and back each time; the third byte 'A' cuts a sequence short.
                mixed += "ab";
                mixed += char(lead);
                mixed += char(second);
                mixed += third;
            }
    for (const std::string& text : {all, mixed}) {
        auto parser = LxXmlUtil::createXmlParser();
        // U+FFFE and U+FFFF decode as any other character; XML's own check is not at issue here.
        parser->setFeature(LxXmlParser::NO_CHARACTER_CHECK, true);
        // The input begins with <a>, so malformed bytes are replaced by U+FFFD and not read as
        // Latin-1, which the comparison with ICU depends on.
        std::istringstream in("<a>" + text + "</a>");
        parser->setInput(in, UnicodeString(), UnicodeString());
        ASSERT_EQ(parser->next(), LxXmlParser::START_TAG);
        ASSERT_EQ(parser->next(), LxXmlParser::TEXT);
        EXPECT_EQ(parser->getText(), UnicodeString::fromUTF8(text));
        EXPECT_EQ(parser->next(), LxXmlParser::END_TAG);
    }
}
