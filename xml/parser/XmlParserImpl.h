// XmlParserImpl, the library's own pull parser.
//
// The parser is a front over a few collaborators: the input stack (XmlInput, with its decoders),
// the character reading and encoding detection (XmlParserInput.cpp), the markup and events
// (XmlParserImpl.cpp), the DTD and entities (XmlDtd.cpp), the MathML entity table
// (MathMLEntities.cpp) and the error reporter (XmlErrors.cpp).
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

#include "xml/namespaces/NamespaceManager.h"
#include "xml/parser/XmlErrorReporter.h"
#include "xml/parser/XmlInput.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace VexoCommon {

/// The library's pull parser: XML 1.0 and 1.1 with namespaces, internal and external entities,
/// and decoding of its own. It reads its input in blocks and scans runs of plain characters in
/// place; names are interned once and cached, so that a name seen before costs no lock; nothing
/// recurses on the input, and entity expansion is bounded (see the limits below).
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

    /// The end mark that read() returns when the input is exhausted; U+FFFF is a character.
    static constexpr UChar32 END = -1;

    /// Expansion may reach this many UTF-16 units before its ratio to the input is checked: a
    /// document may use entities freely, but not to turn kilobytes into gigabytes.
    static constexpr long long EXPANSION_FREE_UNITS = 8LL * 1024 * 1024;
    /// Beyond the free amount, expansion may not exceed this multiple of the bytes read.
    static constexpr long long EXPANSION_RATIO = 100;

    /// The predefined entities: lt and amp as character references, as XML recommends, so that
    /// their replacement text parses back to the character.
    struct PredefinedEntity {
        LxNameEnum name;
        const char16_t* text;
        char16_t character;
    };
    static constexpr int PREDEFINED_COUNT = 5;
    static constexpr PredefinedEntity PREDEFINED_ENTITIES[PREDEFINED_COUNT] = {
        {NAME_lt, u"&#60;", u'<'}, {NAME_gt, u">", u'>'},    {NAME_amp, u"&#38;", u'&'},
        {NAME_apos, u"'", u'\''},  {NAME_quot, u"\"", u'"'},
    };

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
    UnicodeString getInputEncoding() const override { return m_encodingName; }
    void defineEntityReplacementText(LxName name, const UnicodeString& text) override;
    int getNamespaceCount(int depth) const override;
    LxName getNamespacePrefix(int index) const override { return m_namespaces->getNamespacePrefix(index); }
    LxName getNamespaceUri(int index) const override { return m_namespaces->getNamespaceUri(index); }
    LxName getNamespace() const override;
    LxName getNamespace(LxName prefix) const override { return m_namespaces->lookupNamespace(prefix); }
    int getDepth() const override { return m_namespaces->getDepth(); }
    UnicodeString getPositionDescription() const override;
    int getLineNumber() const override { return m_line; }
    int getColumnNumber() const override { return m_column; }
    bool isWhitespace() const override;
    UnicodeString getText() override;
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
    UnicodeString getBaseUri() const override { return m_baseUri; }
    void addMathMLEntityMap() override;
    void rewind() override;
    void setAutoClose(bool autoClose) override { m_autoClose = autoClose; }

    /// Reads this parser's whole input as an external DTD subset (its entity declarations).
    void parseExternalSubset();

    using EntityTable = std::unordered_map<int, UnicodeString>;
    /// The four tables: general and parameter entities (replacement texts), external general and
    /// external parameter entities (system identifiers).
    struct EntityTables {
        EntityTable general, parameter, externalGeneral, externalParameter;
    };

private:
    // Reading (XmlParserInput.cpp).
    UChar32 read() {
        if (!m_pushback.empty()) {
            const UChar32 c = m_pushback.back();
            m_pushback.pop_back();
            return c;
        }
        XmlInput* in = m_input.get();
        if (in && in->pos < in->end) {
            const UChar u = in->units()[in->pos];
            if (u >= 0x20 && u < 0x7F && !in->isText()) {
                ++in->pos;
                ++m_column;
                return u;
            }
        }
        return readSlow();
    }
    UChar32 readSlow();
    void unread(UChar32 c) { m_pushback.push_back(c); }
    /// The next character without taking it: in place when it is plain ASCII, else read and put
    /// back.
    UChar32 peek() {
        if (m_pushback.empty() && m_input && m_input->pos < m_input->end) {
            const UChar u = m_input->units()[m_input->pos];
            if (u >= 0x20 && u < 0x7F) return u;
        }
        const UChar32 c = read();
        if (c != END) unread(c);
        return c;
    }
    /// Whether a character that text takes without a look (so that the token ahead is text) is
    /// next in the units at hand, with nothing pushed back.
    bool textAhead() const;
    /// Takes the character that peek() returned.
    void skip() { read(); }
    void unreadString(const UnicodeString& text);
    /// Appends to out the run of characters ahead that need no attention under the class mask;
    /// reading stops before the first one that does.
    void scanRun(UnicodeString& out, unsigned char mask);
    void checkStream();
    void detectEncoding();
    // The three beginnings that tell an encoding: a byte-order mark (after its first byte), a
    // zero byte, and "<" (taken) followed by zero bytes or not.
    void detectFromByteOrderMark(int b0);
    void detectFromLeadingZero();
    void detectFromLessThan();
    void setDetectedEncoding(XmlEncodingKind kind, bool bom);
    void setInputEncoding(const UnicodeString& name);
    /// Applies an encoding declared by the document or an external entity.
    void applyDeclaredEncoding(const UnicodeString& name, bool textDeclaration);
    void startInput(std::istream* stream, std::vector<std::unique_ptr<std::istream>> owned);
    /// Opens an external entity in front of the input; false when it was skipped.
    bool pushStream(const UnicodeString& systemId, LxName entity, bool parameter);
    /// Reads an entity's replacement text in front of the input. False (after a report that ends
    /// the document) when the entity is being expanded already or the expansion grows too large.
    bool pushText(const UnicodeString& text, LxName entity, bool parameter);
    bool checkExpansion(LxName entity, bool parameter, long long units);
    void popInput();
    void readTextDeclaration();
    long long totalBytesRead() const;
    void settleInput() {
        if (m_input) m_input->settle();
    }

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
    void parseMarkup();
    void parsePI();
    void parseXmlDeclaration();
    void parseReferenceToken();
    /// After "&": a character reference appends its character to out and gives the empty name;
    /// a named one gives its name and, with resolve, its text in text.
    LxName parseReference(bool resolve, UnicodeString& out, UnicodeString* text, bool* isCharRef);
    LxName readName();
    bool readQName(LxName& prefix, LxName& local);
    bool skipWhitespace();
    /// LITERAL_ENTITY_VALUE is the value of an entity declaration; LITERAL_ENTITY also serves its public
    /// identifier, where "%" is an ordinary character.
    enum LiteralMode {
        LITERAL_PLAIN = 0,
        LITERAL_ATTRIBUTE = 1,
        LITERAL_ENTITY = 2,
        LITERAL_ENTITY_VALUE = 3,
        LITERAL_RECOVERY = 4
    };
    /// Reads a quoted literal; raw, when given, receives the characters as written.
    UnicodeString readLiteral(LiteralMode mode, UnicodeString* raw = nullptr) {
        UnicodeString value;
        readLiteralInto(value, mode, raw);
        return value;
    }
    /// The same, appending the value to value.
    void readLiteralInto(UnicodeString& value, LiteralMode mode, UnicodeString* raw = nullptr);
    /// After "&" in an entity value: a character reference is expanded, an entity reference kept
    /// as written; raw, when given, receives the reference with the character in decimal.
    void copyEntityValueReference(UnicodeString& value, UnicodeString* raw);
    /// After "&" in an attribute value: the entity's text is read in front of the input.
    void expandInAttribute(UnicodeString& value);
    LxName intern(const UChar* text, int length);
    LxName intern(const UnicodeString& text) { return intern(text.getBuffer(), text.length()); }
    void expandInContent(LxName name);
    void halt() { m_halted = true; }

    // DTD and entities (XmlDtd.cpp).
    void resetEntities();
    UnicodeString lookupEntity(LxName name, bool parameter) const;
    void parseDocdecl();
    void scanDeclarations(bool external);
    void parseEntityDecl();
    /// The SYSTEM or PUBLIC identifier of an entity declaration after its name; gives the system
    /// identifier, made absolute where the declaration is read from an external file.
    UnicodeString readEntityExternalId(const UnicodeString& head);
    /// The optional NDATA part of an external general entity.
    void readNotationPart(const UnicodeString& head, const UnicodeString& systemId);
    void loadExternalSubset(const UnicodeString& systemId);
    void mergeEntityTables(const EntityTables& tables);
    void readParameterReference(bool external);
    void parseConditionalSection(int& includeDepth);
    bool textEndsWith(const char16_t* tail) const;
    void appendWhitespace();
    /// Reads the whitespace that must follow a part of a declaration (reporting its absence) into
    /// the text, and returns the character after it.
    UChar32 requireWhitespace(const UnicodeString& after);

    // MathML entities (MathMLEntities.cpp).
    void mergeMathMLEntities();

    // Errors, through the reporter.
    void reportError(unsigned short code, const UnicodeString& a = UnicodeString(),
                     const UnicodeString& b = UnicodeString()) override;

    bool m_features[FEATURE_COUNT] = {};
    EventType m_eventType = START_DOCUMENT;
    TokenKind m_tokenKind = NO_TOKEN;
    bool m_doctypeSeen = false;
    bool m_rootSeen = false;
    bool m_begun = false;  // the first bytes and the XML declaration have been read
    bool m_halted = false;
    bool m_externalSubset = false;  // this parser reads an external DTD subset
    UnicodeString m_text;
    int m_textStart = 0;
    UnicodeString m_textCache;
    LxPtr<NamespaceManager> m_namespaces;
    std::vector<AttributeRecord> m_attributes;
    int m_attributeCount = 0;
    LxName m_entityName;
    bool m_charRef = false;
    EntityTables m_entities;
    unsigned m_predefinedIntact = 0;  // bit per predefined entity whose text is the standard one

    // The input stack: the current input, and the saved readers of the enclosing ones.
    struct SavedInput {
        std::unique_ptr<XmlInput> input;
        int line, column;
        UnicodeString systemId, baseUri, encodingName;
        std::vector<UChar32> pushback;
        bool bomSeen;
    };
    std::unique_ptr<XmlInput> m_input;
    std::vector<SavedInput> m_inputStack;
    std::istream* m_mainStream = nullptr;
    std::unique_ptr<std::istream> m_ownedMainStream;
    std::vector<UChar32> m_pushback;  // read last pushed first
    int m_line = -1;
    int m_column = -1;
    UnicodeString m_systemId;
    UnicodeString m_baseUri;
    bool m_xml11 = false;
    UnicodeString m_encodingName;
    bool m_bomSeen = false;
    long long m_poppedBytes = 0;
    long long m_expandedUnits = 0;

    bool m_autoClose = true;
    XmlErrorReporter m_errors;
    UnicodeString m_contentType;
    UnicodeString m_charset;

    // The names seen before, by their text; the texts live in m_nameTexts, which never moves them.
    struct NameKeyHash {
        size_t operator()(std::u16string_view s) const {
            size_t h = 14695981039346656037ull;
            for (char16_t c : s) h = (h ^ c) * 1099511628211ull;
            return h;
        }
    };
    std::unordered_map<std::u16string_view, LxName, NameKeyHash> m_nameCache;
    // In front of it, the name last seen at each of a few slots chosen by length and ends.
    struct RecentName {
        std::u16string_view text;  // into m_nameTexts
        LxName name;
    };
    RecentName m_recentNames[256];
    std::deque<std::u16string> m_nameTexts;
    UnicodeString m_scratch;
};

}  // namespace VexoCommon
