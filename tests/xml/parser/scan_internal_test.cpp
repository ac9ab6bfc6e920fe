// The parser's block loops: the run of plain units and the widening of ASCII give what a plain
// look at each unit or byte gives, at every offset and alignment and before every kind of unit
// that ends a run; and a text handed out in place stays the event's text until the parser moves on.
#include <gtest/gtest.h>

#include "xml/parser/XmlParserImpl.h"
#include "xml/parser/XmlScan.h"

#include "xml/parser/ParserTestSupport.h"

#include <string>
#include <utility>
#include <vector>

using namespace VexoCommon;

namespace {

// Whether the unit is plain under mask, read from the character classes rather than the table.
bool plainByClass(UChar u, unsigned char mask) {
    if (u < 0x80) return u == 0x0A ? (mask & CC_LINE_FEED) != 0 : (xmlCharClassOf(u) & mask) != 0;
    return isPlainNonAscii(u) && (mask & (CC_TEXT | CC_ATTRIBUTE | CC_CDATA | CC_COMMENT | CC_PI));
}

constexpr unsigned char RUN_CLASSES[] = {CC_TEXT, CC_ATTRIBUTE, CC_CDATA, CC_COMMENT, CC_PI};

// A unit of each kind: every stop of every class, controls, line ends, the C1 range, plain and
// other units outside ASCII, surrogates and the two non-characters.
constexpr UChar ODD_UNITS[] = {u'<',   u'&',   u']',   u'"',   u'\'',  u'-',   u'?',   0x09,   0x0A,
                               0x0D,   0x00,   0x01,   0x1F,   0x7F,   0x80,   0x85,   0x9F,   0xA0,
                               0xE9,   0xFF,   0x100,  0x2028, 0x3042, 0x7FFF, 0x8000, 0xD800, 0xDBFF,
                               0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF};

}  // namespace

TEST(XmlScan, PlainRunEndsWhereALookAtEachUnitEndsIt) {
    // Fillers of printable ASCII, of plain units outside ASCII, of both in turn, and with line
    // feeds among them, so that the blocks of sixteen meet runs of every make-up.
    const std::vector<std::u16string> fillers = {u"abcdefgh", u"\u00e9\u3042\u00e0\u4e00",
                                                 u"a\u00e9 b\u3042.", u"ab\ncdefghijklmnopq\n\n"};
    for (const unsigned char mask : RUN_CLASSES)
        for (const bool countLines : {false, true})
            for (const std::u16string& filler : fillers)
                for (const UChar odd : ODD_UNITS)
                    for (int start = 0; start < 9; ++start)
                        for (int at = start; at < 72; at += 3) {
                            // The units sit at every offset from the start of an aligned vector.
                            std::vector<UChar> units(80);
                            for (size_t i = 0; i < units.size(); ++i) units[i] = filler[i % filler.size()];
                            units[at] = odd;
                            const int end = int(units.size()) - int(at % 5);
                            const unsigned char taken = countLines ? mask | CC_LINE_FEED : mask;
                            XmlRunLines expectedLines;
                            int expected = start;
                            for (; expected < end && plainByClass(units[expected], taken); ++expected)
                                if (units[expected] == 0x0A) {
                                    ++expectedLines.count;
                                    expectedLines.last = expected;
                                }
                            for (auto scan : {plainRunEnd, plainRunEndPortable}) {
                                XmlRunLines lines;
                                ASSERT_EQ(scan(units.data(), start, end, mask, countLines ? &lines : nullptr),
                                          expected)
                                    << "mask " << int(mask) << " unit " << int(odd) << " at " << at
                                    << " from " << start << " lines " << countLines;
                                ASSERT_EQ(lines.count, countLines ? expectedLines.count : 0);
                                ASSERT_EQ(lines.last, countLines ? expectedLines.last : -1);
                            }
                        }
}

TEST(XmlScan, WidensAsciiUpToTheFirstOtherByte) {
    for (const unsigned char odd : {0x80, 0xC3, 0xFF, 0x00})
        for (size_t offset = 0; offset < 17; ++offset)
            for (size_t length = 0; length < 90; length += 7)
                for (size_t at = 0; at <= length; ++at) {
                    std::vector<unsigned char> bytes(offset + length + 1);
                    for (size_t i = 0; i < bytes.size(); ++i)
                        bytes[i] = static_cast<unsigned char>(0x20 + i % 95);
                    if (at < length) bytes[offset + at] = odd;
                    // 0x00 is ASCII: it is widened like any other.
                    const size_t expected = at < length && odd >= 0x80 ? at : length;
                    for (auto widen : {widenAscii, widenAsciiPortable}) {
                        std::vector<UChar> out(length + 1, 0xBEEF);
                        ASSERT_EQ(widen(bytes.data() + offset, length, out.data()), expected)
                            << "offset " << offset << " length " << length << " at " << at;
                        for (size_t i = 0; i < expected; ++i) ASSERT_EQ(out[i], bytes[offset + i]);
                        // Nothing is written past the ASCII bytes.
                        for (size_t i = expected; i < out.size(); ++i) ASSERT_EQ(out[i], 0xBEEF);
                    }
                }
}

TEST(XmlScan, TextInPlaceIsTheEventsTextUntilTheParserMovesOn) {
    // Short texts between tags of three lengths, served a few bytes at a time, so that the "<"
    // after a text falls at the end of the decoded units as often as inside them; and longer
    // texts that span blocks.
    std::string document = "<r>";
    std::vector<UnicodeString> texts;
    for (int i = 0; i < 400; ++i) {
        UnicodeString text;
        const int length = i < 300 ? 1 + i % 6 : i - 250;
        for (int k = 0; k < length; ++k) text.append(k == length / 2 && i % 3 ? u'\u00e9' : u'x');
        texts.push_back(text);
        const std::string name(size_t(1 + i % 3), 'e');
        document += "<" + name + ">" + pavotest::utf8(text) + (i % 4 ? "" : "<!--c-->") + "</" + name + ">";
    }
    document += "</r>";
    for (const size_t piece : {2, 3, 4, 5, 7, 8, 11, 4096}) {
        XmlParserImpl parser;
        pavotest::PieceStream in(document, piece);
        parser.setInput(in, UnicodeString(), UnicodeString());
        std::vector<UnicodeString> kept;
        for (LxXmlParser::EventType e; (e = parser.next()) != LxXmlParser::END_DOCUMENT;) {
            if (e != LxXmlParser::TEXT) continue;
            const UnicodeString& inPlace = parser.textInPlace();
            ASSERT_EQ(parser.getText(), inPlace) << "piece " << piece;
            kept.push_back(parser.getText());
        }
        // The texts handed out are copies of their own, whatever the parser has read since.
        ASSERT_EQ(kept, texts) << "piece " << piece;
    }
}

TEST(XmlScan, TextOfTheLastEventOutlivesTheClosedInput) {
    XmlParserImpl parser;
    pavotest::PieceStream in("<r>some text here<e/></r>", 4096);
    parser.setInput(in, UnicodeString(), UnicodeString());
    ASSERT_EQ(parser.next(), LxXmlParser::START_TAG);
    ASSERT_EQ(parser.next(), LxXmlParser::TEXT);
    parser.closeStream();
    EXPECT_EQ(parser.textInPlace(), u"some text here");
    EXPECT_EQ(parser.getText(), u"some text here");
}

TEST(XmlScan, TextAskedForFromAReportIsNotKeptForTheEvent) {
    // A report in the middle of a text, whose callback asks for the text so far: the event's
    // text is still the whole text, once.
    struct Asker {
        XmlParserImpl parser;
        std::vector<UnicodeString> seen;
        static void ask(const LxError&, void* self) {
            auto* asker = static_cast<Asker*>(self);
            asker->seen.push_back(asker->parser.getText());
        }
    } asker;
    asker.parser.setCallbackError(&Asker::ask, &asker);
    const std::pair<const char*, const char16_t*> cases[] = {
        {"<a>x]]>y</a>", u"x]]>y"},
        {"<a>x]]>y<?p?>z</a>", u"x]]>yz"},
        // The report comes from the entity's text, after the text before the reference.
        {"<!DOCTYPE a [<!ENTITY e 'p]]>q'>]><a>x&e;y</a>", u"xp]]>qy"},
    };
    for (const auto& [document, text] : cases) {
        asker.seen.clear();
        pavotest::PieceStream in(document, 4096);
        asker.parser.setInput(in, UnicodeString(), UnicodeString());
        LxXmlParser::EventType e;
        while ((e = asker.parser.next()) != LxXmlParser::TEXT) ASSERT_NE(e, LxXmlParser::END_DOCUMENT);
        EXPECT_EQ(asker.parser.getText(), text) << document;
        EXPECT_FALSE(asker.seen.empty()) << document;
    }
}
