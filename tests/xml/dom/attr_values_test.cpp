// Attribute values: what is set comes back, whatever its kind and whatever was held before.
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using domtest::name;
using pavotest::utf8;

// Checks that attribute values survive being stored: first values of different kinds set one over
// another in memory, then values read from XML text. The first test runs through the 81 ordered
// pairs of nine values, a value over itself included, and reads each result back by three ways.
// The second reads its values only after the document has lost its parser.
TEST(AttrValues, EveryKindOfValueComesBackAsSetAfterAnyOther) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> e = doc->createElementNS(LxName(), LxName(), name(u"e"));
    const UnicodeString longText = UnicodeString(u"a long value that does not fit a short string ")
                                       .append(UnicodeString(u"0123456789").append(u"0123456789"));
    const std::vector<LxValue> values = {
        LxValue(UnicodeString(u"12pt"), UNIT_NONE),
        LxValue(UnicodeString(u"quoted"), UNIT_LITERAL),
        LxValue(UnicodeString(u"http://example.org/a"), UNIT_URI),
        LxValue(longText, UNIT_NONE),
        LxValue(UnicodeString(), UNIT_NONE),
        LxValue(7),
        LxValue(2.5f, UNIT_PT),
        LxValue(NAME_auto),
        LxValue(),
    };
    // Each value set over each other one, through both setters of the attribute.
    for (size_t i = 0; i < values.size(); ++i) {
        for (size_t j = 0; j < values.size(); ++j) {
            // Setting the first value anew in each round makes values[i] what the second one
            // replaces, not the result of the round before.
            e->setAttribute(name(u"a"), values[i]);
            LxAttr* attr = e->getAttributeNode(name(u"a"));
            ASSERT_NE(attr, nullptr);
            // The parity of j picks the setter: the quoted string at 1 goes through setNodeValue,
            // the URI at 2 through setValue, each over all nine earlier values.
            if (j % 2)
                attr->setNodeValue(values[j]);
            else
                attr->setValue(values[j]);
            // Names the failing pair: "3 then 5" is the long text replaced by the integer 7.
            const std::string what = std::to_string(i) + " then " + std::to_string(j);
            for (const LxValue& got : {attr->getValue(), attr->getNodeValue(), e->getAttribute(name(u"a"))}) {
                EXPECT_EQ(got.getValueType(), values[j].getValueType()) << what;
                EXPECT_EQ(got.getUnitType(), values[j].getUnitType()) << what;
                EXPECT_TRUE(got == values[j]) << what;
                EXPECT_EQ(got.toString(), values[j].toString()) << what;
            }
            EXPECT_EQ(attr->getText(), values[j].toString()) << what;
            EXPECT_EQ(attr->getNodeName(), name(u"a")) << what;
        }
    }
}

TEST(AttrValues, LoadedValuesAreStringsAndOutliveTheParser) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString(u"<r a='1pt solid' p:b='x' xmlns:p='urn:p' "
                               u"c='a value long enough to need a buffer of its own, and then some'/>"),
                 nullptr);
    // Taking the parser away before the first read would expose a value that still leaned on its
    // buffers.
    doc->setParser(nullptr);
    LxElement* r = doc->getDocumentElement();
    ASSERT_NE(r, nullptr);
    // Text that starts like a length, such as 1pt, stays a plain string here.
    EXPECT_TRUE(r->getAttribute(name(u"a")).isUnknownString());
    EXPECT_EQ(utf8(r->getAttribute(name(u"a")).toString()), "1pt solid");
    EXPECT_EQ(utf8(r->getAttributeNS(name(u"urn:p"), name(u"b")).toString()), "x");
    EXPECT_EQ(utf8(r->getAttributeNode(name(u"c"))->getText()),
              "a value long enough to need a buffer of its own, and then some");
    // The namespace declaration counts as an attribute too: a, p:b, xmlns:p and c make four.
    EXPECT_EQ(r->getAttributes()->getLength(), 4);
}
