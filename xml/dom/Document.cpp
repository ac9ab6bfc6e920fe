// LxDocument: construction, URIs and the node factories.
#include "xml/dom/Loader.h"
#include "xml/dom/OwnNodes.h"

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxXmlUtil.h>

namespace VexoCommon {

// Makes the nodes of a document and keeps its two URIs, its loader, and a parser and serializer
// created on first use. Elements, attributes and text nodes come from the loader's arena,
// processing instructions and fragments from plain new. Factories given a qualified name split it
// through LxXmlUtil. A parser made or set here is also passed to the loader, which keeps its own
// pointer to it. The shared name table is referenced for the document's whole life.
LxDocument::LxDocument()
    : LxNode(this),
      m_loader(std::make_unique<DocumentLoader>(*this)),
      m_nameTable(LxNameTable::addRefSharedNameTable()) {}

LxDocument::~LxDocument() {
    // The tree goes first, while its names are still valid for the destructors of hosts' nodes.
    m_loader->release();
    removeAllChildNodes();
    m_parser = nullptr;
    m_serializer = nullptr;
    // Gives back the constructor's reference, after the nodes, the parser and the serializer have
    // been let go.
    LxNameTable::releaseSharedNameTable();
}

UnicodeString LxDocument::getBaseUri() const {
    // Each of the two URIs stands in for the other while its own string is empty.
    return m_baseUri.length() != 0 ? m_baseUri : m_documentUri;
}

UnicodeString LxDocument::getDocumentUri() const {
    return m_documentUri.length() != 0 ? m_documentUri : m_baseUri;
}

void LxDocument::setBaseUri(const UnicodeString& uri) {
    // The stored URI is the normalised one after the redirection check, so getBaseUri may return
    // other text than was passed in.
    LxUri normalised(uri, LxUri::URISTR_CSS);
    normalised.checkRedirection();
    m_baseUri = normalised.toString();
}

LxElement* LxDocument::getDocumentElement() const {
    for (LxNode* n = getFirstChild(); n; n = n->getNextSibling())
        if (n->getNodeType() == ELEMENT_NODE) return static_cast<LxElement*>(n);
    return nullptr;
}

LxPtr<LxElement> LxDocument::createElement(LxName qualifiedName) {
    // An Element looks its namespace up from its prefix whenever asked; the ElementNS made by
    // createElementNS is given one at creation.
    return LxPtr<LxElement>(OwnNodes::make<Element>(m_loader->arena(), this,
                                                    LxXmlUtil::getPrefixFromQName(qualifiedName),
                                                    LxXmlUtil::getLocalPartFromQName(qualifiedName)));
}

LxPtr<LxElement> LxDocument::createElementNS(LxName namespaceUri, LxName prefix, LxName localName) {
    return LxPtr<LxElement>(
        OwnNodes::make<ElementNS>(m_loader->arena(), this, namespaceUri, prefix, localName));
}

LxPtr<LxElement> LxDocument::createElementNS(LxName namespaceUri, LxName qualifiedName) {
    return createElementNS(namespaceUri, LxXmlUtil::getPrefixFromQName(qualifiedName),
                           LxXmlUtil::getLocalPartFromQName(qualifiedName));
}

LxPtr<LxTextNode> LxDocument::createTextNode(const UnicodeString& text) {
    return LxPtr<LxTextNode>(OwnNodes::makeText(m_loader->arena(), this, text));
}

LxPtr<LxPINode> LxDocument::createProcessingInstruction(const UnicodeString& text) {
    return LxPtr<LxPINode>(new LxPINode(this, text));
}

LxPtr<LxDocumentFragment> LxDocument::createDocumentFragment() {
    return LxPtr<LxDocumentFragment>(new LxDocumentFragment(this));
}

LxPtr<LxAttr> LxDocument::createAttribute(LxName qualifiedName) {
    // The bare name has no prefix and would otherwise become a plain Attr without the namespace of
    // declarations.
    if (qualifiedName == NAME_xmlns)
        return LxPtr<LxAttr>(
            OwnNodes::make<AttrNS>(m_loader->arena(), this, NAME_NS_XMLNS, LxName(), NAME_xmlns));
    LxName prefix = LxXmlUtil::getPrefixFromQName(qualifiedName);
    if (prefix.isEmpty()) return LxPtr<LxAttr>(OwnNodes::make<Attr>(m_loader->arena(), this, qualifiedName));
    // Stays empty for other prefixes: "xml:lang" gets its namespace here, while "p:a" leaves
    // AttrNS to look up "p" when asked.
    LxName namespaceUri;
    if (prefix == NAME_xmlns)
        namespaceUri = NAME_NS_XMLNS;
    else if (prefix == NAME_xml)
        namespaceUri = NAME_NS_XML;
    return LxPtr<LxAttr>(OwnNodes::make<AttrNS>(m_loader->arena(), this, namespaceUri, prefix,
                                                LxXmlUtil::getLocalPartFromQName(qualifiedName)));
}

LxPtr<LxAttr> LxDocument::createAttributeNS(LxName namespaceUri, LxName prefix, LxName localName) {
    // A plain Attr stores neither namespace nor prefix, so either one being given calls for an
    // AttrNS.
    if (namespaceUri.isEmpty() && prefix.isEmpty())
        return LxPtr<LxAttr>(OwnNodes::make<Attr>(m_loader->arena(), this, localName));
    return LxPtr<LxAttr>(OwnNodes::make<AttrNS>(m_loader->arena(), this, namespaceUri, prefix, localName));
}

LxPtr<LxAttr> LxDocument::createAttributeNS(LxName namespaceUri, LxName qualifiedName) {
    return createAttributeNS(namespaceUri, LxXmlUtil::getPrefixFromQName(qualifiedName),
                             LxXmlUtil::getLocalPartFromQName(qualifiedName));
}

LxPtr<LxNode> LxDocument::createTextNodeElement(const UnicodeString& text, LxNode*) {
    return createTextNode(text);
}

LxXmlParser* LxDocument::getParser() {
    // Also true after setParser(nullptr), so the next call makes a new parser and tells the loader
    // of it.
    if (!m_parser) {
        m_parser = LxXmlUtil::createXmlParser();
        m_loader->parserChanged(m_parser.get());
    }
    return m_parser.get();
}

void LxDocument::setParser(LxXmlParser* parser) {
    m_parser = parser;
    m_loader->parserChanged(parser);
    // The old document URI does not describe the new parser's input; until a load sets another,
    // getDocumentUri falls back to the base URI.
    m_documentUri.remove();
}

LxXmlSerializer* LxDocument::getSerializer() {
    if (!m_serializer) m_serializer = LxXmlUtil::createXmlSerializer();
    return m_serializer.get();
}

void LxDocument::setSerializer(LxXmlSerializer* serializer) {
    m_serializer = serializer;
}

}  // namespace VexoCommon
