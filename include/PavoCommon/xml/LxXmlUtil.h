// LxXmlUtil: the factories of the parser and the serializer, probes of a document's root element,
// and the functions on qualified names.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlSerializer.h>

#include <istream>

namespace VexoCommon {

/// Static functions only; the class has no state and every member may be called from any thread.
class PAVO_EXPORT LxXmlUtil {
public:
    LxXmlUtil() = delete;

    /// A new instance of the library's own pull parser; the result holds its only reference.
    static LxPtr<LxXmlParser> createXmlParser();
    /// A new instance of the library's serializer; the result holds its only reference.
    static LxPtr<LxXmlSerializer> createXmlSerializer();

    // The root probes read an input only up to its root element's start tag. What the parser
    // throws while opening or reading passes on (LxError IO_CANNOT_OPEN_FILE for a URI that cannot be
    // opened).
    /// A parser on in, advanced to the root element's start tag, reading past DTD, entity, prefix
    /// and encoding problems; null when the input ends without a root. in must outlive the parser.
    static LxPtr<LxXmlParser> getRootParser(std::istream& in, const LxUri::ContentInfo* info,
                                            const UnicodeString& charset);
    /// The same on the input of a URI (which the parser opens and owns).
    static LxPtr<LxXmlParser> getRootParser(const UnicodeString& uri);
    /// The root element's namespace, its local name in localName; both empty without a root. The
    /// names stay valid after the call: the shared name table is held until they are taken.
    static LxName getRootName(LxName& localName, std::istream& in, const LxUri::ContentInfo* info,
                              const UnicodeString& charset);
    static LxName getRootName(LxName& localName, const UnicodeString& uri);
    /// As getRootName(), except that an XSL-FO root carrying an XSLT version attribute is reported
    /// as an XSLT stylesheet (the XSLT namespace). The stream is read twice: it must seek. The URI
    /// form reads the input into memory first, and one that cannot be opened reads as empty.
    static LxName getXSLStylesheetNamespace(LxName& localName, std::istream& in);
    static LxName getXSLStylesheetNamespace(LxName& localName, const UnicodeString& uri);

    // The qualified-name functions split at the first colon only and throw nothing.
    /// The part before the first colon; empty without a colon or when the colon comes first.
    static LxName getPrefixFromQName(LxName qname);
    /// The part after the first colon; qname itself without a colon.
    static LxName getLocalPartFromQName(LxName qname);
    static UnicodeString getPrefixFromQNameStr(const UnicodeString& qname);
    static UnicodeString getLocalPartFromQNameStr(const UnicodeString& qname);
    /// localName when prefix is empty, else the interned prefix ":" localName.
    static LxName makeQName(LxName prefix, LxName localName);
    static UnicodeString makeQNameStr(const UnicodeString& prefix, const UnicodeString& localName);
    /// A printable name: local; "xml:" local; "xmlns" or "xmlns:" local; or "{" ns "}:" local.
    static UnicodeString makeNSQNameStr(const UnicodeString& namespaceUri, const UnicodeString& localName);
};

}  // namespace VexoCommon
