// One run of a pull parser over a fuzz input, shared by the targets of both parsers: events by
// next() or nextToken(), with or without an error callback, every feature either way, DTDs with
// external subsets and entities, the MathML table, and a rewind.
// Input: two bytes of choices, the document, and after "]]EXT[[" the bytes that every external
// URI (DTD subset, entity) resolves to.
#pragma once

#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxXmlParser.h>

#include "fuzz/FuzzSupport.h"

#include <cstdio>

namespace pavofuzz {

namespace detail {

// Far more than any seed needs; a longer run of events only repeats itself.
constexpr int MAX_EVENTS = 200000;

inline void countError(const VexoCommon::LxError&, void* userData) {
    ++*static_cast<int*>(userData);
}

// Every accessor that the current event allows.
inline void inspect(VexoCommon::LxXmlParser& parser, VexoCommon::LxXmlParser::EventType event) {
    using VexoCommon::LxName;
    using VexoCommon::LxXmlParser;
    parser.getDepth();
    parser.getLineNumber();
    parser.getColumnNumber();
    parser.getPositionDescription();
    switch (event) {
        case LxXmlParser::START_TAG: {
            parser.getName();
            parser.getPrefix();
            parser.getNamespace();
            parser.isEmptyElementTag();
            const int count = parser.getAttributeCount();
            for (int i = 0; i < count; ++i) {
                const LxName ns = parser.getAttributeNamespace(i);
                const LxName name = parser.getAttributeName(i);
                parser.getAttributePrefix(i);
                parser.getAttributeValue(i);
                parser.getAttributeValue(ns, name);
            }
            const int depth = parser.getDepth();
            const int declared = parser.getNamespaceCount(depth);
            for (int i = parser.getNamespaceCount(depth > 0 ? depth - 1 : 0); i < declared; ++i) {
                const LxName prefix = parser.getNamespacePrefix(i);
                parser.getNamespaceUri(i);
                parser.getNamespace(prefix);
            }
            break;
        }
        case LxXmlParser::END_TAG:
            parser.getName();
            parser.getNamespace();
            break;
        case LxXmlParser::START_DOCUMENT:
        case LxXmlParser::END_DOCUMENT: break;
        default:
            parser.getText();
            parser.isWhitespace();
            break;
    }
}

}  // namespace detail

/// Runs parser over the input as the comment at the top says; errors end the run quietly.
inline void runParser(VexoCommon::LxXmlParser& parser, const std::uint8_t* data, std::size_t size) {
    using namespace VexoCommon;
    Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::uint8_t features = input.byte();
    const std::string_view document = input.part("]]EXT[[");
    const std::string_view external = input.rest();
    ScopedResolver resolver(external);

    // The DTD cache outlives a run and is keyed by URI: a folder named for the external bytes
    // keeps one input's subset from answering for another's.
    char base[64];
    std::snprintf(base, sizeof base, "file:///fuzz/%03x/doc.xml", hash(external) & 0x3FF);

    for (int f = 0; f < LxXmlParser::FEATURE_COUNT; ++f)
        parser.setFeature(static_cast<LxXmlParser::Feature>(f), features & (1 << f));
    int reported = 0;
    if (choices & 1) parser.setCallbackError(detail::countError, &reported);
    if (choices & 4) parser.addMathMLEntityMap();
    if (choices & 8) parser.defineEntityReplacementText(LxName(u"host"), u"<b>&amp;</b>");
    const bool tokens = choices & 2;
    const UnicodeString encoding = choices & 16 ? UnicodeString(u"ISO-8859-1") : UnicodeString();

    LxArrayIStream in(document.data(), static_cast<unsigned>(document.size()), false);
    for (int pass = 0; pass < (choices & 32 ? 2 : 1); ++pass) {
        try {
            if (pass == 0) {
                parser.setInput(in, encoding, UnicodeString(base, -1, US_INV));
            } else {
                parser.rewind();
            }
            parser.getInputEncoding();
            for (int events = 0; events < detail::MAX_EVENTS; ++events) {
                const LxXmlParser::EventType event = tokens ? parser.nextToken() : parser.next();
                detail::inspect(parser, event);
                if (event == LxXmlParser::END_DOCUMENT) break;
            }
        } catch (const LxError& error) {
            error.getMessage();
        }
    }
    parser.closeStream();
}

}  // namespace pavofuzz
