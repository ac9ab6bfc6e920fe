// A host's own document and element classes: the loader builds the tree through their hooks, so
// they type attribute values as they arrive and leave out what the host does not want.
#include <PavoCommon/PavoCommon.h>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
// An element that keeps every attribute that reads as a length as a typed length.
class FoElement : public ElementNS {
public:
    using ElementNS::ElementNS;

    void setAttributeEx(LxName ns, LxName prefix, LxName local, const UnicodeString& text) override {
        LxValue value = LxParser::parse(text);
        if (value.isAbsoluteLength())
            setAttributeNS(ns, prefix, local, value);
        else
            ElementNS::setAttributeEx(ns, prefix, local, text);  // a string value, as by default
    }
};

// Builds FoElements, and drops each "draft" element with all that it contains.
class FoDocument : public LxDocument {
public:
    using LxDocument::createElementNS;

    LxPtr<LxElement> createElementNS(LxName ns, LxName prefix, LxName local) override {
        if (local == LxName(u"draft")) return nullptr;
        return LxPtr<LxElement>(new FoElement(this, ns, prefix, local));
    }
};
// [/guide]

// [guide]
float spaceBefore(const UnicodeString& xml) {
    LxPtr<FoDocument> doc(new FoDocument);
    doc->loadXml(xml, nullptr);
    LxElement* block = doc->getDocumentElement();
    std::printf("%s\n", utf8(doc->saveXml(block)).c_str());
    return block->getAttribute(LxName(u"space-before")).getLengthValue();  // in points
}
// [/guide]

int main() {
    const float points =
        spaceBefore(UnicodeString(u"<block space-before=\"1in\" color=\"red\">"
                                  u"kept<draft>dropped <b>too</b></draft></block>"));
    std::printf("space-before = %g pt\n", static_cast<double>(points));
    guide::check(points == 72.0f, "one inch is 72 points");

    LxPtr<FoDocument> doc(new FoDocument);
    doc->loadXml(UnicodeString(u"<block><draft/>text</block>"), nullptr);
    guide::checkEqual(utf8(doc->getDocumentElement()->getInnerText()), "text", "the draft is dropped");
    guide::check(dynamic_cast<FoElement*>(doc->getDocumentElement()) != nullptr,
                 "the root is built by the host");
    return guide::failures();
}
