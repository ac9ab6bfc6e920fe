// LxDocument: the root of a tree, the factory of its nodes, and its loading and saving.
#pragma once

#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxAttr.h>
#include <PavoCommon/xml/LxDocumentFragment.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxNode.h>
#include <PavoCommon/xml/LxPINode.h>
#include <PavoCommon/xml/LxTextNode.h>
#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlSerializer.h>

#include <istream>
#include <memory>
#include <ostream>

namespace VexoCommon {

class DocumentLoader;
class LxNameTable;

/// A document: the root node of a tree and the factory of all its nodes.
///
/// Hosts derive their own documents: the loader creates every element with createElementNS (the
/// three-name form) and every text with createTextNodeElement, attaches them through the parent's
/// appendChildEx and appendChildText and sets attributes through setAttributeEx, so an override
/// may replace, wrap or refuse what is built (a refused element is skipped with its content).
///
/// In pull mode load() returns once the input is open, and the tree grows as callers ask loading
/// nodes for their children; each step creates one node and reads only the input up to it. One
/// step at a time runs per document, whichever thread asks. While a load is in progress the
/// document keeps the node it loads into alive, so a host may remove and release nodes meanwhile.
///
/// The factories make the library's own nodes in memory of the document's (LxNode says what a node
/// held past its tree keeps): like its tree, a document is used by one thread at a time.
///
/// The document holds one share of the process-wide name table for its whole life, its parser and
/// its serializer (each made on first use). Nodes do not keep their document alive: hold the
/// document for as long as its nodes are used (LxNode says what a node may do once it is gone).
/// Destroying the document releases the nodes of its tree that nobody else holds.
class PAVO_EXPORT LxDocument : public LxNode {
    LX_DECLARE_TYPE(LxNode, 0xF6B431AF, u"LxDocument")

public:
    LxDocument();
    ~LxDocument() override;

    LxName getLocalName() const override { return NAME_hash_document; }
    LxNodeType getNodeType() const override { return DOCUMENT_NODE; }
    /// Null: a document belongs to no other document.
    LxDocument* getOwnerDocument() const override { return nullptr; }

    /// The first element child (pulls); null when there is none.
    virtual LxElement* getDocumentElement() const;

    // The factories. Each returns the only reference to a new node of this document, unattached;
    // no name is checked, and nothing but std::bad_alloc is thrown. Overrides may return other
    // classes, or null to have the loader skip what it read.
    /// An Element with the prefix and the local part of the name.
    virtual LxPtr<LxElement> createElement(LxName qualifiedName);
    /// An ElementNS with the three names. The loader calls this for every start tag.
    virtual LxPtr<LxElement> createElementNS(LxName namespaceUri, LxName prefix, LxName localName);
    virtual LxPtr<LxElement> createElementNS(LxName namespaceUri, LxName qualifiedName);
    virtual LxPtr<LxTextNode> createTextNode(const UnicodeString& text);
    /// A processing instruction holding its whole content, target included.
    virtual LxPtr<LxPINode> createProcessingInstruction(const UnicodeString& text);
    virtual LxPtr<LxDocumentFragment> createDocumentFragment();
    /// A plain Attr, or an AttrNS for "xmlns" and the prefixes "xmlns" and "xml" (with their
    /// reserved namespaces) and for any other prefix (namespace looked up from the prefix).
    virtual LxPtr<LxAttr> createAttribute(LxName qualifiedName);
    /// A plain Attr when namespace and prefix are both empty, else an AttrNS.
    virtual LxPtr<LxAttr> createAttributeNS(LxName namespaceUri, LxName prefix, LxName localName);
    virtual LxPtr<LxAttr> createAttributeNS(LxName namespaceUri, LxName qualifiedName);
    /// The loader's text factory: createTextNode(text); parent is there for overriding documents.
    virtual LxPtr<LxNode> createTextNodeElement(const UnicodeString& text, LxNode* parent);

    // URIs and state.
    /// The base URI when set, else the document URI.
    UnicodeString getBaseUri() const;
    bool isBaseUriSpecified() const { return m_baseUri.length() != 0; }
    /// The URI the document was loaded from (after redirects), else the base URI.
    UnicodeString getDocumentUri() const;
    /// Stores uri in normalised form, following a known HTTP redirection.
    void setBaseUri(const UnicodeString& uri);
    bool getPullMode() const;
    void setPullMode(bool pull);
    /// The loader's position: the node under which the next node is made, or the text just made.
    LxNode* getLastLoadingNode() const;

    // Loading. node null (or the document) loads into the document and sets its document URI;
    // any other node of the document has its children replaced and keeps its attributes. A node
    // of another document is refused with LxError LIB_WRONG_DOCUMENT before anything changes: its children,
    // the parser's input, a pull load in progress and the document URI stay as they were.
    /// Opens uri through the parser (which may rewrite it to its final address); its errors pass
    /// on and leave the tree and the document URI unchanged.
    void load(LxUri& uri, LxNode* node);
    void load(const UnicodeString& uri, LxNode* node);
    /// in must stay readable while a pull load is in progress.
    void load(std::istream& in, LxNode* node);
    /// Loads into the document, in the present pull mode, from wherever the parser stands.
    void load();
    /// Loads the whole text, whatever the pull mode; the document URI is cleared.
    void loadXml(const UnicodeString& xml, LxNode* node);
    /// One loading step: creates at most one node and returns it; null once the load has ended.
    /// Errors of the parser pass on and leave the tree built so far in place.
    LxNode* loadNextNode();
    /// Ends a load in progress: every later step returns null at once. The nodes it leaves loading
    /// keep their flags while the document lives and are done when it goes.
    void abort();
    /// The parser, made with LxXmlUtil::createXmlParser() on first need; the document keeps it.
    LxXmlParser* getParser();
    /// Replaces the parser (null: a new one on next need) and clears the document URI.
    void setParser(LxXmlParser* parser);

    // Saving. node null means the document. A load still in progress is finished first, so a
    // document may be saved onto the file it is read from. Errors pass on as LxError: IO_CANNOT_OPEN_FILE
    // for a file that cannot be opened, IO_OUTPUT_ERROR for output that fails or a name that is no XML name,
    // LIB_UNSUPPORTED_NODE_TYPE for a node that cannot be written (an attribute). A file is replaced only by
    // a complete save: the library's serializer writes a new file beside it and renames it over the file at
    // the end, keeping its permissions, so a save that fails leaves the file as it was (devices and pipes are
    // written in place). What was written to a caller's stream before an error stays there. After a failed
    // save the serializer holds no output, so the caller may destroy its stream; except for the streamed
    // members, the document also drops the serializer, so that the next save starts afresh.
    void save(const UnicodeString& path, LxNode* node);
    void save(const UnicodeString& path, LxNode* node, const UnicodeString& encoding);
    /// The declaration, pi when not empty, then the tree.
    void save(const UnicodeString& path, LxNode* node, const UnicodeString& encoding,
              const UnicodeString& pi);
    void save(std::ostream& out, LxNode* node, const UnicodeString& encoding);
    void save(std::ostream& out, LxNode* node, const UnicodeString& encoding, const UnicodeString& pi);
    /// The declaration, comment and doctype when not empty, then the tree.
    void save(const UnicodeString& comment, const UnicodeString& doctype, std::ostream& out, LxNode* node,
              const UnicodeString& encoding);
    /// The markup of node (null: the document, with declaration) as text.
    UnicodeString saveXml(LxNode* node);
    /// Starts a streamed document: declaration and the open start tag of the document element
    /// (the declaration alone when there is none). The stream stays the serializer's output up to
    /// closeDocumentElement(). Errors do not drop the serializer; one here leaves it without output.
    void saveDocumentElement(const UnicodeString& path);
    void saveDocumentElement(std::ostream& out);
    /// Writes node with its subtree inside the open document element.
    void saveChildElement(LxNode* node);
    /// Closes the document element and the output; a file takes the place of the one it replaces.
    /// Finished or failed, the serializer holds no output afterwards.
    void closeDocumentElement();
    /// The serializer, made with LxXmlUtil::createXmlSerializer() on first need; the document keeps it.
    LxXmlSerializer* getSerializer();
    /// Replaces the serializer (null: a new one on next need).
    void setSerializer(LxXmlSerializer* serializer);

private:
    friend class DocumentLoader;

    void doSave(LxNode* node);
    void doSave(LxNode* node, bool startOnly);
    template <class Output>
    void startDocumentElement(Output& output);
    template <class Output>
    void saveTo(Output& output, LxNode* node, const UnicodeString& encoding, const UnicodeString& comment,
                const UnicodeString& doctype, const UnicodeString& pi);

    // The loading state, made first: a construction that fails there holds nothing yet.
    std::unique_ptr<DocumentLoader> m_loader;
    LxNameTable* m_nameTable;
    LxPtr<LxXmlParser> m_parser;
    LxPtr<LxXmlSerializer> m_serializer;
    UnicodeString m_baseUri;
    UnicodeString m_documentUri;
};

}  // namespace VexoCommon
