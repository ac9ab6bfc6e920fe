// LxXmlParser, the pull-parser interface, with its events, features, attribute record and the codes
// of the XML error category.
#pragma once

#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>
#include <PavoCommon/streams/LxUri.h>

#include <istream>

namespace VexoCommon {

/// The codes of the XML parser category (LX_ERROR_CATEGORY_XML). Errors have level 0; the two warnings
/// carry the level bits 0x600, so that LX_ERROR_WARNING_BIT tells them apart. A parser without an error
/// callback throws every report with the level bits cleared.
enum LxXmlErrorCode : unsigned short {
    XML_MISSING_END_TAG = 0x1801,
    XML_MULTIPLE_ROOTS = 0x1802,
    XML_INVALID_DOCTYPE_ROOT = 0x1803,
    XML_INVALID_START_TAG_NAME = 0x1804,
    XML_INVALID_END_TAG_NAME = 0x1805,
    XML_END_TAG_MISMATCH = 0x1806,
    XML_UNDECLARED_PREFIX = 0x1807,
    XML_DUPLICATE_ATTRIBUTE = 0x1808,
    XML_INVALID_ATTRIBUTE_NAME = 0x1809,
    XML_MISSING_EQUALS = 0x180A,
    XML_MISSING_ATTRIBUTE_WHITESPACE = 0x180B,
    XML_UNEXPECTED_CHARACTER = 0x180C,
    XML_UNEXPECTED_WHITESPACE = 0x180D,
    XML_TEXT_AT_TOP_LEVEL = 0x180E,
    XML_UNEXPECTED_MARKED_SECTION = 0x180F,  ///< "<![" in content that does not begin a CDATA section
    XML_UNEXPECTED_CDATA_END = 0x1810,
    XML_UNTERMINATED_CDATA = 0x1811,
    XML_UNTERMINATED_COMMENT = 0x1812,
    XML_DOUBLE_HYPHEN_IN_COMMENT = 0x1813,
    XML_DOCTYPE_OUTSIDE_PROLOG = 0x1814,
    XML_MULTIPLE_DOCTYPES = 0x1815,
    XML_MISSING_WHITESPACE = 0x1816,
    XML_EXTERNAL_ID_EXPECTED = 0x1817,
    XML_PUBID_LITERAL_EXPECTED = 0x1818,
    XML_SYSTEM_LITERAL_EXPECTED = 0x1819,
    XML_UNTERMINATED_DECLARATION = 0x181A,
    XML_EMPTY_ENTITY_NAME = 0x181B,
    XML_INVALID_ENTITY_REFERENCE = 0x181C,
    XML_UNDEFINED_PARAMETER_ENTITY = 0x181D,
    XML_UNDEFINED_ENTITY = 0x181E,
    XML_ENTITY_NAME_EXPECTED = 0x181F,
    XML_NDATA_EXPECTED = 0x1820,
    XML_UNEXPECTED_XML_DECLARATION = 0x1821,
    XML_MISSING_VERSION = 0x1822,
    XML_MISSING_DECLARATION_EQUALS = 0x1823,
    XML_MISSING_WHITESPACE_AFTER = 0x1824,
    XML_MISSING_WHITESPACE_BEFORE = 0x1825,
    XML_UNSUPPORTED_VERSION = 0x1826,
    XML_INVALID_STANDALONE = 0x1827,
    XML_INVALID_CDATA_SYNTAX = 0x1828,
    XML_INVALID_COMMENT_SYNTAX = 0x1829,
    XML_UNEXPECTED_MARKUP = 0x182A,
    XML_UPPER_CASE_XML_PI = 0x182B,
    XML_MISSING_PI_WHITESPACE = 0x182C,
    XML_UNTERMINATED_PI = 0x182D,
    XML_MISSING_QUOTE = 0x182E,
    XML_UNTERMINATED_LITERAL = 0x182F,
    XML_LESS_THAN_IN_ATTRIBUTE = 0x1830,
    XML_WHITESPACE_IN_CHAR_REF = 0x1831,
    XML_INVALID_CHAR_REF = 0x1832,
    XML_INVALID_CHARACTER = 0x1833,
    XML_INVALID_INPUT = 0x1834,
    XML_UNSUPPORTED_ENCODING = 0x1835,
    XML_NOT_XML = 0x1836,  ///< has a text, but the parser does not raise it
    /// An entity that refers to itself while it is being expanded; the document ends there.
    XML_RECURSIVE_ENTITY = 0x1837,
    /// Entity expansion out of all proportion to the input; the document ends there.
    XML_EXPANSION_LIMIT = 0x1838,
    XML_ENCODING_CONFLICT = 0x1839,
    XML_WARNING_END_TAG_MISMATCH = 0x1E06,  ///< has the text of XML_END_TAG_MISMATCH; not raised
    XML_WARNING_UNDEFINED_PARAMETER_ENTITY = 0x1E1D,
    XML_WARNING_UNDEFINED_ENTITY = 0x1E1E,
    XML_ERROR_LEVEL_MASK = 0x0700,  ///< the level bits of a code
};

/// The pull-parser interface. A host (or a document) gives it an input, then pulls events one at a
/// time with next() or nextToken() and asks about the current event; every other call only reads
/// the state of that event, and the next event replaces it (texts are returned as the caller's own
/// copies). A parser is used by one thread at a time, is shared through LxPtr, and may read any
/// number of inputs one after the other; features and the callback stay from one to the next.
///
/// Names are interned LxNames. The parser holds the shared name table while it lives, so a
/// run-time name that it returned stays valid only while the parser, a document or the host
/// (LxNameTable::addRefSharedNameTable) still holds the table.
///
/// The library's own parser does not validate and applies no attribute defaults from a DTD. It
/// opens external entities and DTD subsets through LxUri::getStream, so a host that reads untrusted
/// documents confines them with its resolver, which is asked first: an empty stream for every URI
/// that it does not allow makes that entity or subset empty.
///
///     class TrustedFolderOnly : public LxUriReferenceResolver {
///     public:
///         std::istream* resolve(const UnicodeString& uri) override {
///             if (uri.startsWith(u"file:///srv/trusted/")) return nullptr;  // opened as usual
///             return new std::istringstream(std::string());                 // read as empty
///         }
///     };
///     static TrustedFolderOnly resolver;
///     LxUri::setUriReferenceResolver(&resolver);
///
/// A remote entity that cannot be fetched is skipped; a local one that cannot be opened is an
/// error. Expansion is bounded: an entity that refers to itself while it is being expanded,
/// directly or through others, internal or external, ends the document with XML_RECURSIVE_ENTITY;
/// the text read from entities (each use of an internal or external entity counts) beyond 100
/// times the document's own bytes, once it has passed 8 Mi characters, ends it with
/// XML_EXPANSION_LIMIT; both also when a callback is registered.
class PAVO_EXPORT LxXmlParser : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x07416767, u"LxXmlParser")

public:
    /// The kind of the current event; the names are also those of position descriptions.
    enum EventType : int {
        START_DOCUMENT = 0,          ///< input set, nothing read yet
        END_DOCUMENT = 1,            ///< the input is exhausted
        START_TAG = 2,               ///< a start tag or an empty-element tag
        END_TAG = 3,                 ///< an end tag, or the end of an empty-element tag
        TEXT = 4,                    ///< character data
        CDSECT = 5,                  ///< the content of a CDATA section
        ENTITY_REF = 6,              ///< a character or entity reference
        IGNORABLE_WHITESPACE = 7,    ///< whitespace outside the root element
        PROCESSING_INSTRUCTION = 8,  ///< a processing instruction other than the XML declaration
        COMMENT = 9,                 ///< a comment
        DOCDECL = 10,                ///< a document type declaration
    };

    /// Switches of setFeature(), all false in a new parser; other values are ignored.
    enum Feature : int {
        /// The external DTD subset is neither loaded nor taken from the built-in MathML table.
        IGNORE_EXTERNAL_DTD = 0,
        /// An undefined entity expands to nothing without a report; an external parameter entity
        /// of the internal subset that cannot be opened is skipped.
        IGNORE_UNDEFINED_ENTITY = 1,
        /// An attribute prefix without declaration takes the prefix itself as its namespace.
        IGNORE_UNDECLARED_PREFIX = 2,
        /// An error while the external DTD subset is loaded is dropped; parsing goes on without it.
        IGNORE_EXTERNAL_DTD_ERROR = 3,
        /// An encoding name that cannot be decoded is passed over; the decoding in force goes on.
        IGNORE_UNSUPPORTED_ENCODING = 4,
        /// Every encoding that the parser does not decode itself is reported before conversion.
        STRICT_ENCODING = 5,
        /// getPositionDescription() is empty, so thrown errors carry no position.
        NO_POSITION_DESCRIPTION = 6,
        /// Characters are not checked against the XML Char production.
        NO_CHARACTER_CHECK = 7,
        FEATURE_COUNT = 8,  ///< the number of switches
    };

    /// Receives each error and warning when registered with setCallbackError(); parsing goes on
    /// when it returns. The error carries no position: the callback may ask the parser, which still
    /// stands where the error was found.
    /// An exception that it throws passes out of the parser call, which then stops as after a
    /// thrown error.
    typedef void (*ErrorCallback)(const LxError& error, void* userData);

    /// One attribute of the current start tag, in document order.
    struct AttributeRecord {
        LxName prefix;        ///< the empty name when the attribute has none
        LxName localName;     ///< the local part of the name
        LxName namespaceUri;  ///< empty without prefix, except for a default namespace declaration
        UnicodeString value;  ///< the normalised value
    };

    LxXmlParser() = default;
    ~LxXmlParser() override;

    /// Switches a feature on or off, at any time; a value outside Feature changes nothing.
    virtual void setFeature(Feature feature, bool value) = 0;
    /// Whether the feature is on; false for a value outside Feature.
    virtual bool getFeature(Feature feature) = 0;
    /// Tells the parser the content type and charset that the transport reported for the input.
    virtual void setStreamType(const LxUri::ContentInfo* info, const UnicodeString& charset);
    /// With a function, each error and warning is handed to it with userData (which the parser
    /// neither reads nor owns) and parsing goes on; null makes the first error throw.
    virtual void setCallbackError(ErrorCallback callback, void* userData);

    /// Closes any previous input, forgets the previous document (events, elements, attributes,
    /// entities; features and callback stay) and opens the URI, which is updated to its final
    /// address after redirects. The parser owns and closes the opened stream. encoding names the
    /// input's encoding (empty: detect); baseUri resolves external entities (empty: the URI's
    /// folder). Throws LxError IO_CANNOT_OPEN_FILE when the input cannot be opened,
    /// IO_UNEXPECTED_END when it is empty and IO_INPUT_ERROR when it cannot be read.
    virtual void setInput(LxUri& uri, const UnicodeString& encoding, const UnicodeString& baseUri) = 0;
    /// As above on a stream that stays the caller's and must outlive the reading; IO_UNEXPECTED_END
    /// when it is empty, IO_INPUT_ERROR when it cannot be read.
    virtual void setInput(std::istream& stream, const UnicodeString& encoding,
                          const UnicodeString& baseUri) = 0;
    /// Closes the input now (deleting only a stream that the parser opened); the parser may then
    /// be given a new one.
    virtual void closeStream() = 0;
    /// The name of the encoding in force, as given, detected or declared; empty while undecided.
    virtual UnicodeString getInputEncoding() const = 0;
    /// Defines or redefines a general entity for the rest of the current document.
    virtual void defineEntityReplacementText(LxName name, const UnicodeString& text) = 0;

    /// The number of namespace declarations of the element scope at depth; 0 when it has none or
    /// depth is out of range.
    virtual int getNamespaceCount(int depth) const = 0;
    /// Prefix and namespace of the index-th declaration of the innermost scope; empty when none.
    virtual LxName getNamespacePrefix(int index) const = 0;
    virtual LxName getNamespaceUri(int index) const = 0;
    /// The namespace of the current start or end tag's element; empty for other events.
    virtual LxName getNamespace() const = 0;
    /// The namespace bound to prefix in the current scope (empty prefix: the default namespace).
    virtual LxName getNamespace(LxName prefix) const = 0;
    /// The number of open elements; an end tag still counts the element that it closes.
    virtual int getDepth() const = 0;
    /// The current event and position in one line, for messages.
    virtual UnicodeString getPositionDescription() const = 0;
    /// The line (from 1) and column of the last character read; -1 before the first event.
    virtual int getLineNumber() const = 0;
    virtual int getColumnNumber() const = 0;
    /// Whether the text of a TEXT or CDSECT event is all TAB, LF, CR and space; true for
    /// IGNORABLE_WHITESPACE; throws LxError LIB_WRONG_STATE for other events.
    virtual bool isWhitespace() const = 0;
    /// The text of the current event; for ENTITY_REF the replacement text (the system identifier
    /// of an external entity; for an undefined one the bogus string, or the empty text with
    /// IGNORE_UNDEFINED_ENTITY).
    virtual UnicodeString getText() = 0;
    /// The element's local name of a start or end tag, the entity's name of ENTITY_REF ("#x" and
    /// the code in upper-case hexadecimal for a character reference), else the empty name.
    virtual LxName getName() const = 0;
    /// The element's prefix of a start or end tag; else the empty name.
    virtual LxName getPrefix() const = 0;
    /// Throws LxError LIB_WRONG_STATE outside a START_TAG.
    virtual bool isEmptyElementTag() const = 0;
    /// The current start tag's attributes, namespace declarations included; -1 outside START_TAG.
    virtual int getAttributeCount() const = 0;
    /// The index-th attribute's parts; an index out of range throws LxError LIB_OUT_OF_RANGE.
    virtual LxName getAttributeNamespace(int index) const = 0;
    virtual LxName getAttributeName(int index) const = 0;
    virtual LxName getAttributePrefix(int index) const = 0;
    /// The value of the first attribute with this local name whose prefix resolves to namespaceUri
    /// (an unprefixed one matches the default namespace in force); the bogus string when none.
    /// Throws LxError LIB_OUT_OF_RANGE outside a START_TAG.
    virtual UnicodeString getAttributeValue(LxName namespaceUri, LxName name) const = 0;
    /// The index-th attribute's normalised value; an index out of range throws LxError
    /// LIB_OUT_OF_RANGE.
    virtual UnicodeString getAttributeValue(int index) const = 0;
    /// The current event; START_DOCUMENT after setInput().
    virtual EventType getEventType() const = 0;
    /// Advances to the next START_TAG, END_TAG, TEXT or END_DOCUMENT: adjacent character data,
    /// CDATA sections and references are one TEXT event, entities are expanded in place, and
    /// comments, processing instructions, the DOCTYPE and top-level whitespace are passed over.
    /// END_DOCUMENT repeats once reached. Without a callback a well-formedness error throws LxError
    /// of the LX_ERROR_CATEGORY_XML category with the position in its message; the parser then reads nothing
    /// more, and the next call ends the document (throwing XML_MISSING_END_TAG while elements are open).
    virtual EventType next() = 0;
    /// Advances to the next event of any kind, without joining or skipping; fails as next() does.
    /// The XML declaration is never an event.
    virtual EventType nextToken() = 0;
    /// The base against which external entities are resolved; empty when there is none.
    virtual UnicodeString getBaseUri() const;
    /// Makes the MathML character entities known, without overriding entities already defined.
    virtual void addMathMLEntityMap();
    /// Starts the same input again from its beginning, keeping its encoding and base URI.
    virtual void rewind();
    /// Whether the input is closed when END_DOCUMENT is reached (true in a new library parser).
    virtual void setAutoClose(bool autoClose);

    /// setInput(LxUri(uri, 3), encoding, baseUri).
    void setInput(const UnicodeString& uri, const UnicodeString& encoding, const UnicodeString& baseUri);

    /// The replacement text of a MathML 2.0 character entity; the empty text for an unknown name.
    /// The reference stays valid while the library is loaded. Safe from any thread.
    static const UnicodeString& getMathMLEntity(const UnicodeString& name);
};

}  // namespace VexoCommon
