// The names of the pull-parser events, as position descriptions print them.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

namespace VexoCommon {

/// The name of an event type ("START_TAG"); null for a value that is none.
inline const char16_t* xmlEventName(LxXmlParser::EventType type) {
    static constexpr const char16_t* NAMES[] = {
        u"START_DOCUMENT",
        u"END_DOCUMENT",
        u"START_TAG",
        u"END_TAG",
        u"TEXT",
        u"CDSECT",
        u"ENTITY_REF",
        u"IGNORABLE_WHITESPACE",
        u"PROCESSING_INSTRUCTION",
        u"COMMENT",
        u"DOCDECL",
    };
    return type >= 0 && type <= LxXmlParser::DOCDECL ? NAMES[type] : nullptr;
}

}  // namespace VexoCommon
