// The parser's side of its input: opening the document, closing it, and rewinding it, which
// begins the document again.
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
    m_lex.in().open(stream, std::move(owned), uri.toString(),
                    baseUri.isEmpty() ? uri.getBaseString() : baseUri);
    m_lex.in().setInputEncoding(encoding);
    m_lex.in().checkStream();
}

void XmlParserImpl::setInput(std::istream& stream, const UnicodeString& encoding,
                             const UnicodeString& baseUri) {
    closeStream();
    reset();
    m_lex.in().open(&stream, nullptr, UnicodeString(), baseUri);
    m_lex.in().setInputEncoding(encoding);
    m_lex.in().checkStream();
}

void XmlParserImpl::closeStream() {
    keepTextOwn();
    m_lex.in().close();
}

void XmlParserImpl::keepTextOwn() {
    // The event's text may refer to the units of the input being closed.
    if (!m_textCache.isBogus()) m_textCache = exactString(m_textCache.getBuffer(), m_textCache.length());
}

void XmlParserImpl::rewind() {
    keepTextOwn();
    XmlInputStack::MainInput main = m_lex.in().rewindMain();
    if (!main.stream) return;
    reset();
    m_lex.in().restart(std::move(main));
}

}  // namespace VexoCommon
