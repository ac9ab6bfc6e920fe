// The factories of LxXmlUtil and the probes that read a document only up to its root element.
#include <PavoCommon/streams/LxMemStream.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "xml/parser/XmlParserImpl.h"
#include "xml/serializer/XmlSerializerImpl.h"

#include <memory>
#include <mutex>

namespace VexoCommon {

namespace {

// The probe of a stylesheet reads a URI's stream twice up to the root element, so the bytes are
// kept in memory as they come. They come in chunks of this size: a root element normally starts
// within the first few kilobytes, so one chunk is read from the source and nothing beyond it.
constexpr unsigned PROBE_CHUNK_BYTES = 8192;

// The names that a probe returns belong to the shared name table, which its parser held while it
// read. So that they keep their text once that parser is gone, the probes hold one reference of
// the table for the rest of the process (the library's clean-up releases it with the table).
void holdNamesOfProbes() {
    static std::once_flag once;
    std::call_once(once, [] { LxNameTable::addRefSharedNameTable(); });
}

void prepareProbe(LxXmlParser& parser) {
    for (LxXmlParser::Feature f :
         {LxXmlParser::IGNORE_EXTERNAL_DTD, LxXmlParser::IGNORE_UNDEFINED_ENTITY,
          LxXmlParser::IGNORE_UNDECLARED_PREFIX, LxXmlParser::IGNORE_UNSUPPORTED_ENCODING})
        parser.setFeature(f, true);
}

LxPtr<LxXmlParser> advanceToRoot(LxPtr<LxXmlParser> parser) {
    for (;;) {
        const LxXmlParser::EventType e = parser->next();
        if (e == LxXmlParser::START_TAG) return parser;
        if (e == LxXmlParser::END_DOCUMENT) return nullptr;
    }
}

LxName rootNameOf(const LxPtr<LxXmlParser>& parser, LxName& localName) {
    holdNamesOfProbes();
    if (!parser) {
        localName = LxName();
        return LxName();
    }
    localName = parser->getName();
    return parser->getNamespace();
}

}  // namespace

LxPtr<LxXmlParser> LxXmlUtil::createXmlParser() {
    return LxPtr<LxXmlParser>(new XmlParserImpl());
}

LxPtr<LxXmlSerializer> LxXmlUtil::createXmlSerializer() {
    return LxPtr<LxXmlSerializer>(new XmlSerializerImpl());
}

LxPtr<LxXmlParser> LxXmlUtil::getRootParser(std::istream& in, const LxUri::ContentInfo* info,
                                            const UnicodeString& charset) {
    LxPtr<LxXmlParser> parser = createXmlParser();
    prepareProbe(*parser);
    parser->setStreamType(info, charset);
    parser->setInput(in, UnicodeString(), UnicodeString());
    return advanceToRoot(parser);
}

LxPtr<LxXmlParser> LxXmlUtil::getRootParser(const UnicodeString& uri) {
    LxPtr<LxXmlParser> parser = createXmlParser();
    prepareProbe(*parser);
    LxUri target(uri, LxUri::URISTR_CSS);
    parser->setInput(target, UnicodeString(), UnicodeString());
    return advanceToRoot(parser);
}

LxName LxXmlUtil::getRootName(LxName& localName, std::istream& in, const LxUri::ContentInfo* info,
                              const UnicodeString& charset) {
    return rootNameOf(getRootParser(in, info, charset), localName);
}

LxName LxXmlUtil::getRootName(LxName& localName, const UnicodeString& uri) {
    return rootNameOf(getRootParser(uri), localName);
}

LxName LxXmlUtil::getXSLStylesheetNamespace(LxName& localName, std::istream& in) {
    const LxName ns = getRootName(localName, in, nullptr, UnicodeString());
    if (ns != NAME_NS_XSL_FO || localName != NAME_root) return ns;
    in.clear();
    in.seekg(0);
    LxPtr<LxXmlParser> parser = getRootParser(in, nullptr, UnicodeString());
    if (!parser) return ns;
    for (int i = parser->getAttributeCount() - 1; i >= 0; --i)
        if (parser->getAttributeName(i) == NAME_version && parser->getAttributeNamespace(i) == NAME_NS_XSLT)
            return NAME_NS_XSLT;
    return ns;
}

LxName LxXmlUtil::getXSLStylesheetNamespace(LxName& localName, const UnicodeString& uri) {
    LxUri::ContentInfo info;
    std::istream* opened = LxUri(uri, LxUri::URISTR_CSS).getStream(&info, nullptr, false);
    LxMemStream memory(opened, PROBE_CHUNK_BYTES, true);
    return getXSLStylesheetNamespace(localName, memory);
}

}  // namespace VexoCommon
