// Loads a small document and reads an attribute as a length; exits 0 when the answer is right.
#include <PavoCommon/PavoCommon.h>

#include <cmath>
#include <cstdio>

int main() {
    using namespace VexoCommon;
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString(u"<page width=\"148mm\"/>"), nullptr);
    LxValue width = LxParser::parse(doc->getDocumentElement()->getAttribute(LxName(u"width")).toString());
    const float points = width.getLengthValue();
    std::printf("PavoCommon %d: 148mm is %.2f pt\n", getLibVersion(), static_cast<double>(points));
    return getLibVersion() == 402 && std::fabs(points - 419.53f) < 0.01f ? 0 : 1;
}
