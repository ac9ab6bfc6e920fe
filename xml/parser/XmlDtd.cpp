// The parser's side of the document type declaration: the event, the host's entities, and the
// external subset, read by a parser of its own and kept in a process-wide cache.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "xml/parser/XmlCharClass.h"
#include "xml/parser/XmlParserImpl.h"

#include <unicode/uchar.h>

#include <map>
#include <memory>

namespace VexoCommon {

namespace {

const char16_t SVG_PUBLIC_ID[] = u"-//W3C//DTD SVG";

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

}  // namespace

// Entity tables

void XmlParserImpl::defineEntityReplacementText(LxName name, const UnicodeString& text) {
    m_entities.define(name, text);
}

// The document type declaration

void XmlParserImpl::parseDocdecl() {
    m_tokenKind = NO_TOKEN;
    m_eventType = DOCDECL;
    if (m_rootSeen) reportError(XML_DOCTYPE_OUTSIDE_PROLOG);
    if (m_doctypeSeen) reportError(XML_MULTIPLE_DOCTYPES);
    const XmlDtdScanner::Doctype doctype = m_dtd.scanDoctype();
    if (doctype.publicId.startsWith(SVG_PUBLIC_ID)) {
        m_namespaces->declareNamespace(LxName(), NAME_NS_SVG);
        m_namespaces->declareNamespace(NAME_xlink, intern(XLINK_NAMESPACE));
    }
    if (!m_features[IGNORE_EXTERNAL_DTD] && !doctype.systemId.isEmpty() && !m_lex.in().halted())
        loadExternalSubset(doctype.systemId);
    m_doctypeSeen = true;
}

// The external subset

void XmlParserImpl::loadExternalSubset(const UnicodeString& systemId) {
    const LxUri uri =
        absoluteUri(LxUri(LxUri(m_lex.in().baseUri(), LxUri::URISTR_CSS), systemId, LxUri::URISTR_CSS));
    const UnicodeString& key = uri.toString();
    if (isMathML2DtdLocation(key)) {
        addMathMLEntityMap();
        return;
    }
    XmlCallbackGuard guard(m_errors);
    // The internal subset is read first, and its parameter entities hold in the external one too:
    // in its conditional sections and entity values. A document that declares some reads the
    // subset afresh with them, and the cache, which serves what a subset declares by itself to
    // every document alike, is neither asked nor filled.
    const bool alone = !m_entities.hasParameterEntities();
    try {
        std::shared_ptr<const XmlEntityTables::Snapshot> tables = alone ? lookupCachedDtd(key) : nullptr;
        if (!tables) {
            LxPtr<XmlParserImpl> subset(new XmlParserImpl());
            subset->m_lex.setExternalSubset(true);
            LxUri input(key, LxUri::URISTR_CSS);
            try {
                subset->setInput(input, UnicodeString(), UnicodeString());
                // What the document declares names its files relative to the document.
                const LxUri documentBase(m_lex.in().documentBaseUri(), LxUri::URISTR_CSS);
                m_entities.declareParameterEntitiesIn(subset->m_entities, [&](const UnicodeString& systemId) {
                    return absoluteUri(LxUri(documentBase, systemId, LxUri::URISTR_CSS)).toString();
                });
                subset->parseExternalSubset();
            } catch (const LxError& error) {
                // An empty subset declares nothing; it is no error.
                if (error.getErrorCode() != IO_UNEXPECTED_END) throw;
            }
            auto read = std::make_shared<const XmlEntityTables::Snapshot>(subset->m_entities.snapshot());
            tables = alone ? storeCachedDtd(key, std::move(read)) : std::move(read);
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
                    m_dtd.parseConditionalSection(includeDepth);
                    break;
                }
                if (c != END) unread(c);
                m_text = u"<!";
                m_dtd.scanDeclarations(true);
                break;
            }
            case PI_TOKEN: parsePI(); break;
            case TEXT_TOKEN: {
                m_tokenKind = NO_TOKEN;
                m_eventType = TEXT;
                const UChar32 c = read();
                if (c == '%') {
                    m_lex.readParameterReference(true);
                } else if (c == ']') {
                    m_dtd.closeIncludedSection(includeDepth);
                }
                break;
            }
            default: finishDocument(); return;
        }
    }
}

}  // namespace VexoCommon
