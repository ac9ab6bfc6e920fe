// The parser's side of its input: opening the document, rewinding it, reading an external
// entity's text declaration, and expanding an entity in front of the input.
#include "xml/parser/XmlParserImpl.h"

#include "foundation/ErrorRaise.h"

namespace VexoCommon {

void XmlParserImpl::setInput(LxUri& uri, const UnicodeString& encoding, const UnicodeString& baseUri) {
    closeStream();
    reset();
    LxUri::ContentInfo info;
    std::istream* stream = uri.getStream(&info, nullptr, true);
    if (!stream) throwIOError(IO_CANNOT_OPEN_FILE, SOURCE_PARSER_SET_INPUT, uri.toString());
    std::unique_ptr<std::istream> owned(stream);
    m_in.open(stream, std::move(owned), uri.toString(), baseUri.isEmpty() ? uri.getBaseString() : baseUri);
    m_in.setInputEncoding(encoding);
    m_in.checkStream();
}

void XmlParserImpl::setInput(std::istream& stream, const UnicodeString& encoding,
                             const UnicodeString& baseUri) {
    closeStream();
    reset();
    m_in.open(&stream, nullptr, UnicodeString(), baseUri);
    m_in.setInputEncoding(encoding);
    m_in.checkStream();
}

void XmlParserImpl::closeStream() {
    m_in.close();
}

void XmlParserImpl::rewind() {
    XmlInputStack::MainInput main = m_in.rewindMain();
    if (!main.stream) return;
    reset();
    m_in.restart(std::move(main));
}

bool XmlParserImpl::pushStream(const UnicodeString& systemId, LxName entity, bool parameter) {
    if (!m_in.pushStream(systemId, entity, parameter)) return false;
    readTextDeclaration();
    m_in.settle();
    return true;
}

void XmlParserImpl::readTextDeclaration() {
    UnicodeString look;
    UChar32 c = END;
    while (look.length() < 6) {
        c = m_in.read();
        if (c == END || isXmlWhitespace(c)) break;
        look.append(c);
    }
    if (look != u"<?xml" || !isXmlWhitespace(c)) {
        // Not a text declaration: the entity's content is read unchanged, from its first character.
        if (isXmlWhitespace(c)) m_in.unread(c);
        m_in.unreadString(look);
        return;
    }
    skipWhitespace();
    LxName name = readName();
    if (name == NAME_version) {
        skipWhitespace();
        if (m_in.read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"<?xml version");
        skipWhitespace();
        readLiteral(LITERAL_PLAIN);
        skipWhitespace();
        name = readName();
    }
    if (!name.isEmpty() && name.toString() == u"encoding") {
        skipWhitespace();
        if (m_in.read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"encoding");
        skipWhitespace();
        m_in.applyDeclaredEncoding(readLiteral(LITERAL_PLAIN), true);
    }
    skipWhitespace();
    c = m_in.read();
    if (c != '?' || (c = m_in.read()) != '>') {
        UnicodeString character;
        if (c != END) character.append(c);
        reportError(XML_UNEXPECTED_CHARACTER, character);
    }
}
}  // namespace VexoCommon
