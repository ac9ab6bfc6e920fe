// The pull parser's events and markup: the event loop, tags and attributes, character data,
// CDATA sections, comments, processing instructions, the XML declaration, references in content,
// and the accessors of the current event.
#include "xml/parser/XmlParserImpl.h"

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "foundation/ErrorRaise.h"
#include "xml/parser/XmlCharClass.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <cstdint>
#include <cstdio>

namespace VexoCommon {

namespace {

const char16_t TABULAML_NAMESPACE[] = u"http://vexo.example/names/TabulaML";

// Above this many attributes the duplicate test uses a table of keys instead of comparing pairs.
constexpr int PAIRWISE_ATTRIBUTE_LIMIT = 8;
// The free slot of that table: ids of names are never negative, so no key has every bit set.
constexpr uint64_t NO_ATTRIBUTE_KEY = ~uint64_t(0);

UnicodeString topLevelText(UChar32 c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X (", c < 0 ? 0xFFFFu : unsigned(c));
    UnicodeString text(buffer, -1, US_INV);
    return text.append(xmlCharText(c)).append(u')');
}

bool allWhitespace(const UnicodeString& text, int from) {
    for (int i = from; i < text.length(); ++i)
        if (!isXmlWhitespace(text[i])) return false;
    return true;
}

// "1." and digits other than 1.1: a version of XML 1.0, which its documents are read as.
bool isXml10Version(const UnicodeString& version) {
    if (version.length() < 3 || !version.startsWith(u"1.")) return false;
    for (int i = 2; i < version.length(); ++i)
        if (version[i] < u'0' || version[i] > u'9') return false;
    return true;
}

}  // namespace

// Construction and reset

XmlParserImpl::XmlParserImpl() {
    m_textCache.setToBogus();
    reset();
}

XmlParserImpl::~XmlParserImpl() {
    try {
        closeStream();
    } catch (...) {
    }
}

void XmlParserImpl::reset() {
    m_tokenKind = NO_TOKEN;
    m_eventType = START_DOCUMENT;
    m_doctypeSeen = m_rootSeen = m_begun = false;
    m_text.remove();
    m_textStart = 0;
    m_textCache.setToBogus();
    m_entityName = LxName();
    m_charRef = false;
    m_attributeCount = 0;
    m_lex.in().reset();
    // A new scope stack: declarations made at document level (a DOCTYPE's) do not outlive it.
    m_namespaces = new NamespaceManager();
    m_entities.reset();
}

void XmlParserImpl::setFeature(Feature feature, bool value) {
    if (feature >= 0 && feature < FEATURE_COUNT) m_features[feature] = value;
}

bool XmlParserImpl::getFeature(Feature feature) {
    return feature >= 0 && feature < FEATURE_COUNT && m_features[feature];
}

void XmlParserImpl::setStreamType(const LxUri::ContentInfo* info, const UnicodeString& charset) {
    if (info) m_contentType = UnicodeString(info->contentType).toLower(icu::Locale::getRoot());
    m_charset = UnicodeString(charset).toLower(icu::Locale::getRoot());
}

void XmlParserImpl::setCallbackError(ErrorCallback callback, void* userData) {
    m_errors.setCallback(callback, userData);
}

// The event loop

void XmlParserImpl::beginDocument() {
    m_tokenKind = NO_TOKEN;
    if (m_lex.in().hasInput()) {
        m_lex.in().startLines();
        m_lex.in().detectEncoding();
    }
    if (peekTokenKind() == PI_TOKEN) parsePI();
    m_begun = true;
    m_lex.in().settle();
}

void XmlParserImpl::finishDocument() {
    if (getDepth() > 0) reportError(XML_MISSING_END_TAG);
    m_tokenKind = NO_TOKEN;
    m_eventType = END_DOCUMENT;
    if (m_autoClose) closeStream();
}

XmlParserImpl::TokenKind XmlParserImpl::peekTokenKind() {
    if (m_tokenKind == STOPPED || m_tokenKind >= START_TAG_TOKEN) return m_tokenKind;
    // Text that begins with a character that needs no look stays unread, so that its first run is
    // scanned in place with the rest.
    if (m_lex.in().textAhead()) {
        m_tokenKind = TEXT_TOKEN;
        return TEXT_TOKEN;
    }
    const UChar32 c = read();
    TokenKind kind;
    if (c == '&') {
        kind = REFERENCE_TOKEN;
    } else if (c == '<') {
        const UChar32 c2 = peek();
        if (c2 == '!')
            kind = MARKUP_TOKEN;
        else if (c2 == '/')
            kind = END_TAG_TOKEN;
        else if (c2 == '?')
            kind = PI_TOKEN;
        else
            kind = START_TAG_TOKEN;
        if (kind != START_TAG_TOKEN) skip();
    } else if (c == END) {
        kind = END_OF_INPUT;
    } else {
        unread(c);
        kind = TEXT_TOKEN;
    }
    m_tokenKind = kind;
    return kind;
}

LxXmlParser::EventType XmlParserImpl::nextToken() {
    m_text.truncate(m_textStart);
    if (!m_textCache.isBogus()) m_textCache.setToBogus();
    m_entityName = LxName();
    m_charRef = false;
    switch (m_eventType) {
        case START_DOCUMENT:
            // A declaration or markup error may leave the event at START_DOCUMENT; the start of the
            // input is read once all the same, so that positions and decoding go on from there.
            if (m_begun) break;
            beginDocument();
            if (m_eventType != START_DOCUMENT) return m_eventType;
            break;
        case END_DOCUMENT: finishDocument(); return END_DOCUMENT;
        case START_TAG:
            if (m_tokenKind == EMPTY_TAG_END) {
                m_eventType = END_TAG;
                return END_TAG;
            }
            break;
        case END_TAG: m_namespaces->popScope(); break;
        default: break;
    }
    for (;;) {
        switch (peekTokenKind()) {
            case START_TAG_TOKEN: parseStartTag(); break;
            case END_TAG_TOKEN: parseEndTag(); break;
            case TEXT_TOKEN: parseText(); break;
            case REFERENCE_TOKEN: parseReferenceToken(); break;
            case PI_TOKEN: parsePI(); break;
            case MARKUP_TOKEN:
                // Broken markup, once reported, is no event: the step goes on with what follows,
                // so that no event is handed out twice.
                if (!parseMarkup()) continue;
                break;
            default: finishDocument(); break;
        }
        return m_eventType;
    }
}

LxXmlParser::EventType XmlParserImpl::next() {
    m_text.remove();
    m_textStart = 0;
    EventType e = nextToken();
    for (;;) {
        switch (e) {
            case TEXT:
            case CDSECT: break;
            case ENTITY_REF:
                if (!m_charRef && !m_entityName.isEmpty()) {
                    const LxName name = m_entityName;
                    m_text.truncate(m_textStart);
                    expandInContent(name);
                    if (m_text.length() > m_textStart || m_textStart > 0) break;
                    m_textStart = m_text.length();
                    e = nextToken();
                    continue;
                }
                break;
            case IGNORABLE_WHITESPACE:
            case PROCESSING_INSTRUCTION:
            case COMMENT:
            case DOCDECL:
                m_text.truncate(m_textStart);
                if (m_textStart > 0) break;
                m_textStart = m_text.length();
                e = nextToken();
                continue;
            default: return e;
        }
        m_eventType = TEXT;
        const TokenKind k = peekTokenKind();
        if (k == TEXT_TOKEN || k == REFERENCE_TOKEN || k == PI_TOKEN || k == MARKUP_TOKEN) {
            if (!m_textCache.isBogus()) m_text.append(m_textCache);
            m_textStart = m_text.length();
            e = nextToken();
            continue;
        }
        m_textStart = 0;
        return TEXT;
    }
}

void XmlParserImpl::expandInContent(LxName name) {
    // Inside an element the predefined entities, while they keep their standard texts, are their
    // characters; at top level their text is read as text is read there.
    if (getDepth() > 0) {
        if (const char16_t character = m_entities.predefinedCharacter(name)) {
            m_text.append(UChar(character));
            return;
        }
    }
    UnicodeString text = m_lex.lookupEntity(name, false);
    if (text.isBogus()) {
        reportError(XML_WARNING_UNDEFINED_ENTITY, name.toString());
        return;
    }
    if (m_entities.isExternal(name, false))
        m_lex.pushStream(text, name, false);
    else
        m_lex.pushText(text, name, false);
}

// Tags

void XmlParserImpl::parseStartTag() {
    m_tokenKind = NO_TOKEN;
    m_eventType = START_TAG;
    if (getDepth() == 0 && m_rootSeen) reportError(XML_MULTIPLE_ROOTS);
    if (isXmlWhitespace(peek())) {
        reportError(XML_UNEXPECTED_WHITESPACE, u"<");
        skipWhitespace();
    }
    LxName prefix, local;
    if (!readQName(prefix, local)) reportError(XML_INVALID_START_TAG_NAME);
    m_namespaces->pushScope();
    m_attributeCount = 0;
    if (skipWhitespace()) readAttributes();
    const UChar32 c = read();
    if (c == '/') {
        const UChar32 c2 = read();
        if (c2 == '>')
            m_tokenKind = EMPTY_TAG_END;
        else if (isXmlWhitespace(c2))
            reportError(XML_UNEXPECTED_WHITESPACE, u"/");
        else
            reportError(XML_UNEXPECTED_CHARACTER, xmlCharText(c2));
    } else if (c != '>') {
        if (c != END && isNameStartChar(c))
            reportError(XML_MISSING_ATTRIBUTE_WHITESPACE);
        else
            reportError(XML_UNEXPECTED_CHARACTER, xmlCharText(c));
    }
    if (getDepth() == 1) declareRootDefaults(local);
    const LxName ns = m_namespaces->lookupNamespace(prefix);
    if (ns.isEmpty() && !prefix.isEmpty()) reportError(XML_UNDECLARED_PREFIX, prefix.toString());
    m_namespaces->setResolvedElementName(ns, prefix, local);
    m_rootSeen = true;
    resolveAttributeNamespaces();
    checkDuplicateAttributes();
}

void XmlParserImpl::readAttributes() {
    for (;;) {
        const UChar32 c = peek();
        if (c == '>' || c == '/' || c == END) return;
        if (m_attributeCount == int(m_attributes.size())) m_attributes.emplace_back();
        AttributeRecord& record = m_attributes[m_attributeCount];
        record.prefix = record.localName = record.namespaceUri = LxName();
        if (!readQName(record.prefix, record.localName))
            reportError(XML_INVALID_ATTRIBUTE_NAME, readLiteral(LITERAL_RECOVERY));
        // Around "=" there is seldom white space: a look ahead in place finds that out.
        if (isXmlWhitespace(peek())) skipWhitespace();
        if (read() != '=') reportError(XML_MISSING_EQUALS);
        if (isXmlWhitespace(peek())) skipWhitespace();
        m_lex.readAttributeValue(record.value);
        if (record.prefix == NAME_xmlns) {
            m_namespaces->declareNamespace(record.localName, intern(record.value));
            record.namespaceUri = NAME_NS_XMLNS;
        } else if (record.prefix.isEmpty() && record.localName == NAME_xmlns) {
            m_namespaces->declareNamespace(LxName(), intern(record.value));
            record.namespaceUri = NAME_NS_XMLNS;
        }
        ++m_attributeCount;
        if (m_lex.in().halted() || !skipWhitespace()) return;
    }
}

void XmlParserImpl::declareRootDefaults(LxName local) {
    const bool svg = local == NAME_svg;
    if (!svg && local != NAME_chart) return;
    if (m_namespaces->lookupNamespace(LxName()).isEmpty())
        m_namespaces->declareNamespace(LxName(), svg ? LxName(NAME_NS_SVG) : intern(TABULAML_NAMESPACE));
    if (m_namespaces->lookupNamespace(NAME_xlink).isEmpty())
        m_namespaces->declareNamespace(NAME_xlink, intern(XLINK_NAMESPACE));
}

void XmlParserImpl::resolveAttributeNamespaces() {
    for (int i = 0; i < m_attributeCount; ++i) {
        AttributeRecord& record = m_attributes[i];
        if (record.prefix.isEmpty() || !record.namespaceUri.isEmpty()) continue;
        record.namespaceUri = m_namespaces->lookupNamespace(record.prefix);
        if (!record.namespaceUri.isEmpty()) continue;
        if (m_features[IGNORE_UNDECLARED_PREFIX])
            record.namespaceUri = record.prefix;
        else
            reportError(XML_UNDECLARED_PREFIX, record.prefix.toString());
    }
}

void XmlParserImpl::checkDuplicateAttributes() {
    auto duplicate = [this](const AttributeRecord& record) {
        reportError(XML_DUPLICATE_ATTRIBUTE,
                    LxXmlUtil::makeQNameStr(record.prefix.toString(), record.localName.toString()));
    };
    if (m_attributeCount <= PAIRWISE_ATTRIBUTE_LIMIT) {
        for (int i = 1; i < m_attributeCount; ++i)
            for (int j = 0; j < i; ++j)
                if (m_attributes[i].localName == m_attributes[j].localName &&
                    m_attributes[i].namespaceUri == m_attributes[j].namespaceUri) {
                    duplicate(m_attributes[i]);
                    break;
                }
        return;
    }
    // Beyond that, a table of the (name, namespace) keys open-addressed at most half full: linear
    // in the attributes, and kept from tag to tag, so that it allocates only as it grows.
    int bits = 4;
    while ((1 << bits) < 2 * m_attributeCount) ++bits;
    m_attributeKeys.assign(size_t(1) << bits, NO_ATTRIBUTE_KEY);
    const size_t mask = m_attributeKeys.size() - 1;
    for (int i = 0; i < m_attributeCount; ++i) {
        const AttributeRecord& record = m_attributes[i];
        const uint64_t key = uint64_t(uint32_t(LxNameEnum(record.localName))) << 32 |
                             uint32_t(LxNameEnum(record.namespaceUri));
        size_t slot = size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (m_attributeKeys[slot] != NO_ATTRIBUTE_KEY && m_attributeKeys[slot] != key)
            slot = (slot + 1) & mask;
        if (m_attributeKeys[slot] == key)
            duplicate(record);
        else
            m_attributeKeys[slot] = key;
    }
}

void XmlParserImpl::parseEndTag() {
    m_tokenKind = NO_TOKEN;
    m_eventType = END_TAG;
    if (isXmlWhitespace(peek())) {
        reportError(XML_UNEXPECTED_WHITESPACE, u"</");
        skipWhitespace();
    }
    LxName prefix = m_namespaces->getElementPrefix(), local = m_namespaces->getElementLocalName();
    if (!m_lex.takeQName(prefix, local) && !readQName(prefix, local)) reportError(XML_INVALID_END_TAG_NAME);
    if (prefix != m_namespaces->getElementPrefix() || local != m_namespaces->getElementLocalName())
        reportError(XML_END_TAG_MISMATCH, LxXmlUtil::makeQNameStr(prefix.toString(), local.toString()),
                    LxXmlUtil::makeQNameStr(m_namespaces->getElementPrefix().toString(),
                                            m_namespaces->getElementLocalName().toString()));
    skipWhitespace();
    const UChar32 c = read();
    if (c != '>') reportError(XML_UNEXPECTED_CHARACTER, xmlCharText(c));
}

// Character data

void XmlParserImpl::parseText() {
    m_tokenKind = NO_TOKEN;
    m_eventType = TEXT;
    const bool topLevel = getDepth() == 0;
    // A text that is one run in the units at hand, the common case, becomes the event's exact
    // text at once; the text event joins it with what follows when need be.
    if (!topLevel && m_text.isEmpty() && m_lex.in().takeText(m_textCache, m_text)) return;
    UChar32 c;
    for (;;) {
        if (!topLevel) m_lex.in().scanRun(m_text, CC_TEXT);
        c = read();
        if (c == '<' || c == '&') {
            unread(c);
            break;
        }
        if (c == END) break;
        if (topLevel && !isXmlWhitespace(c)) reportError(XML_TEXT_AT_TOP_LEVEL, topLevelText(c));
        if (c == ']') {
            int brackets = 1;
            while ((c = read()) == ']') ++brackets;
            for (int i = 0; i < brackets; ++i) m_text.append(u']');
            if (c == '>' && brackets >= 2) {
                reportError(XML_UNEXPECTED_CDATA_END);
                m_text.append(u'>');
            } else if (c != END) {
                unread(c);
            }
            continue;
        }
        m_text.append(c);
    }
    if (topLevel) {
        if (allWhitespace(m_text, m_textStart))
            m_eventType = IGNORABLE_WHITESPACE;
        else
            reportError(XML_TEXT_AT_TOP_LEVEL, topLevelText(c));
    }
}

void XmlParserImpl::parseCData() {
    m_eventType = CDSECT;
    // A CDATA section is text, which has no place outside the root element (as for references).
    if (getDepth() == 0) reportError(XML_TEXT_AT_TOP_LEVEL, topLevelText('<'));
    for (;;) {
        m_lex.in().scanRun(m_text, CC_CDATA);
        UChar32 c = read();
        if (c == END) {
            if (!m_lex.in().halted()) reportError(XML_UNTERMINATED_CDATA);
            return;
        }
        if (c == ']') {
            // "]]>" ends the section, also after more brackets: "]]]>" holds one of them.
            int brackets = 1;
            while ((c = read()) == ']') ++brackets;
            if (c == '>' && brackets >= 2) {
                for (int i = 0; i < brackets - 2; ++i) m_text.append(u']');
                return;
            }
            for (int i = 0; i < brackets; ++i) m_text.append(u']');
            if (c != END) unread(c);
            continue;
        }
        m_text.append(c);
    }
}

void XmlParserImpl::parseComment() {
    m_eventType = COMMENT;
    for (;;) {
        m_lex.in().scanRun(m_text, CC_COMMENT);
        UChar32 c = read();
        if (c == END) {
            if (!m_lex.in().halted()) reportError(XML_UNTERMINATED_COMMENT);
            return;
        }
        if (c != '-') {
            m_text.append(c);
            continue;
        }
        const UChar32 c2 = read();
        if (c2 != '-') {
            m_text.append(u'-');
            if (c2 != END) unread(c2);
            continue;
        }
        const UChar32 c3 = read();
        if (c3 == '>') return;
        reportError(XML_DOUBLE_HYPHEN_IN_COMMENT);
        m_text.append(u'-');
    }
}

bool XmlParserImpl::parseMarkup() {
    m_tokenKind = NO_TOKEN;
    UChar32 c = read();
    if (c == '[') {
        const LxName name = readName();
        const bool cdata = name.toString() == u"CDATA";
        if (cdata && (c = read()) == '[') {
            parseCData();
            return true;
        }
        // Content holds no conditional or other marked sections: they belong to the DTD.
        if (cdata)
            reportError(XML_INVALID_CDATA_SYNTAX);
        else
            reportError(XML_UNEXPECTED_MARKED_SECTION, name.toString());
        // After the report the markup is passed over up to "]>".
        UChar32 previous = 0;
        for (;;) {
            c = read();
            if (c == END) {
                if (cdata && !m_lex.in().halted()) reportError(XML_UNTERMINATED_CDATA);
                return false;
            }
            if (previous == ']' && c == '>') return false;
            previous = c;
        }
    }
    if (c == '-') {
        c = read();
        if (c == '-') {
            parseComment();
            return true;
        }
        if (c != END) unread(c);
        reportError(XML_INVALID_COMMENT_SYNTAX);
        return false;
    }
    if (c != END) unread(c);
    const LxName name = readName();
    if (name.toString() != u"DOCTYPE") {
        reportError(XML_UNEXPECTED_MARKUP, name.toString());
        return false;
    }
    parseDocdecl();
    return true;
}

void XmlParserImpl::parsePI() {
    m_tokenKind = NO_TOKEN;
    const LxName target = readName();
    const UnicodeString& targetText = target.toString();
    // An instruction begins with its target, a name: "<?" followed by anything else is no markup.
    if (target.isEmpty()) {
        const UChar32 c = read();
        reportError(XML_UNEXPECTED_CHARACTER, xmlCharText(c));
        if (c != END) unread(c);
    }
    if (targetText == u"xml") {
        parseXmlDeclaration();
        return;
    }
    m_eventType = PROCESSING_INSTRUCTION;
    if (targetText.caseCompare(u"xml", -1, U_FOLD_CASE_DEFAULT) == 0)
        reportError(XML_UPPER_CASE_XML_PI, targetText);
    m_text.append(targetText);
    UChar32 c = read();
    if (!isXmlWhitespace(c)) {
        if (c == '?') {
            const UChar32 c2 = read();
            if (c2 == '>') return;  // a processing instruction without data
            if (c2 != END) unread(c2);
        }
        reportError(XML_MISSING_PI_WHITESPACE, targetText);
    }
    if (c == END) {
        if (!m_lex.in().halted()) reportError(XML_UNTERMINATED_PI);
        return;
    }
    unread(c);
    for (;;) {
        m_lex.in().scanRun(m_text, CC_PI);
        c = read();
        if (c == END) {
            if (!m_lex.in().halted()) reportError(XML_UNTERMINATED_PI);
            return;
        }
        if (c == '?') {
            const UChar32 c2 = read();
            if (c2 == '>') return;
            if (c2 != END) unread(c2);
        }
        m_text.append(c);
    }
}

void XmlParserImpl::parseXmlDeclaration() {
    const bool textDeclaration = m_lex.externalSubset();
    // Only the first bytes of an input may hold the declaration, also while the event has not moved.
    if (m_eventType != START_DOCUMENT || m_begun) reportError(XML_UNEXPECTED_XML_DECLARATION);
    m_tokenKind = NO_TOKEN;
    if (!skipWhitespace()) reportError(XML_MISSING_WHITESPACE_AFTER, u"<?xml");
    LxName name = readName();
    bool ws = true;
    // A text declaration may leave the version out.
    if (name == NAME_version || !textDeclaration) {
        if (name != NAME_version) reportError(XML_MISSING_VERSION);
        skipWhitespace();
        if (read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"<?xml version");
        skipWhitespace();
        const UnicodeString version = readLiteral(LITERAL_PLAIN);
        if (version == u"1.1")
            m_lex.in().setXml11(true);
        else if (isXml10Version(version))
            m_lex.in().setXml11(false);
        else
            reportError(XML_UNSUPPORTED_VERSION, version);
        ws = skipWhitespace();
        name = readName();
    }
    if (!name.isEmpty() && name.toString() == u"encoding") {
        if (!ws) reportError(XML_MISSING_WHITESPACE_BEFORE, u"encoding=");
        skipWhitespace();
        if (read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"encoding");
        skipWhitespace();
        m_lex.in().applyDeclaredEncoding(readLiteral(LITERAL_PLAIN), textDeclaration);
        ws = skipWhitespace();
        name = readName();
    }
    if (!name.isEmpty() && name.toString() == u"standalone") {
        if (!ws) reportError(XML_MISSING_WHITESPACE_BEFORE, u"standalone=");
        skipWhitespace();
        if (read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"standalone");
        skipWhitespace();
        const UnicodeString standalone = readLiteral(LITERAL_PLAIN);
        if (standalone != u"yes" && standalone != u"no") reportError(XML_INVALID_STANDALONE);
        skipWhitespace();
    }
    UChar32 c = read();
    if (c == '?') {
        c = read();
        if (c == '>') return;
    }
    reportError(XML_UNEXPECTED_CHARACTER, xmlCharText(c));
}

// References

void XmlParserImpl::parseReferenceToken() {
    m_tokenKind = NO_TOKEN;
    m_eventType = ENTITY_REF;
    // A reference stands for text, and outside the root element text is no XML: a document that
    // went on without this report would save as one that cannot be read back.
    if (getDepth() == 0) reportError(XML_TEXT_AT_TOP_LEVEL, topLevelText('&'));
    bool isCharRef = false;
    m_entityName = m_lex.parseReference(m_text, nullptr, &isCharRef);
    m_charRef = isCharRef;
}

// Accessors

void XmlParserImpl::addMathMLEntityMap() {
    m_entities.mergeMathML([this](const UnicodeString& name) { return intern(name); });
}

int XmlParserImpl::getNamespaceCount(int depth) const {
    const NamespaceMap* map = m_namespaces->getMap(depth);
    return map ? map->size() : 0;
}

LxName XmlParserImpl::getNamespace() const {
    if (m_eventType != START_TAG && m_eventType != END_TAG) return LxName();
    return m_namespaces->getElementNamespace();
}

LxName XmlParserImpl::getPrefix() const {
    if (m_eventType != START_TAG && m_eventType != END_TAG) return LxName();
    return m_namespaces->getElementPrefix();
}

LxName XmlParserImpl::getName() const {
    if (m_eventType == START_TAG || m_eventType == END_TAG) return m_namespaces->getElementLocalName();
    if (m_eventType != ENTITY_REF) return LxName();
    if (!m_entityName.isEmpty()) return m_entityName;
    UChar32 c = 0xFFFF;
    if (m_textStart >= 0 && m_textStart < m_text.length()) c = m_text.char32At(m_textStart);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#x%X", unsigned(c));
    return LxName(UnicodeString(buffer, -1, US_INV));
}

UnicodeString XmlParserImpl::getText() {
    // A copy of its own, exact: neither the parser's buffer with its growth room nor a share of it,
    // and no alias of the input (the copy of an alias copies the units).
    const UnicodeString& text = textInPlace();
    if (&text == &m_text) return exactString(m_text.getBuffer(), m_text.length());
    return text;
}

const UnicodeString& XmlParserImpl::textInPlace() {
    if (!m_textCache.isBogus()) return m_textCache;
    // What is made here goes to a string of its own: m_textCache is a part of the text that
    // next() joins, and a text asked for from an error report in the middle of an event must
    // not become one.
    if (m_eventType == ENTITY_REF && !m_entityName.isEmpty()) {
        m_textAsked = m_lex.lookupEntity(m_entityName, false);
        return m_textAsked;
    }
    // The text is all of the buffer after next() has joined it, the common case.
    if (m_textStart <= 0) return m_text;
    const int from = std::min(m_textStart, m_text.length());
    m_textAsked = exactString(m_text.getBuffer() + from, m_text.length() - from);
    return m_textAsked;
}

bool XmlParserImpl::isWhitespace() const {
    if (m_eventType == IGNORABLE_WHITESPACE) return true;
    if (m_eventType != TEXT && m_eventType != CDSECT)
        throwLibError(LIB_WRONG_STATE, SOURCE_PARSER_IS_WHITESPACE);
    if (!m_textCache.isBogus()) return allWhitespace(m_textCache, 0);
    return allWhitespace(m_text, std::max(0, m_textStart));
}

bool XmlParserImpl::isEmptyElementTag() const {
    if (m_eventType != START_TAG) throwLibError(LIB_WRONG_STATE, SOURCE_PARSER_IS_EMPTY_ELEMENT_TAG);
    return m_tokenKind == EMPTY_TAG_END;
}

int XmlParserImpl::getAttributeCount() const {
    return m_eventType == START_TAG ? m_attributeCount : -1;
}

LxName XmlParserImpl::getAttributeNamespace(int index) const {
    if (index < 0 || index >= getAttributeCount())
        throwLibError(LIB_OUT_OF_RANGE, SOURCE_PARSER_GET_ATTRIBUTE_NAMESPACE);
    return m_attributes[index].namespaceUri;
}

LxName XmlParserImpl::getAttributeName(int index) const {
    if (index < 0 || index >= getAttributeCount())
        throwLibError(LIB_OUT_OF_RANGE, SOURCE_PARSER_GET_ATTRIBUTE_NAME);
    return m_attributes[index].localName;
}

LxName XmlParserImpl::getAttributePrefix(int index) const {
    if (index < 0 || index >= getAttributeCount())
        throwLibError(LIB_OUT_OF_RANGE, SOURCE_PARSER_GET_ATTRIBUTE_PREFIX);
    return m_attributes[index].prefix;
}

UnicodeString XmlParserImpl::getAttributeValue(int index) const {
    if (index < 0 || index >= getAttributeCount())
        throwLibError(LIB_OUT_OF_RANGE, SOURCE_PARSER_GET_ATTRIBUTE_VALUE);
    // The value is an exact string that the next tag replaces instead of writing into it.
    return m_attributes[index].value;
}

UnicodeString XmlParserImpl::getAttributeValue(LxName namespaceUri, LxName name) const {
    if (m_eventType != START_TAG) throwLibError(LIB_OUT_OF_RANGE, SOURCE_PARSER_GET_ATTRIBUTE_VALUE);
    for (int i = 0; i < m_attributeCount; ++i) {
        const AttributeRecord& record = m_attributes[i];
        if (record.localName == name && m_namespaces->lookupNamespace(record.prefix) == namespaceUri)
            return record.value;
    }
    return LxBogusString::BOGUS_VALUE;
}

UnicodeString XmlParserImpl::getPositionDescription() const {
    if (m_features[NO_POSITION_DESCRIPTION]) return UnicodeString();
    return XmlErrorReporter::describePosition(m_eventType, m_lex.in().systemId(), m_lex.in().baseUri(),
                                              m_lex.in().line(), m_lex.in().column());
}

void XmlParserImpl::reportError(unsigned short code, const UnicodeString& a, const UnicodeString& b) {
    // While the callback runs, and for good once a report throws, no token is pending.
    const TokenKind saved = m_tokenKind;
    m_tokenKind = STOPPED;
    if (m_errors.deliver(code, a, b)) {
        m_tokenKind = saved;
        return;
    }
    m_errors.raise(code, a, b, getPositionDescription());
}

}  // namespace VexoCommon
