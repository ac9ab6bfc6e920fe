#include "foundation/ErrorRaise.h"

#include <PavoCommon/foundation/LxString.h>

namespace VexoCommon {

LxError::LxError() : m_code(LX_NO_ERROR), m_line(-1), m_column(-1) {}

LxError::LxError(unsigned short code, const UnicodeString& message, const UnicodeString& source, int line,
                 int column, const UnicodeString& uri)
    : m_code(code), m_message(message), m_source(source), m_line(line), m_column(column), m_uri(uri) {}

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
    if (!m_message.isEmpty()) m_message.append(u'\n');
    m_message.append(text);
}

void LxError::throwFatalError() const {
    if (m_code == LX_NO_ERROR || (m_code & LX_ERROR_WARNING_BIT) != 0) return;
    throw *this;
}

namespace {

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

// The text of a general code; a and b as passed, n is a or "arg" when a is empty.
UnicodeString libMessage(unsigned short code, const UnicodeString& a, const UnicodeString& b) {
    const UnicodeString n = a.isEmpty() ? UnicodeString(u"arg") : a;
    switch (code) {
        case LIB_NULL_ARGUMENT: return n + u" is null.";
        case LIB_OUT_OF_RANGE: return u"Argument is out of range.";
        case LIB_WRONG_DOCUMENT: return n + u" is created from a different document.";
        case LIB_NOT_AN_ATTR: return n + u" is not an LxAttr object.";
        case LIB_ATTR_IN_USE:
            return n + u" is an LxAttr that is already an attribute of another LxElement object.";
        case LIB_NOT_A_CHILD: return n + u" is not a child of this node.";
        case LIB_CANNOT_SET_VALUE:
            return a.isEmpty() ? UnicodeString(u"Cannot set a value on node type.")
                               : UnicodeString(u"Cannot set a value on node type: ") + a;
        case LIB_START_DOCUMENT_ORDER: return u"startDocument() must be called just after setOutput().";
        case LIB_ATTRIBUTE_ORDER: return u"attribute() must be called just after startTag().";
        case LIB_UNEXPECTED_END_TAG: return u"Unexpected endTag().";
        case LIB_END_TAG_MISMATCH:
            return UnicodeString(u"End tag '") + a + u"' does not match the start tag '" + b + u"'.";
        case LIB_UNEXPECTED_DOCDECL: return u"Unexpected docdecl().";
        case LIB_UNSUPPORTED_NODE_TYPE: return u"Unsupported node type.";
        default: return u"LxErrorCodeVEXOLIB";
    }
}

UnicodeString ioMessage(unsigned short code, const UnicodeString& a) {
    switch (code) {
        case IO_CANNOT_OPEN_FILE: return UnicodeString(u"Cannot open file: ") + a;
        case IO_UNEXPECTED_END: return u"Unexpected end of input stream.";
        case IO_OUTPUT_NOT_SET: return u"Output stream is not set.";
        case IO_INPUT_ERROR: return u"Input stream error.";
        case IO_OUTPUT_ERROR: return u"Output stream error.";
        case IO_CANNOT_REMOVE_TEMP_FILE: return UnicodeString(u"Cannot remove temporary file: ") + a;
        case IO_CANNOT_CREATE_TEMP_FILE: return UnicodeString(u"Cannot create temporary file: ") + a;
        default: return u"LxErrorCodeIO";
    }
}

}  // namespace

UnicodeString getErrorSourceName(LxErrorSource source) {
    if (source < 0 || source >= SOURCE_COUNT || SOURCE_NAMES[source] == nullptr) return UnicodeString();
    return UnicodeString(u"VexoCommon::") + SOURCE_NAMES[source];
}

void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a,
                   const UnicodeString& b) {
    throw LxError(code, UnicodeString(u"SYSTEM ERROR: ") + libMessage(code, a, b), getErrorSourceName(source),
                  -1, -1, LxEmptyString::EMPTY_VALUE);
}

void throwLibError(unsigned short code, LxErrorSource source, const UnicodeString& a) {
    throwLibError(code, source, a, LxEmptyString::EMPTY_VALUE);
}

void throwLibError(unsigned short code, LxErrorSource source) {
    throwLibError(code, source, LxEmptyString::EMPTY_VALUE, LxEmptyString::EMPTY_VALUE);
}

void throwIOError(unsigned short code, LxErrorSource source, const UnicodeString& a) {
    throw LxError(code, ioMessage(code, a), getErrorSourceName(source), -1, -1, LxEmptyString::EMPTY_VALUE);
}

void throwIOError(unsigned short code, LxErrorSource source) {
    throwIOError(code, source, LxEmptyString::EMPTY_VALUE);
}

}  // namespace VexoCommon
