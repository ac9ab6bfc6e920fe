// The parser interface's own members: the defaults of its optional operations.
#include <PavoCommon/xml/LxXmlParser.h>

namespace VexoCommon {

LxXmlParser::~LxXmlParser() = default;
void LxXmlParser::setStreamType(const LxUri::ContentInfo*, const UnicodeString&) {}
void LxXmlParser::setCallbackError(ErrorCallback, void*) {}
UnicodeString LxXmlParser::getBaseUri() const {
    return UnicodeString();
}
void LxXmlParser::addMathMLEntityMap() {}
void LxXmlParser::rewind() {}
void LxXmlParser::setAutoClose(bool) {}

void LxXmlParser::setInput(const UnicodeString& uri, const UnicodeString& encoding,
                           const UnicodeString& baseUri) {
    LxUri target(uri, LxUri::URISTR_CSS);
    setInput(target, encoding, baseUri);
}

}  // namespace VexoCommon
