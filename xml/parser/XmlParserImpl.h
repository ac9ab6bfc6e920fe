// XmlParserImpl, the library's own pull parser.
//
// The parser is a front over collaborators that it holds as members: the lexer (XmlLexer) with
// its input stack (XmlInputStack, over the inputs of XmlInput with their decoders) and name cache
// (XmlNameCache), the entity tables (XmlEntityTables), the DTD scanner (XmlDtdScanner) and the
// error reporter (XmlErrorReporter). It keeps the event loop, tags, text and the accessors of the
// current event (XmlParserImpl.cpp), opening and rewinding its input (XmlParserInput.cpp), and
// the document type event with the external subset (XmlDtd.cpp).
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

#include "xml/namespaces/NamespaceManager.h"
#include "xml/parser/XmlDtdScanner.h"
#include "xml/parser/XmlEntityTables.h"
#include "xml/parser/XmlErrorReporter.h"
#include "xml/parser/XmlLexer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VexoCommon {

/// The library's pull parser: XML 1.0 and 1.1 with namespaces, internal and external entities,
/// and decoding of its own. It reads its input in blocks and scans runs of plain characters in
/// place; names are interned once and cached, so that a name seen before costs no lock; nothing
/// recurses on the input, and entity expansion is bounded (see the limits of XmlInputStack).
class XmlParserImpl final : public LxXmlParser, private XmlErrorSink {
    LX_DECLARE_TYPE(LxXmlParser, 0x5C58F35A, u"XmlParserImpl")

public:
    /// What the token peek has found and not yet consumed.
    enum TokenKind {
        NO_TOKEN = 0,
        STOPPED = 1,
        EMPTY_TAG_END = 2,
        START_TAG_TOKEN = 3,
        END_TAG_TOKEN = 4,
        TEXT_TOKEN = 5,
        REFERENCE_TOKEN = 6,
        PI_TOKEN = 7,
        MARKUP_TOKEN = 8,
        END_OF_INPUT = 9,
    };

    /// The end mark that read() returns when the input is exhausted.
    static constexpr UChar32 END = XmlLexer::END;
    /// The namespace that svg and chart documents get for the xlink prefix.
    static constexpr char16_t XLINK_NAMESPACE[] = u"http://www.w3.org/1999/xlink";

    XmlParserImpl();
    ~XmlParserImpl() override;

    using LxXmlParser::setInput;

    void setFeature(Feature feature, bool value) override;
    bool getFeature(Feature feature) override;
    void setStreamType(const LxUri::ContentInfo* info, const UnicodeString& charset) override;
    void setCallbackError(ErrorCallback callback, void* userData) override;
    void setInput(LxUri& uri, const UnicodeString& encoding, const UnicodeString& baseUri) override;
    void setInput(std::istream& stream, const UnicodeString& encoding, const UnicodeString& baseUri) override;
    void closeStream() override;
    UnicodeString getInputEncoding() const override { return m_lex.in().encodingName(); }
    void defineEntityReplacementText(LxName name, const UnicodeString& text) override;
    int getNamespaceCount(int depth) const override;
    LxName getNamespacePrefix(int index) const override { return m_namespaces->getNamespacePrefix(index); }
    LxName getNamespaceUri(int index) const override { return m_namespaces->getNamespaceUri(index); }
    LxName getNamespace() const override;
    LxName getNamespace(LxName prefix) const override { return m_namespaces->lookupNamespace(prefix); }
    int getDepth() const override { return m_namespaces->getDepth(); }
    UnicodeString getPositionDescription() const override;
    int getLineNumber() const override { return m_lex.in().line(); }
    int getColumnNumber() const override { return m_lex.in().column(); }
    bool isWhitespace() const override;
    UnicodeString getText() override;
    /// What getText() gives, without a copy of its own: valid until the parser moves on. The loader
    /// hands it to the text factory, which copies it once into the node. It may be the parser's
    /// buffer (with room to grow) or a read-only alias of the input's units: a caller that keeps
    /// the text copies its units.
    const UnicodeString& textInPlace();
    LxName getName() const override;
    LxName getPrefix() const override;
    bool isEmptyElementTag() const override;
    int getAttributeCount() const override;
    LxName getAttributeNamespace(int index) const override;
    LxName getAttributeName(int index) const override;
    LxName getAttributePrefix(int index) const override;
    UnicodeString getAttributeValue(LxName namespaceUri, LxName name) const override;
    UnicodeString getAttributeValue(int index) const override;
    EventType getEventType() const override { return m_eventType; }
    EventType next() override;
    EventType nextToken() override;
    UnicodeString getBaseUri() const override { return m_lex.in().baseUri(); }
    void addMathMLEntityMap() override;
    void rewind() override;
    void setAutoClose(bool autoClose) override { m_autoClose = autoClose; }

    /// Reads this parser's whole input as an external DTD subset (its entity declarations).
    void parseExternalSubset();

private:
    // Reading, through the lexer and its input stack.
    UChar32 read() { return m_lex.in().read(); }
    void unread(UChar32 c) { m_lex.in().unread(c); }
    UChar32 peek() { return m_lex.in().peek(); }
    void skip() { m_lex.in().skip(); }
    LxName readName() { return m_lex.readName(); }
    bool readQName(LxName& prefix, LxName& local) { return m_lex.readQName(prefix, local); }
    bool skipWhitespace() { return m_lex.skipWhitespace(); }
    UnicodeString readLiteral(XmlLiteralMode mode, UnicodeString* raw = nullptr) {
        return m_lex.readLiteral(mode, raw);
    }
    LxName intern(const UnicodeString& text) { return m_lex.intern(text); }

    // Markup and events (XmlParserImpl.cpp).
    void reset();
    void beginDocument();
    void finishDocument();
    TokenKind peekTokenKind();
    void parseStartTag();
    void readAttributes();
    /// An svg or chart root element gets its usual namespaces when the document declares none.
    void declareRootDefaults(LxName local);
    void resolveAttributeNamespaces();
    void checkDuplicateAttributes();
    void parseEndTag();
    void parseText();
    void parseCData();
    void parseComment();
    /// After "<!": false when what was read makes no event (a marked section, reported).
    bool parseMarkup();
    void parsePI();
    void parseXmlDeclaration();
    void parseReferenceToken();
    void expandInContent(LxName name);

    // Makes the event's text its own copy when it refers to the input's units (XmlParserInput.cpp).
    void keepTextOwn();

    // The document type declaration and the external subset (XmlDtd.cpp).
    void parseDocdecl();
    void loadExternalSubset(const UnicodeString& systemId);

    // Errors, through the reporter; the collaborators report through this too.
    void reportError(unsigned short code, const UnicodeString& a = UnicodeString(),
                     const UnicodeString& b = UnicodeString()) override;

    bool m_features[FEATURE_COUNT] = {};
    EventType m_eventType = START_DOCUMENT;
    TokenKind m_tokenKind = NO_TOKEN;
    bool m_doctypeSeen = false;
    bool m_rootSeen = false;
    bool m_begun = false;  // the first bytes and the XML declaration have been read
    UnicodeString m_text;
    int m_textStart = 0;
    // The event's text when it was taken whole from the units (a read-only alias of them, see
    // XmlInputStack::takeText, or a copy), bogus otherwise.
    UnicodeString m_textCache;
    // What textInPlace() last made: an entity's text, or m_text's part from m_textStart.
    UnicodeString m_textAsked;
    LxPtr<NamespaceManager> m_namespaces;
    std::vector<AttributeRecord> m_attributes;
    int m_attributeCount = 0;
    std::vector<uint64_t> m_attributeKeys;  // the duplicate test's table, kept from tag to tag
    LxName m_entityName;
    bool m_charRef = false;
    XmlEntityTables m_entities;

    XmlLexer m_lex{m_entities, *this, m_features};
    XmlDtdScanner m_dtd{m_lex, m_entities, *this, m_text};

    bool m_autoClose = true;
    XmlErrorReporter m_errors;
    UnicodeString m_contentType;
    UnicodeString m_charset;
};

}  // namespace VexoCommon
