// LxMSXmlParser, the pull parser that walks a whole document parsed by the outside DOM.
#pragma once

#include <PavoCommon/streams/LxTempFile.h>
#include <PavoCommon/xml/LxMSXmlDocument.h>
#include <PavoCommon/xml/LxXmlParser.h>

#include <memory>
#include <vector>

namespace VexoCommon {

class NamespaceManager;

/// The MSXML versions of the version table.
enum MSXMLTYPE : int {
    MSXML_3_0 = 1,
    MSXML_4_0 = 2,
    MSXML_5_0 = 3,
    MSXML_6_0 = 4,
};

/// One entry of the version table: the DOM document class and the XSL template class of a version.
struct MSXMLGUID {
    const LxGuid* documentClass;
    const LxGuid* templateClass;
    MSXMLTYPE version;
};

/// The codes of the errors that LxMSXmlParser builds itself. They are always thrown, with the
/// source "VexoCommon::LxMSXmlParser" and the position description on the message's last line.
enum LxMSXmlErrorCode : unsigned short {
    MSXML_CREATE_INSTANCE_FAILED = 0x1881,  ///< "MSXML CreateInstance is failed."
    MSXML_COM_ERROR = 0x1882,               ///< "MSXML COM interfase exception."
    MSXML_PARSE_ERROR = 0x1883,             ///< "MSXML parse error.", with the reason
};

/// The second implementation of LxXmlParser. It reads no markup itself: the outside DOM parses the
/// whole input (a URI, a stream copied to a temporary file, or a document the host loaded), and
/// the parser walks that tree from the document element on, one event per node. Entity
/// references are expanded, comments and processing instructions before the root are never
/// reported, and errors are always thrown: MSXML_CREATE_INSTANCE_FAILED when no document object can be made,
/// MSXML_PARSE_ERROR with the outside parser's reason when the input cannot be loaded (getLineNumber() and
/// getColumnNumber() then give its position until the next input, and the parser stands closed).
/// A call at the wrong event throws LIB_WRONG_STATE, a bad attribute index LIB_OUT_OF_RANGE; running out of
/// memory, or an exception that the host's resolver throws while an external part is read, reaches the caller
/// as it was thrown, and the parser stands closed. The library never makes this parser: a host installs it
/// with LxDocument::setParser. One thread uses it at a time.
///
/// Limits. The outside parser's own limits (elements nested at most 256 deep, a text, name or
/// attribute value of at most 10,000,000 bytes) are lifted, so that this parser reads the
/// documents that the library's own parser reads, with the library's own bounds in their place:
/// - entity expansion, as in the library's own parser: 8 Mi UTF-16 units freely, beyond that at
///   most 100 units per byte of the document and its external DTD subset, counting every
///   expansion of an entity's replacement text (general, parameter and external entities alike);
///   beyond that the load fails with MSXML_PARSE_ERROR;
/// - each external DTD subset or entity is read whole, and may be at most 64 MiB;
/// - nesting, texts and values are bounded by memory only.
/// The MathML 2.0 DTD at its published locations is served from the built-in entity table, as in
/// the library's own parser, and never fetched.
class PAVO_EXPORT LxMSXmlParser : public LxXmlParser {
    LX_DECLARE_TYPE(LxXmlParser, 0xE6D5767D, u"LxMSXmlParser")

public:
    /// The four versions, newest first, which is the order in which they are tried.
    static const MSXMLGUID VERSION_TABLE[4];

    /// Both features off, no input: the parser stands at END_DOCUMENT.
    LxMSXmlParser();
    ~LxMSXmlParser() override;

    using LxXmlParser::setInput;

    /// Only IGNORE_EXTERNAL_DTD and IGNORE_EXTERNAL_DTD_ERROR are kept; others are ignored.
    void setFeature(Feature feature, bool value) override;
    bool getFeature(Feature feature) override;
    /// Loads the URI whole; encoding and baseUri are not used. Without IGNORE_EXTERNAL_DTD the
    /// external DTD subset is read; a load that fails then is retried without it when
    /// IGNORE_EXTERNAL_DTD_ERROR is set.
    void setInput(LxUri& uri, const UnicodeString& encoding, const UnicodeString& baseUri) override;
    /// Copies the stream into a temporary file, kept until the input is closed, and loads that
    /// through setInput(LxUri&, ...). The copy is the parser's own: it is opened directly, never
    /// through the host's resolver.
    void setInput(std::istream& stream, const UnicodeString& encoding, const UnicodeString& baseUri) override;
    void closeStream() override;
    UnicodeString getInputEncoding() const override;
    void defineEntityReplacementText(LxName name, const UnicodeString& text) override;
    int getNamespaceCount(int depth) const override;
    LxName getNamespacePrefix(int index) const override;
    LxName getNamespaceUri(int index) const override;
    LxName getNamespace() const override;
    LxName getNamespace(LxName prefix) const override;
    int getDepth() const override;
    /// The event's name, the URI in quotes when the input came from one, and ".".
    UnicodeString getPositionDescription() const override;
    int getLineNumber() const override;
    int getColumnNumber() const override;
    bool isWhitespace() const override;
    UnicodeString getText() override;
    LxName getName() const override;
    LxName getPrefix() const override;
    /// True for an element without child nodes, <a/> and <a></a> alike.
    bool isEmptyElementTag() const override;
    int getAttributeCount() const override;
    LxName getAttributeNamespace(int index) const override;
    LxName getAttributeName(int index) const override;
    LxName getAttributePrefix(int index) const override;
    UnicodeString getAttributeValue(LxName namespaceUri, LxName name) const override;
    UnicodeString getAttributeValue(int index) const override;
    EventType getEventType() const override;
    EventType next() override;
    EventType nextToken() override;
    /// Walks the same document again from START_DOCUMENT.
    void rewind() override;

    /// Walks a document that the host has loaded (null: an input that ends at once). The parser
    /// keeps a reference to it until the input is closed.
    virtual void setInput(LxMSXmlDocument* document);

    /// Creates, into document, the newest document object that maxVersion allows and returns its
    /// table entry (static data); null (document empty) when none can be made.
    static const MSXMLGUID* searchMSXml(LxPtr<LxMSXmlDocument>& document, MSXMLTYPE maxVersion);

private:
    struct Walk;
    struct StreamCopy;
    EventType nextEvent();
    void step();
    [[noreturn]] void throwError(unsigned short code, const UnicodeString& text);
    [[noreturn]] void parseError();
    void loadInto(LxPtr<LxMSXmlDocument>& document, const UnicodeString& uri, const StreamCopy* copy);
    void releaseInput();

    LxPtr<LxMSXmlDocument> m_document;
    UnicodeString m_uri;
    LxTempFile m_tempFile;
    std::unique_ptr<Walk> m_walk;
    UnicodeString m_text;
    std::vector<AttributeRecord> m_attributes;
    NamespaceManager* m_namespaces;
    bool m_ignoreExternalDtd = false;
    bool m_ignoreExternalDtdError = false;
    const StreamCopy* m_copy = nullptr;  // the copy of a stream while it is being loaded
    EventType m_event = END_DOCUMENT;
    EventType m_lookAheadEvent = END_DOCUMENT;
};

}  // namespace VexoCommon
