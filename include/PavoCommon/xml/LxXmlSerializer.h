// LxXmlSerializer, the interface for writing XML as a sequence of calls.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>

#include <ostream>

namespace VexoCommon {

/// Writes XML as bytes to an output stream: the declaration, then start tags, attributes, content
/// and end tags, in UTF-8, US-ASCII (with character references) or Shift_JIS. Text and attribute
/// values are escaped; namespace declarations are written for each start tag as needed. Control
/// characters other than TAB, LF and CR cannot be written in XML 1.0 and are dropped; a lone
/// surrogate, U+FFFE and U+FFFF become U+FFFD. Misuse of the call order raises LxError of the
/// library category, output failures LxError IO_OUTPUT_NOT_SET (no output) or IO_OUTPUT_ERROR (a failed
/// stream, or a name that is no XML name or that the encoding cannot hold, refused before any of the markup
/// that holds it is written). A serializer that finds its stream failed lets go of it at once, and
/// reports IO_OUTPUT_ERROR at every call that writes up to the next setOutput(). A serializer is used by
/// one thread at a time, is shared
/// through LxPtr and may be reused: setOutput() starts a new document. Its state is not rolled
/// back after an error. Every call that writes first closes a pending start tag.
///
/// Names are interned LxNames; the serializer holds the shared name table while it lives.
class PAVO_EXPORT LxXmlSerializer : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0xB2E73DE2, u"LxXmlSerializer")

public:
    LxXmlSerializer() = default;
    ~LxXmlSerializer() override;

    /// Closes any previous output and opens the file as the new one, which the serializer owns
    /// and closes; IO_CANNOT_OPEN_FILE when it cannot be opened. The library's serializer writes a new file
    /// beside it (beside the file that a symbolic link names), with its permissions, and puts it
    /// in its place at endDocument(); an output given up before that (a write that fails, the next
    /// setOutput(), destruction) removes the new file and leaves the old one as it was.
    /// A device or a pipe, and a file whose folder takes no new file, are written in place. The
    /// encoding is read as startDocument() reads it.
    virtual void setOutput(const UnicodeString& fileName, const UnicodeString& encoding) = 0;
    /// Closes any previous output and writes to out, which stays the caller's and must outlive the
    /// document (up to endDocument() or the next setOutput()).
    virtual void setOutput(std::ostream& out, const UnicodeString& encoding) = 0;
    /// Writes the XML declaration (and the generator comment); a non-empty encoding replaces the
    /// one given to setOutput(). "UTF-8" is declared; a US-ASCII name writes ASCII with character
    /// references and declares none; SHIFT_JIS, SHIFT-JIS and WINDOWS31J are declared
    /// "SHIFT_JIS"; any other name gives undeclared UTF-8. Only right after setOutput() (else
    /// LIB_START_DOCUMENT_ORDER).
    virtual void startDocument(const UnicodeString& encoding, const UnicodeString& standalone) = 0;
    /// Closes every open element, flushes and closes the output; IO_OUTPUT_NOT_SET without an output,
    /// IO_OUTPUT_ERROR when a write, the flush or the close fails.
    virtual void endDocument() = 0;
    /// Declares prefix for namespaceUri on the next start tag. A prefix without namespace, and
    /// the xml and xmlns prefixes and namespaces, are not declared.
    virtual void setPrefix(LxName prefix, LxName namespaceUri) = 0;
    /// The prefix bound to namespaceUri; with generatePrefix, an unbound namespace that is not the
    /// default one gets a new prefix ("ns" and a number) declared on the current element. Empty
    /// for the empty namespace, and for the default one when no prefix is bound to it.
    virtual LxName getPrefix(LxName namespaceUri, bool generatePrefix) = 0;
    /// The number of open elements.
    virtual int getDepth() = 0;
    /// Namespace and local name of the innermost open element; empty when none is open.
    virtual LxName getNamespace() = 0;
    virtual LxName getName() = 0;
    /// Opens an element with the given prefix, declared on it when needed; a prefix that would
    /// clash with what the tag uses is chosen anew, and one without namespace is dropped. The
    /// element-writing calls return this serializer, for chaining.
    virtual LxXmlSerializer* startTag(LxName namespaceUri, LxName prefix, LxName name) = 0;
    /// Opens an element, choosing a prefix that is bound to namespaceUri.
    virtual LxXmlSerializer* startTag(LxName namespaceUri, LxName name) = 0;
    /// An attribute of the open start tag (else LIB_ATTRIBUTE_ORDER); namespace declarations given this way
    /// are declared rather than written as they stand.
    virtual LxXmlSerializer* attribute(LxName namespaceUri, LxName prefix, LxName name,
                                       const UnicodeString& value) = 0;
    /// The same, choosing a prefix bound to namespaceUri (an unprefixed attribute has none).
    virtual LxXmlSerializer* attribute(LxName namespaceUri, LxName name, const UnicodeString& value) = 0;
    /// Closes the innermost element, which must have this namespace and name (else LIB_END_TAG_MISMATCH;
    /// LIB_UNEXPECTED_END_TAG when none is open); an element without content is closed with "/>".
    virtual LxXmlSerializer* endTag(LxName namespaceUri, LxName name) = 0;
    /// Character data, escaped: length units from buffer + start.
    virtual LxXmlSerializer* text(const UChar* buffer, int start, int length) = 0;
    virtual LxXmlSerializer* text(const UnicodeString& text) = 0;
    /// A CDATA section; a "]]>" inside, or a character that the encoding lacks, splits it.
    virtual void cdsect(const UnicodeString& text) = 0;
    /// "&", the name as given, ";"; IO_OUTPUT_ERROR for a name that is no XML name.
    virtual void entityRef(const UnicodeString& name) = 0;
    /// A processing instruction (target and data); "?>" inside is parted by a blank. IO_OUTPUT_ERROR when
    /// the text does not begin with a target name ("xml" in any case is kept for the declaration)
    /// followed by a blank or the end.
    virtual void processingInstruction(const UnicodeString& text) = 0;
    /// A comment; "--" inside (and a final "-") is parted by a blank.
    virtual void comment(const UnicodeString& text) = 0;
    /// The document type declaration, right after startDocument() (else LIB_UNEXPECTED_DOCDECL);
    /// IO_OUTPUT_ERROR when the text does not begin, after any blanks, with the root's name followed by a
    /// blank, "[" or the end.
    virtual void docdecl(const UnicodeString& text) = 0;
    /// The text as it stands, unescaped.
    virtual void ignorableWhitespace(const UnicodeString& text) = 0;
    /// Hands what is written to the stream and flushes it; a failure shows at the next call.
    virtual void flush() = 0;
    /// The text of the comment written after the XML declaration ("Generated by PavoCommon" in a
    /// new serializer); empty writes none.
    virtual void setGenerator(const UnicodeString& text);
};

}  // namespace VexoCommon
