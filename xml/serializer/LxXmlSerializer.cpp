/*
 * Defines the serializer base's destructor and a do-nothing default.
 */
#include <PavoCommon/xml/LxXmlSerializer.h>

namespace VexoCommon {

LxXmlSerializer::~LxXmlSerializer() = default;

// Ignores the text unless a subclass overrides it.
void LxXmlSerializer::setGenerator(const UnicodeString&) {}

}  // namespace VexoCommon
