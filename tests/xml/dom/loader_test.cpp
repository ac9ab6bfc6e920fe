// The loader through a host's own document and element classes, fed by a scripted parser so that
// every hook and every step can be counted.
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxDocument.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"
#include "xml/dom/ScriptedParser.h"

using namespace VexoCommon;
using namespace pavotest;

namespace {

using domtest::name;

// Wraps "wrapped" children in a complemental element, refuses "refused" ones, and stores the
// attribute n as an integer.
class HostElement : public ElementNS {
public:
    using ElementNS::ElementNS;

    LxNode* appendChildEx(LxNode* child) override {
        if (child->getLocalName() == name(u"refused")) return nullptr;
        if (child->getLocalName() == name(u"wrapped")) {
            LxPtr<LxElement> wrapper = getOwnerDocument()->createElementNS(LxName(), LxName(), name(u"w"));
            wrapper->setFlag(FLAG_COMPLEMENTAL, true);
            appendChild(wrapper);
            return wrapper->appendChild(child);
        }
        return appendChild(child);
    }
    // Keeps a copy of each value it is handed, as a host that stores values apart would.
    void setAttributeNS(LxName ns, LxName prefix, LxName local, const LxValue& value) override {
        kept.push_back(value);
        ElementNS::setAttributeNS(ns, prefix, local, value);
    }
    using ElementNS::setAttributeNS;
    void setAttributeEx(LxName ns, LxName prefix, LxName local, const UnicodeString& text) override {
        ++attributeCalls;
        if (local == name(u"n"))
            setAttributeNS(ns, prefix, local, LxValue(std::stoi(pavotest::utf8(text))));
        else
            LxElement::setAttributeEx(ns, prefix, local, text);
    }

    std::vector<LxValue> kept;
    int attributeCalls = 0;
};

class HostDocument : public LxDocument {
public:
    int textsMade = 0;
    LxPtr<LxElement> createElementNS(LxName ns, LxName prefix, LxName local) override {
        if (local == name(u"skip")) return nullptr;
        return LxPtr<LxElement>(new HostElement(this, ns, prefix, local));
    }
    LxPtr<LxNode> createTextNodeElement(const UnicodeString& text, LxNode* parent) override {
        ++textsMade;
        return LxDocument::createTextNodeElement(text, parent);
    }
};

// The tree as text: elements as name[children] with attributes in braces, texts in quotes.
std::string shape(const LxNode* node) {
    std::string out;
    for (LxNode* n = node->getFirstChild(); n; n = n->getNextSibling()) {
        if (n->isText()) {
            out += "'" + utf8(n->getText()) + "'";
            continue;
        }
        out += utf8(n->getLocalName().toString());
        if (n->hasAttributes()) {
            out += "{";
            LxNamedNodeMap* map = n->getAttributes();
            for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
                out += utf8(a->getNodeName().toString()) + "=" + utf8(a->getNodeValue().toString()) +
                       (a->getNodeValue().isInteger() ? "#" : "");
            out += "}";
        }
        if (n->hasChildNodes()) out += "[" + shape(n) + "]";
    }
    return out;
}

std::vector<ScriptEvent> sample() {
    return {start(u"root", {{u"a", u"1"}, {u"n", u"42"}}),
            start(u"skip"),
            start(u"x"),
            end(u"x"),
            text(u"lost"),
            end(u"skip"),
            start(u"wrapped"),
            text(u"in"),
            end(u"wrapped"),
            start(u"refused"),
            start(u"y"),
            end(u"y"),
            end(u"refused"),
            text(u"tail"),
            end(u"root")};
}

}  // namespace

TEST(Loader, BuildsThroughTheHostsHooks) {
    LxPtr<HostDocument> doc(new HostDocument);
    doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser(sample())));
    LxArrayIStream in("", 0, false);
    doc->load(in, nullptr);
    EXPECT_EQ(shape(doc), "root{a=1n=42#}[w[wrapped['in']]'tail']");
    EXPECT_EQ(doc->textsMade, 2);
    LxElement* root = doc->getDocumentElement();
    EXPECT_TRUE(root->isA(ElementNS::TYPE_ID));
    EXPECT_TRUE(root->isLoaded() && !root->isLoading());
    EXPECT_FALSE(doc->isLoading());
    EXPECT_EQ(root->getSourceLineNumber(), 1);
    EXPECT_EQ(doc->loadNextNode(), nullptr);
    // What the hook was handed for a, a string value of its text, outlives the load.
    const std::vector<LxValue>& kept = static_cast<HostElement*>(root)->kept;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_TRUE(kept[0].isUnknownString());
    EXPECT_EQ(pavotest::utf8(kept[0].getStringValue()), "1");

    // Loading under an element replaces its children and keeps its attributes.
    LxElement* wrapper = static_cast<LxElement*>(root->getFirstChild());
    doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser({start(u"new"), end(u"new")})));
    doc->load(in, root);
    EXPECT_EQ(shape(doc), "root{a=1n=42#}[new]");
    EXPECT_TRUE(root->isLoaded() && !root->isLoading());
    (void)wrapper;
}

TEST(Loader, PullModeCreatesOneNodePerStepAndOnlyOnDemand) {
    std::vector<ScriptEvent> events{start(u"root")};
    for (int i = 0; i < 1000; ++i) {
        events.push_back(start(u"p"));
        events.push_back(text(u"t"));
        events.push_back(end(u"p"));
    }
    events.push_back(end(u"root"));
    LxPtr<LxDocument> doc(new LxDocument);
    auto* parser = new ScriptedParser(events);
    doc->setParser(parser);
    doc->setPullMode(true);
    LxArrayIStream in("", 0, false);
    doc->load(in, nullptr);
    EXPECT_EQ(parser->eventsRead(), 0);
    EXPECT_FALSE(doc->hasChildNodesFast());

    LxNode* root = doc->getFirstChild();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(parser->eventsRead(), 1);
    LxNode* p = root->getFirstChild();
    EXPECT_EQ(parser->eventsRead(), 2);
    EXPECT_TRUE(p->isLoading());
    EXPECT_EQ(p->getFirstChild()->getText(), UnicodeString(u"t"));
    LxNode* second = p->getNextSibling();  // finishes p, then makes its sibling
    EXPECT_EQ(parser->eventsRead(), 5);
    EXPECT_FALSE(p->isLoading());
    EXPECT_EQ(second->getPreviousSibling(), p);

    doc->abort();
    EXPECT_EQ(root->getLastChild(), second);  // nothing more is made
    EXPECT_EQ(parser->eventsRead(), 5);
}

TEST(Loader, SurvivesTheHostReleasingWhatItLoads) {
    std::vector<ScriptEvent> events{start(u"root"), start(u"a"), start(u"b")};
    for (int i = 0; i < 50; ++i) events.push_back(text(u"t"));
    events.insert(events.end(), {end(u"b"), end(u"a"), start(u"c"), end(u"c"), end(u"root")});
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser(events)));
    doc->setPullMode(true);
    LxArrayIStream in("", 0, false);
    doc->load(in, nullptr);
    LxNode* root = doc->getFirstChild();
    LxNode* a = root->getFirstChild();
    LxNode* b = a->getFirstChild();
    b->getFirstChild();
    root->removeChild(a);                      // a, b and the text go while b is being loaded
    EXPECT_EQ(root->getLastChild(), nullptr);  // the load ends where its position was cut off
    EXPECT_EQ(doc->loadNextNode(), nullptr);
}

// A step stands on the node it loads into while the parser and the hooks run; when it ends by an
// error, the loader still holds the node it answers as loading, which stays valid after the host
// takes it out of the tree (a sanitizer build sees a freed one).
TEST(Loader, AFailedStepStillHoldsItsLoadingNode) {
    struct Case {
        const char* what;
        int failAt;
        const char* loading;  // its name, or its text
    };
    for (const Case& c :
         {Case{"in an element", 2, "a"}, Case{"after a text", 3, "t"},
          Case{"in an element after its start tag", 4, "b"}, Case{"after an end tag", 5, "a"}}) {
        SCOPED_TRACE(c.what);
        std::vector<ScriptEvent> events{start(u"root"), start(u"a"), text(u"t"),  start(u"b"),
                                        end(u"b"),      end(u"a"),   end(u"root")};
        LxPtr<LxDocument> doc(new LxDocument);
        doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser(events, c.failAt)));
        doc->setPullMode(true);
        LxArrayIStream in("", 0, false);
        doc->load(in, nullptr);
        LxNode* root = doc->getFirstChild();
        LxNode* a = root->getFirstChild();
        EXPECT_THROW(while (doc->loadNextNode()){}, LxError);
        LxNode* loading = doc->getLastLoadingNode();
        ASSERT_NE(loading, nullptr);
        root->removeChild(a);
        EXPECT_EQ(utf8(loading->isText() ? loading->getText() : loading->getLocalName().toString()),
                  c.loading);
    }
}

TEST(Loader, AnErrorKeepsWhatWasBuiltAndAFailedTextIsNeverReadAgain) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser(sample(), 8)));
    LxArrayIStream in("", 0, false);
    EXPECT_THROW(doc->load(in, nullptr), LxError);
    EXPECT_TRUE(doc->isLoading());
    doc->abort();
    EXPECT_EQ(shape(doc), "root{a=1n=42}[skip[x'lost']wrapped['in']]");

    // loadXml's text is gone once it returns: the loader must not read it again.
    doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser(sample(), 3)));
    EXPECT_THROW(doc->loadXml(UnicodeString(u"<ignored/>"), nullptr), LxError);
    EXPECT_EQ(doc->getLastChild(), doc->getFirstChild());
    EXPECT_EQ(doc->loadNextNode(), nullptr);
}

TEST(Loader, SettingTheParserClearsTheDocumentUri) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setBaseUri(UnicodeString(u"/srv/doc/base.xml"));
    EXPECT_EQ(doc->getDocumentUri(), UnicodeString(u"file:///srv/doc/base.xml"));
    auto* parser = new ScriptedParser({start(u"r"), end(u"r")});
    doc->setParser(parser);
    LxUri uri(UnicodeString(u"/srv/doc/a.xml"));
    doc->load(uri, nullptr);
    EXPECT_EQ(doc->getDocumentUri(), UnicodeString(u"file:///srv/doc/a.xml"));
    EXPECT_EQ(doc->getBaseUri(), UnicodeString(u"file:///srv/doc/base.xml"));
    doc->setParser(parser);
    EXPECT_EQ(doc->getDocumentUri(), UnicodeString(u"file:///srv/doc/base.xml"));
    EXPECT_TRUE(doc->isBaseUriSpecified());
}

TEST(Loader, LoadWithoutAParserMakesOne) {
    LxPtr<LxDocument> doc(new LxDocument);
    try {
        doc->load();  // a new parser has no input: it may say so, but nothing breaks
    } catch (const LxError&) {
    }
    EXPECT_NE(doc->getParser(), nullptr);
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
}

TEST(Loader, ARefusedLoadChangesNothing) {
    pavotest::TempDir folder;
    const std::string file = folder.write("a.xml", "<n/>");
    LxPtr<LxDocument> other(new LxDocument);
    other->loadXml(UnicodeString(u"<r><kept/></r>"), nullptr);
    LxElement* foreign = other->getDocumentElement();

    // A pull load in progress, which a refused load must leave to go on.
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setPullMode(true);
    std::istringstream pulled("<p><x/><y/></p>");
    doc->load(pulled, nullptr);
    ASSERT_NE(doc->getFirstChild(), nullptr);

    struct Case {
        const char* what;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"loadXml", [&] { doc->loadXml(UnicodeString(u"<n/>"), foreign); }},
        {"a stream",
         [&] {
             std::istringstream in("<n/>");
             doc->load(in, foreign);
         }},
        {"a URI", [&] { doc->load(UnicodeString::fromUTF8(file), foreign); }},
        {"another document",
         [&] {
             LxUri uri(UnicodeString::fromUTF8(file));
             doc->load(uri, other);
         }},
    };
    for (const Case& c : cases) {
        try {
            c.load();
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const LxError& error) {
            EXPECT_EQ(error.getErrorCode(), 0x806) << c.what;
        }
        EXPECT_EQ(shape(other), "r[kept]") << c.what;
        EXPECT_FALSE(foreign->isLoading()) << c.what;
        EXPECT_FALSE(other->isLoading()) << c.what;
    }
    EXPECT_EQ(shape(doc), "p[xy]");
}

namespace {

// "a" and the number i, and that many attributes of such names, each with the value "v".
std::u16string numbered(int i) {
    std::string digits = std::to_string(i);
    return u"a" + std::u16string(digits.begin(), digits.end());
}

std::vector<std::pair<std::u16string, std::u16string>> numberedAttributes(int count) {
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    for (int i = 0; i < count; ++i) attributes.push_back({numbered(i), u"v"});
    return attributes;
}

}  // namespace

TEST(Loader, ManyAttributesLoadInLinearTime) {
    // 200,000 attributes, each searched for among those before it, would take minutes.
    constexpr int COUNT = 200000;
    std::string xml = "<e";
    for (int i = 0; i < COUNT; ++i) xml += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    xml += "/>";
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString::fromUTF8(xml), nullptr);
    LxNamedNodeMap* attributes = doc->getDocumentElement()->getAttributes();
    ASSERT_EQ(attributes->getLength(), COUNT);
    for (int i = 0; i < COUNT; i += COUNT / 8) {
        LxNode* a = attributes->item(i);
        EXPECT_EQ(utf8(a->getNodeName().toString()), "a" + std::to_string(i));
        EXPECT_EQ(utf8(a->getNodeValue().toString()), std::to_string(i));
    }
}

TEST(Loader, ARepeatedAttributeNameKeepsItsPlaceAndTakesTheLaterValue) {
    // Either side of the count from which the loader stops searching.
    for (int count : {4, 40}) {
        auto attributes = numberedAttributes(count);
        attributes.push_back({numbered(1), u"again"});
        attributes.push_back({numbered(0), u"last"});
        LxPtr<LxDocument> doc(new LxDocument);
        doc->setParser(LxPtr<LxXmlParser>(new ScriptedParser({start(u"e", attributes), end(u"e")})));
        LxArrayIStream in("", 0, false);
        doc->load(in, nullptr);
        LxNamedNodeMap* map = doc->getDocumentElement()->getAttributes();
        EXPECT_EQ(map->getLength(), count) << count;
        EXPECT_EQ(utf8(map->item(0)->getNodeValue().toString()), "last") << count;
        EXPECT_EQ(utf8(map->item(1)->getNodeValue().toString()), "again") << count;
    }
}

TEST(Loader, AHostsAttributeHookSeesEveryAttribute) {
    LxPtr<HostDocument> doc(new HostDocument);
    doc->setParser(
        LxPtr<LxXmlParser>(new ScriptedParser({start(u"e", numberedAttributes(1000)), end(u"e")})));
    LxArrayIStream in("", 0, false);
    doc->load(in, nullptr);
    auto* e = static_cast<HostElement*>(doc->getDocumentElement());
    EXPECT_EQ(e->attributeCalls, 1000);
    EXPECT_EQ(e->getAttributes()->getLength(), 1000);
}
