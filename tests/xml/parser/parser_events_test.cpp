// Events, markup and accessors of the library's pull parser.
#include <PavoCommon/xml/LxDocument.h>

#include <gtest/gtest.h>

#include "xml/parser/ParserTestSupport.h"

using namespace VexoCommon;
using pavotest::ErrorLog;
using pavotest::eventsOf;
using pavotest::utf8;

namespace {

// The parser reads from the stream as events are asked for, so the caller keeps the stream, and
// the log if there is one, alive for as long as it pulls. With no log there is no callback, and an
// error then leaves next() as an LxError instead of being recorded; tests choose between the two
// behaviours by this argument.
LxPtr<LxXmlParser> parserOn(std::istream& in, ErrorLog* log = nullptr) {
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    // The callback is in place before setInput(), so that a report made while the input is being
    // opened would reach the log too.
    if (log) parser->setCallbackError(&ErrorLog::record, log);
    // The first empty string leaves the encoding to be detected from the bytes; the second means
    // that no URI is known, so position descriptions go without one.
    parser->setInput(in, UnicodeString(), UnicodeString());
    return parser;
}

// The codes reported while the whole text is read with next().
std::vector<unsigned short> codesOf(const std::string& xml, bool tokens = false) {
    // The stream and the log are declared before the parser, hence destroyed after it, and the
    // parser holds no dangling pointer to either.
    std::istringstream in(xml);
    ErrorLog log;
    auto parser = parserOn(in, &log);
    // The event text is dropped: the call is made to pull the parser to the end of the document,
    // so that errors after the first one are collected as well.
    pavotest::events(*parser, tokens);
    return log.codes;
}

}  // namespace

TEST(XmlParser, NextJoinsTextAndNextTokenKeepsEachToken) {
    const std::string xml = "<a>x<!--c-->y<![CDATA[z]]>&amp;&#65;</a>";
    // next() passes over the comment and joins what lies on both sides of it: x, y, the CDATA
    // content z, & from the named reference and A from &#65; become one TEXT event.
    EXPECT_EQ(eventsOf(xml, false), "START_TAG {}:a\nTEXT [xyz&A]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    // nextToken() hands out each piece by itself. A character reference is named by its
    // hexadecimal value whatever the source used, so &#65; comes back as #x41, and the token for
    // amp carries the text &#38; rather than a bare ampersand.
    EXPECT_EQ(eventsOf(xml, true),
              "START_TAG {}:a\nTEXT [x]\nCOMMENT [c]\nTEXT [y]\nCDSECT [z]\nENTITY_REF amp [&#38;]\n"
              "ENTITY_REF #x41 [A]\nEND_TAG {}:a\nEND_DOCUMENT\n");
}

TEST(XmlParser, TextOfOneRunAndJoinedTextAnswerAlike) {
    struct Case {
        const char* xml;
        const char16_t* text;
        bool whitespace;
    };
    // Some texts are one unbroken run in the input; others are joined across a comment, a
    // processing instruction, a reference or a CDATA section. The answers must not depend on which
    // it was: a space written as &#32; still counts as whitespace, and a CDATA section holding one
    // blank adds that blank to "x&".
    const Case cases[] = {
        {"<a> \n </a>", u" \n ", true},     {"<a>x</a>", u"x", false},
        {"<a> <!--c--> </a>", u"  ", true}, {"<a> <?p d?>x</a>", u" x", false},
        {"<a> &#32;</a>", u"  ", true},     {"<a>x&amp;<![CDATA[ ]]></a>", u"x& ", false},
        {"<a>x\r\ny</a>", u"x\ny", false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.xml);
        auto p = parserOn(in);
        ASSERT_EQ(p->next(), LxXmlParser::START_TAG) << c.xml;
        ASSERT_EQ(p->next(), LxXmlParser::TEXT) << c.xml;
        // isWhitespace() is asked before getText(), so its answer cannot rely on the text having
        // been put together by an earlier call.
        EXPECT_EQ(p->isWhitespace(), c.whitespace) << c.xml;
        EXPECT_EQ(p->getText(), UnicodeString(c.text)) << c.xml;
        // The second call must give the same text as the first: reading the text does not use it
        // up.
        EXPECT_EQ(p->getText(), UnicodeString(c.text)) << c.xml;
        EXPECT_EQ(p->next(), LxXmlParser::END_TAG) << c.xml;
    }
}

TEST(XmlParser, FreshParserAndFeatureSwitches) {
    auto parser = LxXmlUtil::createXmlParser();
    // A parser without any input already answers getEventType(), with START_DOCUMENT.
    EXPECT_EQ(parser->getEventType(), LxXmlParser::START_DOCUMENT);
    EXPECT_TRUE(parser->isA(LxXmlParser::getStaticTypeID()));
    EXPECT_EQ(parser->getTypeName(), u"XmlParserImpl");
    // Features 0 to 7 all start switched off, so a test has to set just the ones it needs.
    for (int f = 0; f < 8; ++f) EXPECT_FALSE(parser->getFeature(LxXmlParser::Feature(f)));
    // Number 8 is not taken as a feature: setting it neither throws nor has an effect, and reading
    // it back gives false.
    parser->setFeature(LxXmlParser::Feature(8), true);
    EXPECT_FALSE(parser->getFeature(LxXmlParser::Feature(8)));
    parser->setFeature(LxXmlParser::NO_CHARACTER_CHECK, true);
    EXPECT_TRUE(parser->getFeature(LxXmlParser::NO_CHARACTER_CHECK));
}

TEST(XmlParser, EmptyElementTagCountsItsDepthOnBothEvents) {
    std::istringstream in("<r><a/></r>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_FALSE(p->isEmptyElementTag());
    // <a/> yields two events, START_TAG and END_TAG, although the input has one tag. The element
    // is at depth 2 on both; the depth falls when the parser moves past the END_TAG, not when it
    // arrives there.
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_TRUE(p->isEmptyElementTag());
    EXPECT_EQ(p->getDepth(), 2);
    ASSERT_EQ(p->next(), LxXmlParser::END_TAG);
    EXPECT_EQ(p->getDepth(), 2);
    EXPECT_EQ(p->getName().toString(), u"a");
    ASSERT_EQ(p->next(), LxXmlParser::END_TAG);
    EXPECT_EQ(p->getDepth(), 1);
    EXPECT_EQ(p->next(), LxXmlParser::END_DOCUMENT);
    EXPECT_EQ(p->getDepth(), 0);
    // END_DOCUMENT is a resting state: further calls of next() return it again, so a loop may ask
    // once too often without harm.
    EXPECT_EQ(p->next(), LxXmlParser::END_DOCUMENT);
}

TEST(XmlParser, AttributesAreNormalisedAndNamespacesResolved) {
    // Indices follow the source order: 0 is xmlns, 1 is xmlns:p, 2 is p:x and 3 is y. The value of
    // p:x mixes a tab by reference, a literal line feed and a literal tab, since normalisation
    // treats them differently.
    std::istringstream in("<a xmlns='d' xmlns:p='u' p:x='1&#9;2\n3\t4' y=\"&lt;&quot;'\"><p:b/></a>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getNamespace().toString(), u"d");
    // Namespace declarations count as attributes, which makes four here and not two.
    ASSERT_EQ(p->getAttributeCount(), 4);
    EXPECT_EQ(p->getAttributeNamespace(0), NAME_NS_XMLNS);
    EXPECT_EQ(p->getAttributeNamespace(1), NAME_NS_XMLNS);
    EXPECT_EQ(p->getAttributeNamespace(2).toString(), u"u");
    EXPECT_EQ(p->getAttributeValue(2), u"1\t2 3 4");  // a tab by reference stays a tab
    // The default namespace d applies to the element but not to an attribute without a prefix, so
    // y has no namespace.
    EXPECT_TRUE(p->getAttributeNamespace(3).isEmpty());
    EXPECT_EQ(p->getAttributeValue(3), u"<\"'");
    EXPECT_EQ(p->getAttributeValue(LxName(u"u"), LxName(u"x")), u"1\t2 3 4");
    // A missing attribute gives a bogus string, which a caller can tell from an attribute that is
    // present with an empty value.
    EXPECT_TRUE(p->getAttributeValue(LxName(u"v"), LxName(u"x")).isBogus());
    // Both declarations on the root belong to depth 1. The prefix p stays bound for the child,
    // which the next START_TAG relies on.
    EXPECT_EQ(p->getNamespaceCount(1), 2);
    EXPECT_EQ(p->getNamespace(LxName(u"p")).toString(), u"u");
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getNamespace().toString(), u"u");
    EXPECT_EQ(p->getPrefix().toString(), u"p");
}

TEST(XmlParser, AttributeValuesKeptByTheCallerOutliveTheTagsAfterThem) {
    // Long and short values, read in place or through references and line ends, each kept while
    // the next tag's values take the same places.
    const std::string longText(40, 'v');
    std::istringstream in("<r a='" + longText + "' b='" + longText + "&amp;\n' c='s'><e a='" +
                          std::string(60, 'w') + "' b='x&lt;' c='" + std::string(30, 'y') + "'/></r>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    std::vector<UnicodeString> kept;
    // The values are taken while the parser stands on <r>; nothing asks for them again before the
    // next tag has been read. If a kept string shared memory with the parser's buffers, the longer
    // values of <e> would overwrite it.
    for (int i = 0; i < p->getAttributeCount(); ++i) kept.push_back(p->getAttributeValue(i));
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getAttributeValue(0), UnicodeString(std::string(60, 'w').c_str()));
    EXPECT_EQ(p->getAttributeValue(1), u"x<");
    EXPECT_EQ(p->getAttributeValue(2), UnicodeString(std::string(30, 'y').c_str()));
    const UnicodeString longValue(longText.c_str());
    // The reference &amp; gives & and the line feed after it gives a blank, so b ends in "& ".
    EXPECT_EQ(kept, (std::vector<UnicodeString>{longValue, longValue + u"& ", u"s"}));
}

TEST(XmlParser, DuplicatesAmongManyAttributesAreReportedInTheirOrder) {
    // Past a few attributes the check works from a table that one tag leaves to the next.
    std::string names;
    // This builds a0 to a19, each with an empty value, which is enough attributes for the table to
    // be used.
    for (int i = 0; i < 20; ++i) names += " a" + std::to_string(i) + "=''";
    // The first <e> has no duplicates but fills the table with names that the second <e> uses
    // again; entries left from it must not count. In the second, p:a3 is distinct from a3 because
    // it lies in namespace u, while p:z repeats q:z because both prefixes are bound to u. The 18
    // characters cut from the names are " a0='' a1='' a2=''", six for each.
    const std::string xml = "<r xmlns:p='u' xmlns:q='u'><e" + names + "/><e" + names +
                            " p:a3='' q:z='' a7=''" + names.substr(0, 18) + " p:z=''/></r>";
    std::istringstream in(xml);
    ErrorLog log;
    auto p = parserOn(in, &log);
    pavotest::events(*p, false);
    // Each report names the later attribute of the pair as it is written, in source order: a7
    // comes first because it precedes the repeated a0, a1 and a2.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Duplicate attribute: a7", "Duplicate attribute: a0",
                                                      "Duplicate attribute: a1", "Duplicate attribute: a2",
                                                      "Duplicate attribute: p:z"}));
}

TEST(XmlParser, AccessorsOutsideTheirEventThrow) {
    std::istringstream in("<a b='1' c='2'>t</a>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getAttributeCount(), 2);
    try {
        // Two attributes have the indices 0 and 1, so 2 is the first index out of range.
        p->getAttributeValue(2);
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), LIB_OUT_OF_RANGE);
    }
    try {
        // The parser still stands on the start tag, where a question about text is a wrong state
        // and not simply answered with false.
        p->isWhitespace();
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), LIB_WRONG_STATE);
    }
    ASSERT_EQ(p->next(), LxXmlParser::TEXT);
    // On a TEXT event the count is -1 and does not throw, which sets it apart from a start tag
    // without attributes, whose count would be 0. isEmptyElementTag() throws at the same place.
    EXPECT_EQ(p->getAttributeCount(), -1);
    EXPECT_THROW(p->isEmptyElementTag(), LxError);
    EXPECT_FALSE(p->isWhitespace());
}

TEST(XmlParser, RootElementsGetTheirDefaultNamespaces) {
    // A root named svg without any xmlns is put into the SVG namespace. No declaration is made up
    // for it: the start tag lists no attributes.
    EXPECT_EQ(eventsOf("<svg/>"),
              "START_TAG {http://www.w3.org/2000/svg}:svg\nEND_TAG {http://www.w3.org/2000/svg}:svg\n"
              "END_DOCUMENT\n");
    // The prefix xlink is used without being declared. There is no callback, so an undeclared
    // prefix would be thrown; that the second next() returns START_TAG shows that the binding
    // exists beforehand.
    std::istringstream in("<chart><x:a xmlns:x='q' xlink:href='h'/></chart>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getNamespace().toString(), u"http://vexo.example/names/TabulaML");
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    // Index 0 is the declaration xmlns:x, so href is at index 1.
    EXPECT_EQ(p->getAttributeNamespace(1).toString(), u"http://www.w3.org/1999/xlink");
    // An xmlns on the root wins over the namespace that its name would otherwise bring.
    EXPECT_EQ(
        eventsOf("<chart xmlns='u'/>"),
        "START_TAG {u}:chart {http://www.w3.org/2000/xmlns/}:xmlns=u\nEND_TAG {u}:chart\nEND_DOCUMENT\n");
}

TEST(XmlParser, TopLevelWhitespaceIsItsOwnTokenOnly) {
    const std::string xml = "<?xml version='1.0'?>\n<!--c-->\n<a/>\n";
    // next() passes over whitespace, comments and the XML declaration at the top level. With
    // tokens, the comment and the three line feeds appear, the first of them right after the
    // declaration, but the declaration itself still gives no event.
    EXPECT_EQ(eventsOf(xml), "START_TAG {}:a\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(
        eventsOf(xml, true),
        "IGNORABLE_WHITESPACE [\n]\nCOMMENT [c]\nIGNORABLE_WHITESPACE [\n]\nSTART_TAG {}:a\nEND_TAG {}:a\n"
        "IGNORABLE_WHITESPACE [\n]\nEND_DOCUMENT\n");
}

TEST(XmlParser, ConstructsEndAtTheirFirstTerminator) {
    EXPECT_EQ(eventsOf("<a><?pi?><?q  d?e?"
                       "?></a>",
                       true),
              "START_TAG {}:a\nPROCESSING_INSTRUCTION [pi]\nPROCESSING_INSTRUCTION [q  d?e?]\nEND_TAG "
              "{}:a\nEND_DOCUMENT\n");
    // A section ends at the first ]]> and brackets before that are content: x]]]> leaves "x]", and
    // ]]]]> leaves "]]".
    EXPECT_EQ(eventsOf("<a><![CDATA[x]]]><![CDATA[]]]]></a>", true),
              "START_TAG {}:a\nCDSECT [x]]\nCDSECT []]]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    // A target with no data after it is complete and gives no report.
    EXPECT_TRUE(codesOf("<a><?pi?></a>").empty());
}

TEST(XmlParser, WellFormednessErrorsAreReportedAndParsingGoesOn) {
    struct Case {
        const char* xml;
        // These are the codes in the order of their reports. An empty list means that the text is
        // accepted without a word.
        std::vector<unsigned short> codes;
    };
    // Declarations of x and y may follow the attributes that use them, so prefixes are resolved
    // when the whole tag is known. The long number in a character reference must not wrap round to
    // a valid character. End tags are tried shorter, longer and with another prefix than the start
    // tag, as a comparison of a common beginning alone would let some of them through.
    const Case cases[] = {
        {"<a b='1' b='2'/>", {XML_DUPLICATE_ATTRIBUTE}},
        {"<a x:b='1' y:b='2' xmlns:x='u' xmlns:y='u'/>", {XML_DUPLICATE_ATTRIBUTE}},
        {"<a x:b='1'/>", {XML_UNDECLARED_PREFIX}},
        {"<x:a/>", {XML_UNDECLARED_PREFIX}},
        {"<a/><b/>", {XML_MULTIPLE_ROOTS}},
        {"<a><?XML x?></a>", {XML_UPPER_CASE_XML_PI}},
        {"<a><?pi-x?></a>", {}},
        // A processing instruction without its target.
        {"<a><? ?></a>", {XML_UNEXPECTED_CHARACTER}},
        {"<?\?><a/>", {XML_UNEXPECTED_CHARACTER}},
        {"<a>]]></a>", {XML_UNEXPECTED_CDATA_END}},
        {"<a></b>", {XML_END_TAG_MISMATCH}},
        // End tags, whether or not they name the element that they close.
        {"<a><b></b ></a>", {}},
        {"<x:a xmlns:x='u'><x:b/></x:a>", {}},
        {"<\xC3\xA9t\xC3\xA9></\xC3\xA9t\xC3\xA9>", {}},
        {"<ab></a>", {XML_END_TAG_MISMATCH}},
        {"<a></ab>", {XML_END_TAG_MISMATCH}},
        {"<a></a.b>", {XML_END_TAG_MISMATCH}},
        {"<a></a:b>", {XML_END_TAG_MISMATCH}},
        {"<x:a xmlns:x='u'></a>", {XML_END_TAG_MISMATCH}},
        {"<x:a xmlns:x='u'></x:ab>", {XML_END_TAG_MISMATCH}},
        {"<\xC3\xA9></\xC3\xA9t>", {XML_END_TAG_MISMATCH}},
        {"<a>", {XML_MISSING_END_TAG}},
        {"<a b=1 c='2'/>", {XML_MISSING_QUOTE}},
        {"<a b='<'/>", {XML_LESS_THAN_IN_ATTRIBUTE}},
        {"<a>&#0;</a>", {XML_INVALID_CHARACTER}},
        {"<a>&#65</a>", {XML_INVALID_CHAR_REF}},
        {"<a>&#99999999999999999999;</a>", {XML_INVALID_CHARACTER}},
        {"<a>&;</a>", {XML_EMPTY_ENTITY_NAME}},
        {"<a>&u;</a>", {XML_WARNING_UNDEFINED_ENTITY}},
        {"<a><!-- a--b --></a>", {XML_DOUBLE_HYPHEN_IN_COMMENT}},
        {"<a><!--x", {XML_UNTERMINATED_COMMENT, XML_MISSING_END_TAG}},
        {"x<a/>", {XML_TEXT_AT_TOP_LEVEL, XML_TEXT_AT_TOP_LEVEL}},
        {"\r&quot;<a/>", {XML_TEXT_AT_TOP_LEVEL, XML_TEXT_AT_TOP_LEVEL, XML_TEXT_AT_TOP_LEVEL}},
        {"<?xml version='2.0'?><a/>", {XML_UNSUPPORTED_VERSION}},
        // Any other "1." and digits is a version of XML 1.0, read as 1.0.
        {"<?xml version='1.7'?><a/>", {}},
        {"<?xml version='1.10'?><a/>", {}},
        {"<?xml version='1.'?><a/>", {XML_UNSUPPORTED_VERSION}},
        {"<?xml version='1.x'?><a/>", {XML_UNSUPPORTED_VERSION}},
        {"<?xml version='11.0'?><a/>", {XML_UNSUPPORTED_VERSION}},
        {"<a/><?xml version='1.0'?>", {XML_UNEXPECTED_XML_DECLARATION}},
        {"<?xml version='1.0'?><?xml version='1.0'?><a/>", {XML_UNEXPECTED_XML_DECLARATION}},
        {"<a><!FOO></a>", {XML_UNEXPECTED_MARKUP}},
        {"<a>\x01</a>", {XML_INVALID_CHARACTER}},
    };
    // The whole list is compared, so a second report that follows from the first error fails the
    // test unless the table lists it.
    for (const Case& c : cases) EXPECT_EQ(codesOf(c.xml), c.codes) << "for " << c.xml;
}

TEST(XmlParser, BrokenMarkupInContentIsAnErrorAndNoEvent) {
    // Marked sections other than CDATA belong to the DTD; in content they and other broken "<!"
    // markup are refused, and with a callback they are passed over without handing out the
    // event before them a second time.
    struct Case {
        const char* xml;
        unsigned short code;
        // These are the events seen when a callback lets the parser carry on.
        const char* events;
    };
    // How much is passed over depends on the error. A marked section goes up to its ]]>, and the
    // broken CDATA start up to its >. After <!FOO only the name is gone, so ">t" is left as text,
    // and after <!- the text is "x>t". The piece before and after a refused section join into one
    // TEXT, as "xz" shows.
    const Case cases[] = {
        {"<r><a><![INCLUDE[x]]>t</a></r>", XML_UNEXPECTED_MARKED_SECTION,
         "START_TAG {}:r\nSTART_TAG {}:a\nTEXT [t]\nEND_TAG {}:a\nEND_TAG {}:r\nEND_DOCUMENT\n"},
        {"<r><a/><![IGNORE[<b>]]><c/></r>", XML_UNEXPECTED_MARKED_SECTION,
         "START_TAG {}:r\nSTART_TAG {}:a\nEND_TAG {}:a\nSTART_TAG {}:c\nEND_TAG {}:c\nEND_TAG "
         "{}:r\nEND_DOCUMENT\n"},
        {"<r>x<![ INCLUDE [y]]>z</r>", XML_UNEXPECTED_MARKED_SECTION,
         "START_TAG {}:r\nTEXT [xz]\nEND_TAG {}:r\nEND_DOCUMENT\n"},
        {"<r><a><![cdata[x]]>t</a></r>", XML_UNEXPECTED_MARKED_SECTION,
         "START_TAG {}:r\nSTART_TAG {}:a\nTEXT [t]\nEND_TAG {}:a\nEND_TAG {}:r\nEND_DOCUMENT\n"},
        {"<r><a><![CDATA x]>t</a></r>", XML_INVALID_CDATA_SYNTAX,
         "START_TAG {}:r\nSTART_TAG {}:a\nTEXT [t]\nEND_TAG {}:a\nEND_TAG {}:r\nEND_DOCUMENT\n"},
        {"<r><a><!FOO>t</a></r>", XML_UNEXPECTED_MARKUP,
         "START_TAG {}:r\nSTART_TAG {}:a\nTEXT [>t]\nEND_TAG {}:a\nEND_TAG {}:r\nEND_DOCUMENT\n"},
        {"<r><a><!-x>t</a></r>", XML_INVALID_COMMENT_SYNTAX,
         "START_TAG {}:r\nSTART_TAG {}:a\nTEXT [x>t]\nEND_TAG {}:a\nEND_TAG {}:r\nEND_DOCUMENT\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.xml);
        ErrorLog log;
        auto p = parserOn(in, &log);
        EXPECT_EQ(pavotest::events(*p, false), c.events) << "for " << c.xml;
        // One broken construct gives exactly one report; passing over it must not raise more.
        EXPECT_EQ(log.codes, std::vector<unsigned short>{c.code}) << "for " << c.xml;
        // Without a callback the document is refused, and so is its load.
        try {
            eventsOf(c.xml);
            // ADD_FAILURE() does not return from the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.xml;
        } catch (const LxError& e) {
            EXPECT_EQ(e.getErrorCode(), c.code) << "for " << c.xml;
        }
        LxPtr<LxDocument> doc(new LxDocument);
        EXPECT_THROW(doc->loadXml(UnicodeString::fromUTF8(c.xml), nullptr), LxError) << "for " << c.xml;
    }
}

TEST(XmlParser, EndTagsThatNameTheirElementCountPositionsAsAnyTag) {
    // Their errors are among the cases of WellFormednessErrorsAreReportedAndParsingGoesOn.
    EXPECT_EQ(eventsOf("<x:a xmlns:x='u'><b/></x:a >", false, true),
              "START_TAG {u}x:a {http://www.w3.org/2000/xmlns/}xmlns:x=u @1:17\nSTART_TAG {}:b @1:21\n"
              "END_TAG {}:b @1:21\nEND_TAG {u}x:a @1:28\nEND_DOCUMENT @1:28\n");
}

TEST(XmlParser, AnErrorBeforeTheFirstEventReadsTheStartOfTheInputOnce) {
    // The event stays START_DOCUMENT after these errors; what follows keeps its line and column and
    // is not taken for the first bytes of an input, whose byte-order mark would switch the decoding.
    const std::string utf16Mark = "\xFF\xFE<\0a\0/\0>\0";
    const std::string cases[] = {"<?xml version='1.0'?><!-x-->\n<a/>", "<!FOO>" + utf16Mark,
                                 "<?xml version='1.0'?><?xml version='1.0'?>\n<a/>"};
    for (const std::string& xml : cases) {
        auto p = LxXmlUtil::createXmlParser();
        ErrorLog log;
        p->setCallbackError(&ErrorLog::record, &log);
        std::istringstream in(xml);
        p->setInput(in, UnicodeString(), UnicodeString());
        const std::string all = pavotest::events(*p, false, true);
        EXPECT_EQ(all.find("START_TAG {}:a @1:"), std::string::npos) << all;
        // Each case has to have raised an error, otherwise the check above would prove nothing.
        EXPECT_FALSE(log.codes.empty());
    }
}

TEST(XmlParser, UnboundAttributePrefixCanBeTakenAsItsNamespace) {
    std::istringstream in("<a q:b='1'/>");
    auto p = LxXmlUtil::createXmlParser();
    // With this feature the unbound prefix q serves as the namespace itself. No callback is set,
    // so a report of the undeclared prefix would be thrown by next().
    p->setFeature(LxXmlParser::IGNORE_UNDECLARED_PREFIX, true);
    p->setInput(in, UnicodeString(), UnicodeString());
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(p->getAttributeNamespace(0).toString(), u"q");
}

TEST(XmlParser, ThrownErrorsCarryThePositionAndStopTheParser) {
    std::istringstream in("<r>\n  <a b='1' b='2'/></r>");
    auto p = parserOn(in);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    ASSERT_EQ(p->next(), LxXmlParser::TEXT);
    try {
        p->next();
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), XML_DUPLICATE_ATTRIBUTE);
        // The last event handed out was TEXT, yet the message names START_TAG, the event being
        // read. Column 18 is the closing > of the tag, so the duplicate is reported once the tag
        // has been read to its end.
        EXPECT_EQ(utf8(e.getRawMessage()), "Duplicate attribute: b\nSTART_TAG, Line 2, Col 18.");
        EXPECT_EQ(utf8(e.getSource()), "VexoCommon::XmlParserImpl");
        // The position is in the message text alone; the error's own line number stays unset at
        // -1.
        EXPECT_EQ(e.getLineNumber(), -1);
    }
    // After the throw the parser does not go on with the </r> that follows. It acts as if the
    // input had ended with <r> open, and says so on each further call.
    for (int i = 0; i < 2; ++i) {
        try {
            p->next();
            FAIL();
        } catch (const LxError& e) {
            EXPECT_EQ(e.getErrorCode(), XML_MISSING_END_TAG);
        }
    }
    std::istringstream again("<a b='1' b='2'/>");
    p->setFeature(LxXmlParser::NO_POSITION_DESCRIPTION, true);
    // setInput() makes the stopped parser usable again, with the feature set just before it in
    // force.
    p->setInput(again, UnicodeString(), UnicodeString());
    try {
        p->next();
        FAIL();
    } catch (const LxError& e) {
        EXPECT_EQ(utf8(e.getRawMessage()), "Duplicate attribute: b");
    }
}

TEST(XmlParser, CallbackGetsWarningsWithTheirLevelAndNoPosition) {
    struct Seen {
        unsigned short code = 0;
        int line = 0, parserLine = 0;
        LxXmlParser* parser = nullptr;
    } seen;
    std::istringstream in("<a>\n&u;</a>");
    auto p = LxXmlUtil::createXmlParser();
    // The callback gets the parser through this plain pointer, which is valid because p lives
    // until the end of the test.
    seen.parser = p.get();
    p->setCallbackError(
        [](const LxError& e, void* data) {
            auto* s = static_cast<Seen*>(data);
            s->code = e.getErrorCode();
            s->line = e.getLineNumber();
            s->parserLine = s->parser->getLineNumber();
        },
        &seen);
    p->setInput(in, UnicodeString(), UnicodeString());
    // The undefined reference adds nothing to the text, which is left with the line feed alone.
    EXPECT_EQ(pavotest::events(*p, false), "START_TAG {}:a\nTEXT [\n]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(seen.code, XML_WARNING_UNDEFINED_ENTITY);
    EXPECT_EQ(seen.line, -1);
    EXPECT_EQ(seen.parserLine, 2);
    std::istringstream thrown("<a>&u;</a>");
    auto q = parserOn(thrown);
    q->next();
    try {
        q->next();
        FAIL();
    } catch (const LxError& e) {
        // The same reference has two codes: a warning when a callback can take it, and an error
        // when it has to be thrown.
        EXPECT_EQ(e.getErrorCode(), XML_UNDEFINED_ENTITY);
    }
}

TEST(XmlParser, PositionDescriptionNamesEventUriLineAndColumn) {
    std::istringstream in("<a>\n<b/></a>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(in, UnicodeString(), UnicodeString(u"file:///d/"));
    // The input is set but no event has been read, so there is no line yet.
    EXPECT_EQ(p->getLineNumber(), -1);
    p->next();
    p->next();
    p->next();
    EXPECT_EQ(utf8(p->getPositionDescription()), "START_TAG, 'file:///d/', Line 2, Col 4.");
}

TEST(XmlParser, LineEndsAreNormalisedAndCountedOnce) {
    EXPECT_EQ(eventsOf("<a>1\r\n2\r3\n4</a>", true, true),
              "START_TAG {}:a @1:3\nTEXT [1\n2\n3\n4] @4:2\nEND_TAG {}:a @4:5\nEND_DOCUMENT @4:5\n");
    // NEL and LINE SEPARATOR end lines in XML 1.1 only; CR NEL is one line end in both.
    EXPECT_EQ(eventsOf("<?xml version='1.1'?><a>1\xC2\x85"
                       "2\xE2\x80\xA8"
                       "3\r\xC2\x85"
                       "4</a>",
                       true, true),
              "START_TAG {}:a @1:24\nTEXT [1\n2\n3\n4] @4:2\nEND_TAG {}:a @4:5\nEND_DOCUMENT @4:5\n");
    // The literals are cut after \x85 because a hexadecimal escape takes in all hex digits that
    // follow, and the 2 or 3 would become part of it.
    EXPECT_EQ(eventsOf("<a>1\xC2\x85"
                       "2\r\xC2\x85"
                       "3</a>",
                       true),
              "START_TAG {}:a\nTEXT [1\xC2\x85"
              "2\n3]\nEND_TAG {}:a\nEND_DOCUMENT\n");
}

TEST(XmlParser, DefinedEntitiesAndRewind) {
    std::istringstream in("<a>&me;</a>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(in, UnicodeString(), UnicodeString());
    // The replacement is parsed as markup and not inserted as text, so the reference brings its
    // own start and end tags for b.
    p->defineEntityReplacementText(LxName(u"me"), u"<b>x</b>");
    EXPECT_EQ(pavotest::events(*p, false),
              "START_TAG {}:a\nSTART_TAG {}:b\nTEXT [x]\nEND_TAG {}:b\nEND_TAG {}:a\nEND_DOCUMENT\n");
    std::istringstream again("<a>t</a>");
    p->setAutoClose(false);
    p->setInput(again, UnicodeString(), UnicodeString());
    // Tokens and positions are recorded over the whole input before rewind(), so the second
    // reading has to start its line and column counts afresh to match.
    const std::string first = pavotest::events(*p, true, true);
    p->rewind();
    EXPECT_EQ(pavotest::events(*p, true, true), first);
}
