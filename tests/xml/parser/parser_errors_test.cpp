// The parser's error codes with the texts of their messages, each raised by a document.
#include <gtest/gtest.h>

#include "xml/parser/ParserTestSupport.h"

using namespace VexoCommon;
using pavotest::ErrorLog;

namespace {

// The message of the first report of code while the whole text is read with nextToken().
std::string firstMessageOf(const std::string& xml, unsigned short code) {
    auto parser = LxXmlUtil::createXmlParser();
    ErrorLog log;
    parser->setCallbackError(&ErrorLog::record, &log);
    std::istringstream in(xml);
    parser->setInput(in, UnicodeString(), UnicodeString());
    pavotest::events(*parser, true);
    for (size_t i = 0; i < log.codes.size(); ++i)
        if (log.codes[i] == code) return log.messages[i];
    return "(not reported)";
}

std::string utf16le(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

}  // namespace

TEST(XmlParserErrors, EachCodeCarriesTheTextOfItsMessage) {
    struct Case {
        unsigned short code;
        std::string xml;
        const char* message;
    };
    const Case cases[] = {
        {XML_MISSING_END_TAG, "<a>", "Missing end tag."},
        {XML_MULTIPLE_ROOTS, "<a/><b/>", "Only one top level element is allowed."},
        {XML_INVALID_DOCTYPE_ROOT, "<!DOCTYPE ><a/>", "Invalid root tag name after '<!DOCTYPE'."},
        {XML_INVALID_START_TAG_NAME, "<a><1/></a>", "Invalid start tag name."},
        {XML_INVALID_END_TAG_NAME, "<a></1></a>", "Invalid end tag name."},
        {XML_END_TAG_MISMATCH, "<a></b>", "End tag 'b' does not match the start tag 'a'."},
        {XML_UNDECLARED_PREFIX, "<x:a/>", "Undeclared namespace prefix: x"},
        {XML_DUPLICATE_ATTRIBUTE, "<a b='1' b='2'/>", "Duplicate attribute: b"},
        {XML_INVALID_ATTRIBUTE_NAME, "<a 'v' b='1'/>", "Invalid attribute name: 'v'"},
        {XML_MISSING_EQUALS, "<a b~'1'/>", "Missing '=' after attribute name."},
        {XML_MISSING_ATTRIBUTE_WHITESPACE, "<a b='1'c='2'/>", "Missing whitespace between attributes."},
        {XML_UNEXPECTED_CHARACTER, "<a></a x>", "Unexpected character: x"},
        {XML_UNEXPECTED_WHITESPACE, "< a/>", "Unexpected whitespace after '<'."},
        {XML_TEXT_AT_TOP_LEVEL, "x<a/>", "Unexpected text at top level of the document: U+0078 (x)"},
        {XML_UNEXPECTED_MARKED_SECTION, "<a><![INCLUDE[x]]></a>", "Unexpected '<![INCLUDE'."},
        {XML_UNEXPECTED_CDATA_END, "<a>]]></a>", "Unexpected ']]>'."},
        {XML_UNTERMINATED_CDATA, "<a><![CDATA[x",
         "Unexpected end of input while looking for CDATA section terminator ']]>'."},
        {XML_UNTERMINATED_COMMENT, "<a><!--x",
         "Unexpected end of input while looking for comment terminator '-->'."},
        {XML_DOUBLE_HYPHEN_IN_COMMENT, "<a><!--a--b--></a>", "Unexpected character after -- in comment"},
        {XML_DOCTYPE_OUTSIDE_PROLOG, "<a><!DOCTYPE a></a>",
         "Unexpected DOCTYPE declaration outside of prolog."},
        {XML_MULTIPLE_DOCTYPES, "<!DOCTYPE a><!DOCTYPE a><a/>", "Cannot have multiple DOCTYPE declarations."},
        {XML_MISSING_WHITESPACE, "<!DOCTYPE a PUBLIC'p'><a/>",
         "Missing whitespace after '<!DOCTYPE a PUBLIC'."},
        {XML_EXTERNAL_ID_EXPECTED, "<!DOCTYPE a FOO><a/>", "ExternalID is expected after '<!DOCTYPE a'."},
        {XML_PUBID_LITERAL_EXPECTED, "<!DOCTYPE a PUBLIC x><a/>",
         "PubidLiteral is expected after '<!DOCTYPE a PUBLIC'."},
        {XML_SYSTEM_LITERAL_EXPECTED, "<!DOCTYPE a SYSTEM x><a/>",
         "SystemLiteral is expected after '<!DOCTYPE a SYSTEM|PUBLIC'."},
        {XML_UNTERMINATED_DECLARATION, "<!DOCTYPE a [", "Unexpected end of input in DOCTYPE declaration."},
        {XML_EMPTY_ENTITY_NAME, "<a>&;</a>", "Empty entity name."},
        {XML_INVALID_ENTITY_REFERENCE, "<a>&b c</a>", "Invalid character in entity reference: &b ;"},
        {XML_WARNING_UNDEFINED_PARAMETER_ENTITY, "<!DOCTYPE a [%p;]><a/>",
         "Reference to undefined entity: %p;"},
        {XML_WARNING_UNDEFINED_ENTITY, "<a a='&u;'/>", "Reference to undefined entity: &u;"},
        {XML_ENTITY_NAME_EXPECTED, "<!DOCTYPE a [<!ENTITY 'x'>]><a/>",
         "Entity name is expected after '!ENTITY '."},
        {XML_NDATA_EXPECTED, "<!DOCTYPE a [<!ENTITY e SYSTEM 'x' FOO g>]><a/>",
         "NDATA is expected after '<!ENTITY e ... \"x\"'."},
        {XML_UNEXPECTED_XML_DECLARATION, "<a/><?xml version='1.0'?>", "Unexpected XML declaration."},
        {XML_MISSING_VERSION, "<?xml encoding='UTF-8'?><a/>",
         "Missing 'version=' after '<?xml ' in XML declaration."},
        {XML_MISSING_DECLARATION_EQUALS, "<?xml version '1.0'?><a/>",
         "Missing '=' after '<?xml version' in XML declaration."},
        {XML_MISSING_WHITESPACE_AFTER, "<?xml?><a/>", "Missing whitespace after '<?xml' in XML declaration."},
        {XML_MISSING_WHITESPACE_BEFORE, "<?xml version='1.0'encoding='UTF-8'?><a/>",
         "Missing whitespace before 'encoding=' in XML declaration."},
        {XML_UNSUPPORTED_VERSION, "<?xml version='2.0'?><a/>", "Unsupported XML version: 2.0"},
        {XML_INVALID_STANDALONE, "<?xml version='1.0' standalone='maybe'?><a/>",
         "Invalid standalone declaration in XML declaration."},
        {XML_INVALID_CDATA_SYNTAX, "<a><![CDATA x]></a>", "Invalid syntax in CDATA section."},
        {XML_INVALID_COMMENT_SYNTAX, "<a><!-x--></a>", "Invalid syntax in comment."},
        {XML_UNEXPECTED_MARKUP, "<a><!FOO></a>", "Unexpected '<!FOO'."},
        {XML_UPPER_CASE_XML_PI, "<a><?XML x?></a>", "The name 'xml' must be lower case: <?XML"},
        {XML_MISSING_PI_WHITESPACE, "<a><?pi'x'?></a>", "Missing whitespace after PI target: <?pi"},
        {XML_UNTERMINATED_PI, "<a><?pi x", "Unexpected end of input while looking for PI terminator '?>'."},
        {XML_MISSING_QUOTE, "<a b=1 c='2'/>", "Missing quotation character (\" or ')."},
        {XML_UNTERMINATED_LITERAL, "<a b='1",
         "Unexpected end of input while looking for literal terminator (')."},
        {XML_LESS_THAN_IN_ATTRIBUTE, "<a b='<'/>", "Unexpected '<' in attribute value."},
        {XML_WHITESPACE_IN_CHAR_REF, "<a>&#65 </a>", "Unexpected whitespace in character reference: &#65 ;"},
        {XML_INVALID_CHAR_REF, "<a>&#65</a>", "Invalid character in character reference: &#65<;"},
        {XML_INVALID_CHARACTER, "<a>&#0;</a>", "Invalid unicode character: &#0;"},
        {XML_INVALID_CHARACTER, "<a>\x01</a>", "Invalid unicode character: U+0001"},
        {XML_INVALID_INPUT, "\xEF\xBB\x41<a/>", "Invalid character."},
        {XML_UNSUPPORTED_ENCODING, "<?xml version='1.0' encoding='no-such'?><a/>",
         "Unknown or unsupported encoding: no-such."},
        {XML_ENCODING_CONFLICT, utf16le("<?xml version='1.0' encoding='UTF-8'?><a/>"),
         "Conflict encoding: UTF-8."},
    };
    for (const Case& c : cases) EXPECT_EQ(firstMessageOf(c.xml, c.code), c.message) << "for " << c.xml;
}
