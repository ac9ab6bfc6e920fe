// The serializer on trees that a careless host builds: names, prefixes, namespaces, texts,
// attribute values and processing instructions from the input, put together in any order. A save
// that ends without an error must have written a well-formed document, which libxml2, an
// independent reader that knows the names of XML 1.0's fifth edition as the library does, checks
// in each encoding.
// Input: one byte of choices, then steps of one operation byte, each followed by its texts (up to
// "|" each).
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxPINode.h>
#include <PavoCommon/xml/LxTextNode.h>

#include "fuzz/FuzzSupport.h"

#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace VexoCommon;

namespace {

constexpr int MAX_STEPS = 64;

const char16_t* const ENCODINGS[] = {u"UTF-8", u"US-ASCII"};

LxName name(pavofuzz::Input& input, bool raw) {
    return LxName(pavofuzz::text(input.part("|"), raw));
}

// Aborts, so that the engine keeps the input, when what was written is not well-formed.
void checkWellFormed(const std::string& bytes) {
    xmlDocPtr document =
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (document == nullptr) {
        const xmlError* error = xmlGetLastError();
        std::fprintf(stderr, "saved without an error, but not well-formed (%s):\n%s\n",
                     error && error->message ? error->message : "no reason", bytes.c_str());
        std::abort();
    }
    xmlFreeDoc(document);
}

// One step of building: each makes a node or an attribute and puts it at the current element.
void build(LxDocument& document, LxNode*& current, std::uint8_t op, pavofuzz::Input& input) {
    const bool raw = op & 0x80;
    auto place = [&](LxNode* node) {
        current->appendChild(node);
        if (node->isElementNode()) current = node;
    };
    switch (op % 8) {
        case 0: place(document.createElement(name(input, raw)).get()); break;
        case 1: {
            const LxName ns = name(input, false);
            place(document.createElementNS(ns, name(input, raw)).get());
            break;
        }
        case 2: place(document.createTextNode(pavofuzz::text(input.part("|"), raw)).get()); break;
        case 3:
            place(document.createProcessingInstruction(pavofuzz::text(input.part("|"), raw)).get());
            break;
        case 4:
            if (current->isElementNode()) {
                const LxName key = name(input, raw);
                static_cast<LxElement*>(current)->setAttribute(key,
                                                               LxValue(pavofuzz::text(input.part("|"), raw)));
            }
            break;
        case 5:
            if (current->isElementNode()) {
                const LxName ns = name(input, false);
                const LxName key = name(input, raw);
                static_cast<LxElement*>(current)->setAttributeNS(
                    ns, key, LxValue(pavofuzz::text(input.part("|"), raw)));
            }
            break;
        case 6:
            if (LxNode* parent = current->getParentNode()) current = parent;
            break;
        default: {
            const LxName ns = name(input, false);
            const LxName prefix = name(input, false);
            place(document.createElementNS(ns, prefix, name(input, raw)).get());
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();

    LxPtr<LxDocument> document(new LxDocument());
    LxNode* current = document.get();
    for (int step = 0; step < MAX_STEPS && !input.empty(); ++step) {
        try {
            build(*document, current, input.byte(), input);
        } catch (const LxError&) {
        }
    }
    if (document->getDocumentElement() == nullptr) return 0;  // no document to write

    const UnicodeString pi = choices & 1 ? pavofuzz::text(input.rest(), false) : UnicodeString();
    for (const char16_t* encoding : ENCODINGS) {
        std::ostringstream out;
        try {
            document->save(out, nullptr, encoding, pi);
        } catch (const LxError&) {
            continue;  // refused: nothing is owed
        }
        checkWellFormed(out.str());
    }
    return 0;
}
