// The parser's error reporter and the messages of the XML error codes.
#include "xml/parser/XmlErrorReporter.h"

#include "xml/parser/XmlEventNames.h"

#include <string>

namespace VexoCommon {

namespace {

// Both deliver and raise pass this name as the source of their LxError, so it stays the same
// whichever collaborator found the error.
const char16_t SOURCE[] = u"VexoCommon::XmlParserImpl";

// A message is its parts in order; A and B stand for the reporter's two arguments.
constexpr const char16_t* A = u"\x01";
// messageOf recognises A and B by address, not by content. Table rows must therefore name these
// constants: a second u"\x01" literal need not share A's address and could be printed as text. The
// two contents differ so that the two literals cannot share storage.
constexpr const char16_t* B = u"\x02";

struct Message {
    // The code at its error level, without any bit of XML_ERROR_LEVEL_MASK; a row with such a bit
    // set would never match the masked code in messageOf.
    unsigned short code;
    // Parts that a row leaves out are null, which ends the message. XML_END_TAG_MISMATCH fills all
    // five, so a longer message needs a larger array.
    const char16_t* parts[5];
};

constexpr Message MESSAGES[] = {
    {XML_MISSING_END_TAG, {u"Missing end tag."}},
    {XML_MULTIPLE_ROOTS, {u"Only one top level element is allowed."}},
    {XML_INVALID_DOCTYPE_ROOT, {u"Invalid root tag name after '<!DOCTYPE'."}},
    {XML_INVALID_START_TAG_NAME, {u"Invalid start tag name."}},
    {XML_INVALID_END_TAG_NAME, {u"Invalid end tag name."}},
    {XML_END_TAG_MISMATCH, {u"End tag '", A, u"' does not match the start tag '", B, u"'."}},
    {XML_UNDECLARED_PREFIX, {u"Undeclared namespace prefix: ", A}},
    {XML_DUPLICATE_ATTRIBUTE, {u"Duplicate attribute: ", A}},
    {XML_INVALID_ATTRIBUTE_NAME, {u"Invalid attribute name: ", A}},
    {XML_MISSING_EQUALS, {u"Missing '=' after attribute name."}},
    {XML_MISSING_ATTRIBUTE_WHITESPACE, {u"Missing whitespace between attributes."}},
    {XML_UNEXPECTED_CHARACTER, {u"Unexpected character: ", A}},
    {XML_UNEXPECTED_WHITESPACE, {u"Unexpected whitespace after '", A, u"'."}},
    {XML_TEXT_AT_TOP_LEVEL, {u"Unexpected text at top level of the document: ", A}},
    {XML_UNEXPECTED_MARKED_SECTION, {u"Unexpected '<![", A, u"'."}},
    {XML_UNEXPECTED_CDATA_END, {u"Unexpected ']]>'."}},
    {XML_UNTERMINATED_CDATA, {u"Unexpected end of input while looking for CDATA section terminator ']]>'."}},
    {XML_UNTERMINATED_COMMENT, {u"Unexpected end of input while looking for comment terminator '-->'."}},
    {XML_DOUBLE_HYPHEN_IN_COMMENT, {u"Unexpected character after -- in comment"}},
    {XML_DOCTYPE_OUTSIDE_PROLOG, {u"Unexpected DOCTYPE declaration outside of prolog."}},
    {XML_MULTIPLE_DOCTYPES, {u"Cannot have multiple DOCTYPE declarations."}},
    {XML_MISSING_WHITESPACE, {u"Missing whitespace after '", A, u"'."}},
    {XML_EXTERNAL_ID_EXPECTED, {u"ExternalID is expected after '", A, u"'."}},
    {XML_PUBID_LITERAL_EXPECTED, {u"PubidLiteral is expected after '", A, u"'."}},
    {XML_SYSTEM_LITERAL_EXPECTED, {u"SystemLiteral is expected after '", A, u"'."}},
    {XML_UNTERMINATED_DECLARATION, {u"Unexpected end of input in ", A, u" declaration."}},
    {XML_EMPTY_ENTITY_NAME, {u"Empty entity name."}},
    {XML_INVALID_ENTITY_REFERENCE, {u"Invalid character in entity reference: ", A, u";"}},
    {XML_UNDEFINED_PARAMETER_ENTITY, {u"Reference to undefined entity: %", A, u";"}},
    {XML_UNDEFINED_ENTITY, {u"Reference to undefined entity: &", A, u";"}},
    {XML_ENTITY_NAME_EXPECTED, {u"Entity name is expected after '", A, u"'."}},
    {XML_NDATA_EXPECTED, {u"NDATA is expected after '", A, u"'."}},
    {XML_UNEXPECTED_XML_DECLARATION, {u"Unexpected XML declaration."}},
    {XML_MISSING_VERSION, {u"Missing 'version=' after '<?xml ' in XML declaration."}},
    {XML_MISSING_DECLARATION_EQUALS, {u"Missing '=' after '", A, u"' in XML declaration."}},
    {XML_MISSING_WHITESPACE_AFTER, {u"Missing whitespace after '", A, u"' in XML declaration."}},
    {XML_MISSING_WHITESPACE_BEFORE, {u"Missing whitespace before '", A, u"' in XML declaration."}},
    {XML_UNSUPPORTED_VERSION, {u"Unsupported XML version: ", A}},
    {XML_INVALID_STANDALONE, {u"Invalid standalone declaration in XML declaration."}},
    {XML_INVALID_CDATA_SYNTAX, {u"Invalid syntax in CDATA section."}},
    {XML_INVALID_COMMENT_SYNTAX, {u"Invalid syntax in comment."}},
    {XML_UNEXPECTED_MARKUP, {u"Unexpected '<!", A, u"'."}},
    {XML_UPPER_CASE_XML_PI, {u"The name 'xml' must be lower case: <?", A}},
    {XML_MISSING_PI_WHITESPACE, {u"Missing whitespace after PI target: <?", A}},
    {XML_UNTERMINATED_PI, {u"Unexpected end of input while looking for PI terminator '?>'."}},
    {XML_MISSING_QUOTE, {u"Missing quotation character (\" or ')."}},
    {XML_UNTERMINATED_LITERAL, {u"Unexpected end of input while looking for literal terminator (", A, u")."}},
    {XML_LESS_THAN_IN_ATTRIBUTE, {u"Unexpected '<' in attribute value."}},
    {XML_WHITESPACE_IN_CHAR_REF, {u"Unexpected whitespace in character reference: &#", A, u";"}},
    {XML_INVALID_CHAR_REF, {u"Invalid character in character reference: &#", A, u";"}},
    {XML_INVALID_CHARACTER, {u"Invalid unicode character: ", A}},
    {XML_INVALID_INPUT, {u"Invalid character."}},
    {XML_UNSUPPORTED_ENCODING, {u"Unknown or unsupported encoding: ", A, u"."}},
    {XML_NOT_XML, {u"No-XML document."}},
    {XML_RECURSIVE_ENTITY, {u"Recursive entity reference: ", A, u"; the document ends here."}},
    {XML_EXPANSION_LIMIT,
     {u"Entity expansion exceeds 100 times the size of the input; the document ends here."}},
    {XML_ENCODING_CONFLICT, {u"Conflict encoding: ", A, u"."}},
};

// Builds the text by joining the parts of the matching row. XML_END_TAG_MISMATCH with a = "b" and
// b = "i" gives "End tag 'b' does not match the start tag 'i'."
UnicodeString messageOf(unsigned short code, const UnicodeString& a, const UnicodeString& b) {
    // The warnings share the texts of their error codes.
    const unsigned short base = code & ~XML_ERROR_LEVEL_MASK;
    // The first row with the code wins, so a second row for the same code would have no effect.
    for (const Message& m : MESSAGES) {
        if (m.code != base) continue;
        UnicodeString text;
        for (const char16_t* part : m.parts) {
            if (!part) break;
            // Arguments are appended as they are and not scanned again, so document text that
            // holds U+0001 or U+0002 is not replaced. An empty argument leaves just the fixed text
            // around it.
            if (part == A)
                text.append(a);
            else if (part == B)
                text.append(b);
            else
                text.append(UnicodeString(part));
        }
        return text;
    }
    // A code without a row still gets a readable message, so a new code works before its text is
    // added, but its arguments are lost.
    return UnicodeString(u"XML parser error.");
}

}  // namespace

// False means that nothing was done and the error still has to be handled; true means only that
// the callback returned.
bool XmlErrorReporter::deliver(unsigned short code, const UnicodeString& a, const UnicodeString& b) const {
    if (!m_callback) return false;
    // The code keeps its level bits here, unlike in raise, so the host can tell a warning from an
    // error. No position is passed: line and column are -1.
    m_callback(LxError(code, messageOf(code, a, b), UnicodeString(SOURCE), -1, -1, UnicodeString()), m_data);
    return true;
}

// Does not look at m_callback: it throws even when one is set, so deliver has to be tried first
// where the host should get the error.
void XmlErrorReporter::raise(unsigned short code, const UnicodeString& a, const UnicodeString& b,
                             const UnicodeString& position) const {
    UnicodeString message = messageOf(code, a, b);
    if (!position.isEmpty()) message.append(u'\n').append(position);
    // Masking the level turns a warning code into its error code. The position travels only inside
    // the message; the line and column arguments stay -1.
    throw LxError(code & ~XML_ERROR_LEVEL_MASK, message, UnicodeString(SOURCE), -1, -1, UnicodeString());
}

UnicodeString XmlErrorReporter::describePosition(LxXmlParser::EventType event, const UnicodeString& systemId,
                                                 const UnicodeString& baseUri, int line, int column) {
    auto decimal = [](int value) { return UnicodeString::fromUTF8(std::to_string(value)); };
    UnicodeString text;
    if (const char16_t* name = xmlEventName(event)) text.append(UnicodeString(name));
    // The system id is preferred; the base URI stands in only when there is no system id, and the
    // two are never printed together.
    if (!systemId.isEmpty())
        text.append(u", '").append(systemId).append(u"'");
    else if (!baseUri.isEmpty())
        text.append(u", '").append(baseUri).append(u"'");
    // -1 is the unknown value, which XmlInputStack::reset sets for both numbers. Zero is a real
    // column, the one right after a line end, and is printed as "Col 0".
    if (line != -1) text.append(u", Line ").append(decimal(line));
    if (column != -1) text.append(u", Col ").append(decimal(column));
    // The full stop is added even when no part is known, so the result is never empty and raise
    // always appends it.
    return text.append(u'.');
}

}  // namespace VexoCommon
