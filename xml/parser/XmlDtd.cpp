// The document type declaration and entities: the entity tables, the internal subset scan,
// entity declarations, parameter-entity references, and the external subset with its
// process-wide cache.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "xml/parser/XmlCharClass.h"
#include "xml/parser/XmlParserImpl.h"

#include <unicode/uchar.h>

#include <filesystem>
#include <map>
#include <memory>

namespace VexoCommon {

namespace {

const char16_t SVG_PUBLIC_ID[] = u"-//W3C//DTD SVG";
const char16_t XLINK_NAMESPACE[] = u"http://www.w3.org/1999/xlink";
// The W3C's published locations of the MathML 2.0 DTD, served from the built-in table.
const char16_t* const MATHML2_DTD_LOCATIONS[] = {u"http://www.w3.org/Math/DTD/mathml2/",
                                                 u"https://www.w3.org/Math/DTD/mathml2/"};

// The entity tables of external subsets, by absolute URI, for as long as the library lives.
struct DtdCache {
    LxLock lock;
    std::map<UnicodeString, std::shared_ptr<const XmlEntityTables::Snapshot>> entries;
};

DtdCache& dtdCache() {
    static DtdCache cache;
    return cache;
}

std::shared_ptr<const XmlEntityTables::Snapshot> lookupCachedDtd(const UnicodeString& key) {
    DtdCache& cache = dtdCache();
    LxMutex guard(cache.lock);
    auto found = cache.entries.find(key);
    return found == cache.entries.end() ? nullptr : found->second;
}

// Inserts the record unless another one was stored meanwhile; returns the one kept.
std::shared_ptr<const XmlEntityTables::Snapshot> storeCachedDtd(
    const UnicodeString& key, std::shared_ptr<const XmlEntityTables::Snapshot> tables) {
    DtdCache& cache = dtdCache();
    LxMutex guard(cache.lock);
    return cache.entries.emplace(key, std::move(tables)).first->second;
}

bool isQuote(UChar32 c) {
    return c == '"' || c == '\'';
}

// A relative URI is made absolute against the working directory, so that equal relative names
// read in different working directories are different subsets.
LxUri absoluteUri(const LxUri& uri) {
    if (uri.isAbsolute()) return uri;
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    if (error) return uri;
    UnicodeString folder = UnicodeString::fromUTF8(cwd.string());
    if (!folder.endsWith(u"/")) folder.append(u'/');
    return LxUri(LxUri(folder, LxUri::URISTR_CSS), uri.toString(), LxUri::URISTR_CSS);
}

}  // namespace

// Entity tables

void XmlParserImpl::defineEntityReplacementText(LxName name, const UnicodeString& text) {
    m_entities.define(name, text);
}

bool XmlParserImpl::textEndsWith(const char16_t* tail) const {
    return m_text.endsWith(UnicodeString(tail));
}

UChar32 XmlParserImpl::requireWhitespace(const UnicodeString& after) {
    const UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, after);
    if (c != END) m_text.append(c);
    appendWhitespace();
    return read();
}

void XmlParserImpl::appendWhitespace() {
    for (;;) {
        const UChar32 c = read();
        if (!isXmlWhitespace(c)) {
            if (c != END) unread(c);
            return;
        }
        m_text.append(c);
    }
}

// The document type declaration

void XmlParserImpl::parseDocdecl() {
    m_tokenKind = NO_TOKEN;
    m_eventType = DOCDECL;
    if (m_rootSeen) reportError(XML_DOCTYPE_OUTSIDE_PROLOG);
    if (m_doctypeSeen) reportError(XML_MULTIPLE_DOCTYPES);
    UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!DOCTYPE");
    if (c != END) m_text.append(c);
    appendWhitespace();
    LxName prefix, local;
    if (!readQName(prefix, local)) reportError(XML_INVALID_DOCTYPE_ROOT);
    const UnicodeString head = UnicodeString(u"<!DOCTYPE ").append(LxXmlUtil::makeQNameStr(prefix, local));
    UnicodeString publicId, systemId;
    c = read();
    if (c != '[' && c != '>' && c != END) {
        if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, head);
        m_text.append(c);
        appendWhitespace();
        c = read();
        if (c != '[' && c != '>' && c != END) {
            unread(c);
            const UnicodeString keyword = readName().toString();
            const bool isPublic = keyword.caseCompare(u"PUBLIC", -1, U_FOLD_CASE_DEFAULT) == 0;
            if (keyword != u"SYSTEM" && keyword != u"PUBLIC") reportError(XML_EXTERNAL_ID_EXPECTED, head);
            c = requireWhitespace(UnicodeString(head).append(u' ').append(keyword));
            if (isPublic) {
                if (!isQuote(c))
                    reportError(XML_PUBID_LITERAL_EXPECTED, UnicodeString(head).append(u" PUBLIC"));
                if (c != END) unread(c);
                publicId = readLiteral(LITERAL_PLAIN);
                c = read();
                if (c != '>' && c != END) {
                    if (!isXmlWhitespace(c))
                        reportError(XML_MISSING_WHITESPACE,
                                    UnicodeString(head).append(u" PUBLIC \"").append(publicId).append(u'"'));
                    m_text.append(c);
                    appendWhitespace();
                    c = read();
                    if (isQuote(c)) {
                        unread(c);
                        systemId = readLiteral(LITERAL_PLAIN);
                        c = read();
                    }
                }
            } else if (!isQuote(c)) {
                reportError(XML_SYSTEM_LITERAL_EXPECTED, UnicodeString(head).append(u" SYSTEM|PUBLIC"));
            } else {
                unread(c);
                systemId = readLiteral(LITERAL_PLAIN);
                c = read();
            }
        }
    }
    if (c != END) unread(c);
    scanDeclarations(false);
    if (publicId.startsWith(SVG_PUBLIC_ID)) {
        m_namespaces->declareNamespace(LxName(), NAME_NS_SVG);
        m_namespaces->declareNamespace(NAME_xlink, intern(XLINK_NAMESPACE));
    }
    if (!m_features[IGNORE_EXTERNAL_DTD] && !systemId.isEmpty() && !m_lex.in().halted())
        loadExternalSubset(systemId);
    m_doctypeSeen = true;
}

void XmlParserImpl::scanDeclarations(bool external) {
    int depth = 1;
    UChar32 quote = 0;
    bool comment = false, pi = false;
    for (;;) {
        const UChar32 c = read();
        if (c == END) {
            if (!external && !m_lex.in().halted()) reportError(XML_UNTERMINATED_DECLARATION, u"DOCTYPE");
            return;
        }
        if (quote) {
            if (c == quote) quote = 0;
        } else if (comment) {
            if (c == '>' && textEndsWith(u"--")) {
                comment = false;
                --depth;
            }
        } else if (pi) {
            if (c == '>' && textEndsWith(u"?")) {
                pi = false;
                --depth;
            }
        } else {
            switch (c) {
                case '<': ++depth; break;
                case '>': --depth; break;
                case '"':
                case '\'': quote = c; break;
                case '-':
                    if (textEndsWith(u"<!-")) comment = true;
                    break;
                case '?':
                    if (textEndsWith(u"<")) pi = true;
                    break;
                case '%': m_lex.readParameterReference(external); continue;
                case 'Y':
                    if (textEndsWith(u"<!ENTIT")) {
                        m_text.append(c);
                        parseEntityDecl();
                        if (textEndsWith(u">") && --depth == 0) {
                            m_text.truncate(m_text.length() - 1);
                            return;
                        }
                        continue;
                    }
                    break;
                default: break;
            }
        }
        if (depth == 0) return;
        m_text.append(c);
    }
}

void XmlParserImpl::parseEntityDecl() {
    UChar32 c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!ENTITY");
    if (c != END) m_text.append(c);
    appendWhitespace();
    bool parameter = false;
    c = read();
    if (c == '%') {
        parameter = true;
        m_text.append(c);
        c = read();
        if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, u"<!ENTITY %");
        if (c != END) m_text.append(c);
        appendWhitespace();
    } else if (c != END) {
        unread(c);
    }
    const LxName name = readName();
    if (name.isEmpty()) reportError(XML_ENTITY_NAME_EXPECTED, u"!ENTITY ");
    m_text.append(name.toString());
    const UnicodeString head = UnicodeString(u"<!ENTITY ").append(name.toString());
    c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, head);
    if (c != END) m_text.append(c);
    appendWhitespace();
    c = read();
    UnicodeString value;
    const bool external = !isQuote(c);
    if (external) {
        if (c != END) unread(c);
        value = readEntityExternalId(head);
    } else {
        unread(c);
        value = readLiteral(LITERAL_ENTITY_VALUE, &m_text);
    }
    if (!name.isEmpty()) m_entities.declare(name, parameter, external, value);
    if (external && !parameter) readNotationPart(head, value);
    appendWhitespace();
    c = read();
    if (c != '>') reportError(XML_UNEXPECTED_CHARACTER, c == END ? UnicodeString() : UnicodeString(c));
    if (c != END) m_text.append(c);
}

UnicodeString XmlParserImpl::readEntityExternalId(const UnicodeString& head) {
    const UnicodeString keyword = readName().toString();
    m_text.append(keyword);
    if (keyword != u"SYSTEM" && keyword != u"PUBLIC") reportError(XML_EXTERNAL_ID_EXPECTED, head);
    UChar32 c = requireWhitespace(UnicodeString(head).append(u' ').append(keyword));
    if (keyword == u"PUBLIC") {
        if (!isQuote(c)) reportError(XML_PUBID_LITERAL_EXPECTED, UnicodeString(head).append(u" PUBLIC"));
        if (c != END) unread(c);
        const UnicodeString publicId = readLiteral(LITERAL_ENTITY, &m_text);
        c = read();
        if (!isXmlWhitespace(c))
            reportError(
                XML_MISSING_WHITESPACE,
                UnicodeString(head).append(u' ').append(keyword).append(u'"').append(publicId).append(u'"'));
        if (c != END) m_text.append(c);
        appendWhitespace();
        c = read();
    }
    if (!isQuote(c)) reportError(XML_SYSTEM_LITERAL_EXPECTED, UnicodeString(head).append(u" SYSTEM|PUBLIC"));
    if (c != END) unread(c);
    const UnicodeString systemId = readLiteral(LITERAL_PLAIN, &m_text);
    // A declaration in an external subset or entity names its file relative to its own folder,
    // wherever the entity is used later.
    if (m_lex.externalSubset() || m_lex.in().depth() > 0)
        return LxUri(LxUri(m_lex.in().baseUri(), LxUri::URISTR_CSS), systemId, LxUri::URISTR_CSS).toString();
    return systemId;
}

void XmlParserImpl::readNotationPart(const UnicodeString& head, const UnicodeString& systemId) {
    UChar32 c = read();
    if (!isXmlWhitespace(c)) {
        if (c != END) unread(c);
        return;
    }
    m_text.append(c);
    appendWhitespace();
    c = read();
    if (c != END) unread(c);
    if (c == '>') return;
    const UnicodeString quoted = UnicodeString(head).append(u" ... \"").append(systemId).append(u'"');
    const UnicodeString keyword = readName().toString();
    if (keyword != u"NDATA") reportError(XML_NDATA_EXPECTED, quoted);
    m_text.append(keyword);
    c = read();
    if (!isXmlWhitespace(c)) reportError(XML_MISSING_WHITESPACE, UnicodeString(quoted).append(u" NDATA"));
    if (c != END) m_text.append(c);
    appendWhitespace();
    m_text.append(readName().toString());
}

// The external subset

void XmlParserImpl::loadExternalSubset(const UnicodeString& systemId) {
    const LxUri uri =
        absoluteUri(LxUri(LxUri(m_lex.in().baseUri(), LxUri::URISTR_CSS), systemId, LxUri::URISTR_CSS));
    const UnicodeString& key = uri.toString();
    for (const char16_t* location : MATHML2_DTD_LOCATIONS) {
        if (key.startsWith(location)) {
            addMathMLEntityMap();
            return;
        }
    }
    XmlCallbackGuard guard(m_errors);
    try {
        std::shared_ptr<const XmlEntityTables::Snapshot> tables = lookupCachedDtd(key);
        if (!tables) {
            LxPtr<XmlParserImpl> subset(new XmlParserImpl());
            subset->m_lex.setExternalSubset(true);
            LxUri input(key, LxUri::URISTR_CSS);
            try {
                subset->setInput(input, UnicodeString(), UnicodeString());
                subset->parseExternalSubset();
            } catch (const LxError& error) {
                // An empty subset declares nothing; it is no error.
                if (error.getErrorCode() != IO_UNEXPECTED_END) throw;
            }
            tables = storeCachedDtd(
                key, std::make_shared<XmlEntityTables::Snapshot>(subset->m_entities.snapshot()));
        }
        m_entities.merge(*tables, [this](const UnicodeString& name) { return intern(name); });
    } catch (const LxError&) {
        if (!m_features[IGNORE_EXTERNAL_DTD_ERROR]) throw;
    }
}

void XmlParserImpl::parseExternalSubset() {
    m_lex.setExternalSubset(true);
    m_text.remove();
    m_textStart = 0;
    m_textCache.setToBogus();
    m_entityName = LxName();
    beginDocument();
    int includeDepth = 0;
    for (;;) {
        m_text.remove();
        m_textCache.setToBogus();
        m_entityName = LxName();
        switch (peekTokenKind()) {
            case MARKUP_TOKEN: {
                m_tokenKind = NO_TOKEN;
                const UChar32 c = read();
                if (c == '[') {
                    parseConditionalSection(includeDepth);
                    break;
                }
                if (c != END) unread(c);
                m_text = u"<!";
                scanDeclarations(true);
                break;
            }
            case PI_TOKEN: parsePI(); break;
            case TEXT_TOKEN: {
                m_tokenKind = NO_TOKEN;
                m_eventType = TEXT;
                const UChar32 c = read();
                if (c == '%') {
                    m_lex.readParameterReference(true);
                } else if (c == ']' && includeDepth > 0) {
                    // "]]>" closes the innermost included section.
                    const UChar32 c2 = read();
                    if (c2 == ']') {
                        const UChar32 c3 = read();
                        if (c3 == '>')
                            --includeDepth;
                        else if (c3 != END)
                            unread(c3);
                    } else if (c2 != END) {
                        unread(c2);
                    }
                }
                break;
            }
            default: finishDocument(); return;
        }
    }
}

void XmlParserImpl::parseConditionalSection(int& includeDepth) {
    // "<![" read: the keyword, with white space and parameter-entity references around it.
    auto skipSeparators = [this] {
        for (;;) {
            skipWhitespace();
            const UChar32 c = read();
            if (c != '%') {
                if (c != END) unread(c);
                return;
            }
            m_lex.readParameterReference(true);
        }
    };
    skipSeparators();
    const UnicodeString keyword = readName().toString();
    skipSeparators();
    const UChar32 open = read();
    if (keyword == u"INCLUDE" && open == '[') {
        ++includeDepth;
        return;
    }
    // An ignored section ends at its own "]]>": nested sections count, quotes do not.
    int nesting = 1;
    UChar32 before = 0, last = 0;
    for (;;) {
        const UChar32 c = read();
        if (c == END) return;
        if (before == '<' && last == '!' && c == '[') {
            ++nesting;
            before = last = 0;
            continue;
        }
        if (before == ']' && last == ']' && c == '>') {
            if (--nesting == 0) return;
            before = last = 0;
            continue;
        }
        before = last;
        last = c;
    }
}

}  // namespace VexoCommon
