// Loads an XSL-FO document, reads the lengths and colours of its attributes as typed values,
// stores them back on the attributes in that form, and writes the document out again.
//
//     fo_lengths URI [OUTPUT]
//
// URI is a path, a file: or http(s): URI; OUTPUT is a file path (standard output without one). On
// a document that cannot be read the error is printed with its position and the exit status is 1.
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/xml/LxDocument.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace VexoCommon;

namespace {

std::string utf8(const UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

// Names of attributes whose value is a colour.
bool isColorAttribute(const UnicodeString& name) {
    return name.endsWith(UnicodeString(u"color"));
}

// Reports and retypes the attributes of one element; returns how many it retyped.
int retypeAttributes(LxElement* element) {
    int count = 0;
    LxNamedNodeMap* attributes = element->getAttributes();
    for (LxNode* node = attributes->getFirstNode(); node; node = attributes->getNextNode(node)) {
        auto* attr = static_cast<LxAttr*>(node);
        UnicodeString text = attr->getText();
        UnicodeString name = attr->getLocalName().toString();
        if (isColorAttribute(name)) {
            LxValue color = LxParser::parseColor(text, true);
            if (color.isUnknownString()) continue;  // not a colour
            std::printf("  %s = %s -> %s\n", utf8(name).c_str(), utf8(text).c_str(),
                        utf8(color.getColorValue().toString(false)).c_str());
            attr->setValue(color);
            ++count;
            continue;
        }
        LxValue value = LxParser::parse(text);
        if (!value.isAbsoluteLength()) continue;
        std::printf("  %s = %s -> %g pt\n", utf8(name).c_str(), utf8(text).c_str(),
                    static_cast<double>(float(value.getLengthValue())));
        attr->setValue(value);
        ++count;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s URI [OUTPUT]\n", argv[0]);
        return 2;
    }
    try {
        LxPtr<LxDocument> doc(new LxDocument);
        // Pull mode: the tree grows as the walk below reaches it.
        doc->setPullMode(true);
        doc->load(UnicodeString::fromUTF8(argv[1]), nullptr);
        std::printf("%s\n", utf8(doc->getDocumentUri()).c_str());

        int retyped = 0;
        LxPtr<LxNodeList> elements = doc->getElementsByTagName(LxName(UnicodeString(u"*")));
        LxNodeIterator it(elements.get());
        while (LxNode* node = it.nextNode()) {
            auto* element = static_cast<LxElement*>(node);
            if (!element->hasAttributes()) continue;
            std::printf("%s (line %d)\n", utf8(element->getNodeName().toString()).c_str(),
                        element->getSourceLineNumber());
            retyped += retypeAttributes(element);
        }
        std::printf("%d attributes read as lengths and colours\n", retyped);

        if (argc == 3) {
            doc->save(UnicodeString::fromUTF8(argv[2]), nullptr, UnicodeString(u"UTF-8"));
            std::printf("written to %s\n", argv[2]);
        } else {
            doc->save(std::cout, nullptr, UnicodeString(u"UTF-8"));
            std::cout << std::endl;
        }
        return 0;
    } catch (const LxError& error) {
        std::fprintf(stderr, "error 0x%04X: %s\n", error.getErrorCode(), utf8(error.getMessage()).c_str());
        return 1;
    }
}
