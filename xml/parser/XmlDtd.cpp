// The parser's side of the document type declaration: the event, the host's entities, and the
// external subset, read by a parser of its own and kept in a process-wide cache.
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
