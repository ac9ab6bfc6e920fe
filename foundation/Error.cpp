/*
 * Builds the library's errors and turns codes into texts. A throw function finds the pattern of
 * its code in a message table, fills in the arguments, resolves the source id to a qualified
 * function name and throws an LxError by value. The error keeps its message apart from its
 * position; getMessage() joins the two on demand, and setMessage() separates them again. A code
 * that its table lacks still raises an error, with a general text.
 */
#include "foundation/ErrorRaise.h"

#include <PavoCommon/foundation/LxString.h>

#include <cstddef>

namespace VexoCommon {

// A line or column of -1 means unknown, and getPositionDescription() leaves it out.
LxError::LxError() : m_code(LX_NO_ERROR), m_line(-1), m_column(-1) {}

LxError::LxError(unsigned short code, const UnicodeString& message, const UnicodeString& source, int line,
                 int column, const UnicodeString& uri)
    : m_code(code), m_message(message), m_source(source), m_line(line), m_column(column), m_uri(uri) {}

// Overload resolution prefers this to the std::exception constructor for a std::bad_alloc or a
// class derived from it, so running out of memory gets its own code.
LxError::LxError(std::bad_alloc&, const UnicodeString& source)
    : m_code(LIB_OUT_OF_MEMORY), m_message(u"Out of memory."), m_source(source), m_line(-1), m_column(-1) {}

LxError::LxError(std::exception& error, const UnicodeString& source)
    : m_code(LIB_CPP_EXCEPTION), m_source(source), m_line(-1), m_column(-1) {
    const char* what = error.what();
    // The text is in the process's default code page, which ICU's default converter reads.
    m_message = UnicodeString(u"C++ exception: ") +
                UnicodeString(what ? what : "", static_cast<const char*>(nullptr));
}

UnicodeString LxError::getPositionDescription() const {
    UnicodeString text;
    if (m_line != -1)
        text.append(u"Line ").append(UnicodeString::fromUTF8(std::to_string(m_line))).append(u", ");
    if (m_column != -1)
        text.append(u"Col ").append(UnicodeString::fromUTF8(std::to_string(m_column))).append(u", ");
    return text.append(m_uri);
}

UnicodeString LxError::getMessage() const {
    UnicodeString position = getPositionDescription();
    if (position.isEmpty()) return m_message;
    return UnicodeString(m_message).append(u'\n').append(position);
}

void LxError::setMessage(const UnicodeString& message) {
    m_message = message;
    UnicodeString position = getPositionDescription();
    if (position.isEmpty()) return;
    UnicodeString ending = UnicodeString(u'\n').append(position);
    if (m_message.endsWith(ending)) m_message.truncate(m_message.length() - ending.length());
}

void LxError::appendMessage(const UnicodeString& text) {
    if (text.isEmpty()) return;
    // The newline only separates two texts, so a first text gains no leading break.
    if (!m_message.isEmpty()) m_message.append(u'\n');
    m_message.append(text);
}

// Returns normally for LX_NO_ERROR and for codes with the warning bit, so the code after a call
// still runs in those cases.
void LxError::throwFatalError() const {
    if (m_code == LX_NO_ERROR || (m_code & LX_ERROR_WARNING_BIT) != 0) return;
    throw *this;
}

namespace {

// Indexed by LxErrorSource, so the order must follow the enum. The null entry keeps place 23 for
// SOURCE_SERIALIZER_DOCDECL; without it the later names would shift by one.
constexpr const char16_t* SOURCE_NAMES[SOURCE_COUNT] = {
    u"LxDocument::loadNextNode",
    u"LxDocument::doSave",
    u"AttrNodeMap::setNamedItem",
    u"AttrNodeMap::setNamedItemNS",
    u"LxElement::removeAttributeNode",
    u"LxNode::setNodeValue",
    u"LxNode::insertBefore",
    u"LxNode::replaceChild",
    u"LxNode::removeChild",
    u"LxNode::appendChild",
    u"XmlParserImpl::checkStream",
    u"XmlParserImpl::pushStream",
    u"XmlParserImpl::setInput",
    u"XmlParserImpl::isWhitespace",
    u"XmlParserImpl::isEmptyElementTag",
    u"XmlParserImpl::getAttributeNamespace",
    u"XmlParserImpl::getAttributeName",
    u"XmlParserImpl::getAttributePrefix",
    u"XmlParserImpl::getAttributeValue",
    u"XmlSerializerImpl::setOutput",
    u"XmlSerializerImpl::startDocument",
    u"XmlSerializerImpl::attributeSub",
    u"XmlSerializerImpl::endTag",
    nullptr,
    u"XmlSerializerImpl::checkStream",
    u"LxMSXmlParser",
    u"LxTempFile",
};

// The message of a code. In the text, "%n" stands for the argument a, or "arg" when a is empty;
// "%a" and "%b" for a and b as passed; "%t" for ": " and a, or for "." when a is empty.
struct CodeMessage {
    unsigned short code;
    const char16_t* text;
};

// After "SYSTEM ERROR: ".
constexpr CodeMessage LIB_MESSAGES[] = {
    {LIB_NULL_ARGUMENT, u"%n is null."},
    {LIB_OUT_OF_RANGE, u"Argument is out of range."},
    {LIB_WRONG_DOCUMENT, u"%n is created from a different document."},
    {LIB_NOT_AN_ATTR, u"%n is not an LxAttr object."},
    {LIB_ATTR_IN_USE, u"%n is an LxAttr that is already an attribute of another LxElement object."},
    {LIB_NOT_A_CHILD, u"%n is not a child of this node."},
    {LIB_CANNOT_SET_VALUE, u"Cannot set a value on node type%t"},
    {LIB_START_DOCUMENT_ORDER, u"startDocument() must be called just after setOutput()."},
    {LIB_ATTRIBUTE_ORDER, u"attribute() must be called just after startTag()."},
    {LIB_UNEXPECTED_END_TAG, u"Unexpected endTag()."},
    {LIB_END_TAG_MISMATCH, u"End tag '%a' does not match the start tag '%b'."},
    {LIB_UNEXPECTED_DOCDECL, u"Unexpected docdecl()."},
    {LIB_UNSUPPORTED_NODE_TYPE, u"Unsupported node type."},
};
constexpr char16_t LIB_MESSAGE_OTHER[] = u"LxErrorCodeVEXOLIB";

constexpr CodeMessage IO_MESSAGES[] = {
    {IO_CANNOT_OPEN_FILE, u"Cannot open file: %a"},
    {IO_UNEXPECTED_END, u"Unexpected end of input stream."},
    {IO_OUTPUT_NOT_SET, u"Output stream is not set."},
    {IO_INPUT_ERROR, u"Input stream error."},
    {IO_OUTPUT_ERROR, u"Output stream error."},
    {IO_CANNOT_REMOVE_TEMP_FILE, u"Cannot remove temporary file: %a"},
    {IO_CANNOT_CREATE_TEMP_FILE, u"Cannot create temporary file: %a"},
};
constexpr char16_t IO_MESSAGE_OTHER[] = u"LxErrorCodeIO";

template <std::size_t N>
const char16_t* findMessage(const CodeMessage (&table)[N], unsigned short code, const char16_t* other) {
    for (const CodeMessage& entry : table)
        if (entry.code == code) return entry.text;
    return other;
}

// Appends the filled pattern to text, which comes in holding the prefix. After "SYSTEM ERROR: ",
// the pattern "%n is null." with a = "newChild" gives "SYSTEM ERROR: newChild is null." Arguments
// are appended without being scanned, so a percent sign in a file name stays as it is.
UnicodeString fillMessage(UnicodeString text, const char16_t* pattern, const UnicodeString& a,
                          const UnicodeString& b) {
    for (const char16_t* p = pattern; *p; ++p) {
        // A percent sign that ends the pattern is copied as text; otherwise the step to the next
        // unit below would land on the terminator and the loop would run past it.
        if (*p != u'%' || p[1] == 0) {
            text.append(*p);
            continue;
        }
        switch (*++p) {
            case u'n': text.append(a.isEmpty() ? UnicodeString(u"arg") : a); break;
            case u'a': text.append(a); break;
            case u'b': text.append(b); break;
            case u't':
                if (a.isEmpty())
                    text.append(u'.');
                else
                    text.append(u": ").append(a);
                break;
            default: break;  // the tables above use no other placeholder
        }
    }
    return text;
}

}  // namespace

UnicodeString getErrorSourceName(LxErrorSource source) {
    // The range test must come before the array access, and a null entry must not reach the
    // concatenation.
    if (source < 0 || source >= SOURCE_COUNT || SOURCE_NAMES[source] == nullptr) return UnicodeString();
    return UnicodeString(u"VexoCommon::") + SOURCE_NAMES[source];
}

void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a,
                   const UnicodeString& b) {
    // With line and column -1 and no URI text, getMessage() adds no position to the message.
    throw LxError(code,
                  fillMessage(u"SYSTEM ERROR: ", findMessage(LIB_MESSAGES, code, LIB_MESSAGE_OTHER), a, b),
                  getErrorSourceName(source), -1, -1, LxEmptyString::EMPTY_VALUE);
}

void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a) {
    throwLibError(code, source, a, LxEmptyString::EMPTY_VALUE);
}

void throwLibError(unsigned short code, LxErrorSource source) {
    throwLibError(code, source, LxEmptyString::EMPTY_VALUE, LxEmptyString::EMPTY_VALUE);
}

void throwIOError(unsigned short code, LxErrorSource source, const UnicodeString& a) {
    throw LxError(code,
                  fillMessage(UnicodeString(), findMessage(IO_MESSAGES, code, IO_MESSAGE_OTHER), a,
                              LxEmptyString::EMPTY_VALUE),
                  getErrorSourceName(source), -1, -1, LxEmptyString::EMPTY_VALUE);
}

void throwIOError(unsigned short code, LxErrorSource source) {
    throwIOError(code, source, LxEmptyString::EMPTY_VALUE);
}

}  // namespace VexoCommon
