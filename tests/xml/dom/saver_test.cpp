// Saving through a serializer that records its calls: which attributes are written and how, the
// hooks the walk calls, and what happens to the serializer on errors.
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

using domtest::name;

class RecordingSerializer : public LxXmlSerializer {
public:
    std::string calls;

    void setOutput(const UnicodeString&, const UnicodeString&) override { calls += "out;"; }
    void setOutput(std::ostream&, const UnicodeString&) override { calls += "out;"; }
    void startDocument(const UnicodeString&, const UnicodeString&) override { calls += "decl;"; }
    void endDocument() override { calls += "done;"; }
    void setPrefix(LxName, LxName) override {}
    LxName getPrefix(LxName, bool) override { return LxName(); }
    int getDepth() override { return 0; }
    LxName getNamespace() override { return LxName(); }
    LxName getName() override { return LxName(); }
    LxXmlSerializer* startTag(LxName, LxName prefix, LxName local) override {
        calls += "<" + (prefix.isEmpty() ? "" : utf8(prefix.toString()) + ":") + utf8(local.toString()) + ";";
        return this;
    }
    LxXmlSerializer* startTag(LxName, LxName local) override { return startTag(LxName(), LxName(), local); }
    LxXmlSerializer* attribute(LxName, LxName, LxName local, const UnicodeString& value) override {
        calls += utf8(local.toString()) + "=" + utf8(value) + ";";
        return this;
    }
    LxXmlSerializer* attribute(LxName, LxName local, const UnicodeString& value) override {
        return attribute(LxName(), LxName(), local, value);
    }
    LxXmlSerializer* endTag(LxName, LxName local) override {
        calls += "/" + utf8(local.toString()) + ";";
        return this;
    }
    LxXmlSerializer* text(const UChar* buffer, int start, int length) override {
        return text(UnicodeString(buffer + start, length));
    }
    LxXmlSerializer* text(const UnicodeString& text) override {
        calls += "'" + utf8(text) + "';";
        return this;
    }
    void cdsect(const UnicodeString&) override {}
    void entityRef(const UnicodeString&) override {}
    void processingInstruction(const UnicodeString& text) override { calls += "?" + utf8(text) + ";"; }
    void comment(const UnicodeString& text) override { calls += "!" + utf8(text) + ";"; }
    void docdecl(const UnicodeString& text) override { calls += "doctype " + utf8(text) + ";"; }
    void ignorableWhitespace(const UnicodeString&) override {}
    void flush() override {}
};

// A host element that completes its attributes when asked and can stand for text.
class HostElement : public ElementNS {
public:
    HostElement(LxDocument* doc, LxName local, bool asText)
        : ElementNS(doc, LxName(), LxName(), local), m_asText(asText) {}
    void finishAttributes() override { setAttribute(name(u"late"), LxValue(1)); }
    bool isText() const override { return m_asText; }
    UnicodeString getText() const override { return UnicodeString(u"a<b"); }

private:
    bool m_asText;
};

// Host classes derived from the library's own without a type of their own, so that they answer
// the library's type id, each overriding a hook that the walk reads.
class HostText : public LxTextNode {
public:
    using LxTextNode::LxTextNode;
    UnicodeString getText() const override { return UnicodeString(u"hooked text"); }
};

class HostAttr : public AttrNS {
public:
    HostAttr(LxDocument* doc, LxName local) : AttrNS(doc, LxName(), LxName(), local) {}
    LxValue getNodeValue() const override { return LxValue(UnicodeString(u"hooked"), UNIT_NONE); }
};

class HostPlainAttr : public Attr {
public:
    using Attr::Attr;
    LxValue getNodeValue() const override { return LxValue(7); }
};

// Hides its attributes from the saver.
class HostHidingElement : public ElementNS {
public:
    HostHidingElement(LxDocument* doc, LxName local) : ElementNS(doc, LxName(), LxName(), local) {}
    LxNamedNodeMap* getAttributes() const override { return nullptr; }
};

// Makes its elements as host elements that hide their attributes, through the library's own
// factory's signature.
class HidingDocument : public LxDocument {
public:
    using LxDocument::createElementNS;
    LxPtr<LxElement> createElementNS(LxName, LxName, LxName localName) override {
        return LxPtr<LxElement>(new HostHidingElement(this, localName));
    }
};

// Host nodes that bend the links the walk follows: an element that hides its children or the
// siblings after it, and a text that hides its parent.
class HostLinkedElement : public ElementNS {
public:
    HostLinkedElement(LxDocument* doc, LxName local, bool hideChildren, bool hideNext)
        : ElementNS(doc, LxName(), LxName(), local), m_hideChildren(hideChildren), m_hideNext(hideNext) {}
    LxNode* getFirstChild() const override { return m_hideChildren ? nullptr : ElementNS::getFirstChild(); }
    LxNode* getNextSibling() const override { return m_hideNext ? nullptr : ElementNS::getNextSibling(); }

private:
    bool m_hideChildren;
    bool m_hideNext;
};

class HostOrphanText : public LxTextNode {
public:
    using LxTextNode::LxTextNode;
    LxNode* getParentNode() const override { return nullptr; }
};

struct Saved {
    LxPtr<LxDocument> doc;
    LxPtr<RecordingSerializer> serializer;
    Saved() : doc(new LxDocument), serializer(new RecordingSerializer) { doc->setSerializer(serializer); }
};

}  // namespace

TEST(Saver, WritesAttributesByTheirValueType) {
    for (bool svg : {false, true}) {
        Saved s;
        LxPtr<LxElement> root =
            s.doc->createElementNS(svg ? LxName(NAME_NS_SVG) : LxName(), LxName(), name(u"r"));
        s.doc->appendChild(root);
        root->setAttribute(name(u"none"), LxValue());
        root->setAttribute(name(u"object"), LxValue(static_cast<LxRCObject*>(s.serializer.get())));
        LxValue red(0xFF0000);
        red.setUnitType(UNIT_COLOR);
        root->setAttribute(name(u"fill"), red);
        LxValue border(LxLength(1.0f));
        border.setNamedItem(NAME_color, LxValue(NAME_red));
        border.setNamedItem(name(u"style"), LxValue(name(u"solid")));
        root->setAttribute(name(u"border"), border);
        root->setAttribute(name(u"n"), LxValue(3));
        s.doc->save(UnicodeString(u"unused.xml"), nullptr);
        EXPECT_EQ(s.serializer->calls, std::string("out;decl;<r;") + (svg ? "fill=red;" : "fill=#FF0000;") +
                                           "border=1pt;border.color=red;border.style=solid;n=3;/r;done;")
            << (svg ? "svg" : "plain");
    }
}

TEST(Saver, CallsTheHooksAndWritesHostTextElementsAsText) {
    Saved s;
    LxPtr<LxElement> root(new HostElement(s.doc, name(u"r"), false));
    s.doc->appendChild(root);
    LxPtr<LxElement> textLike(new HostElement(s.doc, NAME_hash_text, true));
    textLike->appendChild(s.doc->createElementNS(LxName(), LxName(), name(u"hidden")));
    root->appendChild(textLike);
    root->appendChild(s.doc->createProcessingInstruction(UnicodeString(u"pi x")));
    root->appendChild(s.doc->createTextNode(UnicodeString(u"t")));
    s.doc->save(UnicodeString(u"unused.xml"), nullptr, UnicodeString(), UnicodeString(u"style here"));
    EXPECT_EQ(s.serializer->calls, "out;decl;?style here;<r;late=1;'a<b';?pi x;'t';/r;done;");

    s.serializer->calls.clear();
    std::ostringstream out;
    s.doc->saveDocumentElement(out);
    for (LxNode* child = root->getFirstChild(); child; child = child->getNextSibling())
        s.doc->saveChildElement(child);
    s.doc->closeDocumentElement();
    EXPECT_EQ(s.serializer->calls, "out;decl;<r;late=1;'a<b';?pi x;'t';/r;done;");
}

TEST(Saver, DropsTheSerializerOnAWalkError) {
    Saved s;
    LxPtr<LxElement> root = s.doc->createElementNS(LxName(), LxName(), name(u"r"));
    s.doc->appendChild(root);
    root->setAttribute(name(u"a"), LxValue(1));
    std::ostringstream out;
    try {
        s.doc->save(out, root->getAttributeNode(name(u"a")), UnicodeString());
        FAIL();
    } catch (const LxError& error) {
        EXPECT_EQ(error.getErrorCode(), 0x812);
    }
    EXPECT_NE(s.doc->getSerializer(), s.serializer.get());
    // Before it lets go, the document has the host's serializer let go of the save's output.
    EXPECT_EQ(s.serializer->calls, "out;decl;out;");
}

TEST(Saver, StreamsADocumentWithoutRootAsTheDeclarationAlone) {
    Saved s;
    std::ostringstream out;
    s.doc->saveDocumentElement(out);
    s.doc->closeDocumentElement();
    EXPECT_EQ(s.serializer->calls, "out;decl;done;");
}

TEST(Saver, AsksTheHooksOfHostClassesThatAnswerTheLibrarysTypeId) {
    Saved s;
    LxPtr<LxElement> root = s.doc->createElementNS(LxName(), LxName(), name(u"r"));
    s.doc->appendChild(root);
    const UnicodeString own(u"own");
    for (LxAttr* attr : {static_cast<LxAttr*>(new HostAttr(s.doc, name(u"a"))),
                         static_cast<LxAttr*>(new HostPlainAttr(s.doc, name(u"b")))}) {
        root->setAttributeNode(attr);
        attr->setValue(LxValue(own, UNIT_NONE));
    }
    root->setAttribute(name(u"c"), LxValue(own, UNIT_NONE));
    LxPtr<LxElement> hiding(new HostHidingElement(s.doc, name(u"h")));
    hiding->setAttribute(name(u"d"), LxValue(own, UNIT_NONE));
    root->appendChild(hiding);
    LxPtr<LxNode> text(new HostText(s.doc, own));
    root->appendChild(text);
    root->appendChild(s.doc->createTextNode(own));
    // No flag a host sets makes its node pass for the library's own.
    text->setFlag(~(LxNode::FLAG_LOADING | LxNode::FLAG_LOADED | LxNode::FLAG_COMPLEMENTAL), true);
    ASSERT_EQ(text->getTypeID(), LxTextNode::TYPE_ID);
    ASSERT_EQ(hiding->getTypeID(), ElementNS::TYPE_ID);
    ASSERT_EQ(root->getAttributeNode(name(u"a"))->getTypeID(), AttrNS::TYPE_ID);

    s.doc->save(UnicodeString(u"unused.xml"), nullptr);
    EXPECT_EQ(s.serializer->calls, "out;decl;<r;a=hooked;b=7;c=own;<h;/h;'hooked text';'own';/r;done;");
}

TEST(Saver, FollowsTheLinksThatHostNodesGiveAndTheLibrarysOwnBetweenThem) {
    Saved s;
    const auto element = [&](const char16_t* local) {
        return s.doc->createElementNS(LxName(), LxName(), name(local));
    };
    LxPtr<LxElement> root = element(u"r");
    s.doc->appendChild(root);
    LxPtr<LxElement> hiding(new HostLinkedElement(s.doc, name(u"a"), true, false));
    hiding->appendChild(element(u"hidden"));
    root->appendChild(hiding);
    LxPtr<LxElement> last(new HostLinkedElement(s.doc, name(u"b"), false, true));
    last->appendChild(element(u"x"))->appendChild(element(u"y"));
    last->appendChild(element(u"z"));
    root->appendChild(last);
    root->appendChild(element(u"after"));  // b hides it
    s.doc->appendChild(s.doc->createProcessingInstruction(UnicodeString(u"pi")));
    s.doc->save(UnicodeString(u"unused.xml"), nullptr);
    EXPECT_EQ(s.serializer->calls, "out;decl;<r;<a;/a;<b;<x;<y;/y;/x;<z;/z;/b;/r;?pi;done;");

    // Climbing from a text that hides its parent, the walk ends there.
    LxPtr<LxElement> tail = element(u"t");
    tail->appendChild(LxPtr<LxNode>(new HostOrphanText(s.doc, UnicodeString(u"o"))));
    s.serializer->calls.clear();
    s.doc->save(UnicodeString(u"unused.xml"), tail);
    EXPECT_EQ(s.serializer->calls, "out;decl;<t;'o';done;");

    // A streamed save given no node writes nothing for it.
    s.serializer->calls.clear();
    std::ostringstream out;
    s.doc->saveDocumentElement(out);
    s.doc->saveChildElement(nullptr);
    s.doc->closeDocumentElement();
    EXPECT_EQ(s.serializer->calls, "out;decl;<r;/r;done;");
}

TEST(Saver, WritesAPullLoadInProgressWhole) {
    const char markup[] = "<r><a><b>t</b><c/></a><d>u<e/></d><f/></r>";
    LxPtr<LxDocument> eager(new LxDocument);
    eager->loadXml(UnicodeString(markup), nullptr);
    const std::string whole = utf8(eager->saveXml(nullptr));
    ASSERT_NE(whole.find(markup), std::string::npos);
    // The load stands further in at each round: nothing read, the root, its first child, the
    // first grandchild; the save pulls the rest.
    for (int pulled = 0; pulled < 4; ++pulled) {
        LxPtr<LxDocument> doc(new LxDocument);
        doc->setPullMode(true);
        LxArrayIStream in(markup, sizeof markup - 1, false);
        doc->load(in, nullptr);
        LxNode* node = doc;
        for (int i = 0; i < pulled; ++i) node = node->getFirstChild();
        ASSERT_TRUE(node->isLoading()) << pulled;
        EXPECT_EQ(utf8(doc->saveXml(nullptr)), whole) << pulled;
    }
}

TEST(Saver, AsksTheHooksOfAHostElementClonedFromTheLibrarysOwn) {
    LxPtr<LxDocument> doc(new HidingDocument);
    LxPtr<RecordingSerializer> serializer(new RecordingSerializer);
    doc->setSerializer(serializer);
    // The library's own element, made by the base factory; its clone comes from the host's, with
    // the element's flags.
    LxPtr<LxElement> own = doc->LxDocument::createElementNS(LxName(), LxName(), name(u"r"));
    own->setAttribute(name(u"a"), LxValue(UnicodeString(u"v"), UNIT_NONE));
    own->setFlag(LxNode::FLAG_COMPLEMENTAL, true);
    LxPtr<LxNode> copy = own->cloneNode(false);
    ASSERT_EQ(copy->getTypeID(), ElementNS::TYPE_ID);
    ASSERT_TRUE(copy->getFlag(LxNode::FLAG_COMPLEMENTAL));
    doc->appendChild(copy);
    doc->save(UnicodeString(u"unused.xml"), nullptr);
    EXPECT_EQ(serializer->calls, "out;decl;<r;/r;done;");
}

namespace {

// A stream buffer that counts every call that reaches it.
class CountingBuffer : public std::streambuf {
public:
    int calls = 0;

protected:
    int_type overflow(int_type c) override {
        ++calls;
        return c;
    }
    std::streamsize xsputn(const char*, std::streamsize n) override {
        ++calls;
        return n;
    }
    int sync() override {
        ++calls;
        return 0;
    }
};

std::string contentOf(const std::string& path) {
    return pavotest::TempDir::read(path);
}

}  // namespace

TEST(Saver, NoSerializerKeepsAStreamThatFailedOrThatTheSaveMade) {
    pavotest::TempDir folder;
    const UnicodeString path = UnicodeString::fromUTF8(folder.path("a.xml"));
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString(u"<r a=\"1\"/>"), nullptr);

    // A stream that has failed is refused, by a save and by a streamed save alike, and is not
    // touched again: the caller may destroy it as soon as the error reaches it.
    const std::function<void(std::ostream&)> saves[] = {
        [&](std::ostream& out) { doc->save(out, nullptr, UnicodeString()); },
        [&](std::ostream& out) { doc->saveDocumentElement(out); },
    };
    for (const auto& save : saves) {
        CountingBuffer buffer;
        std::ostream failed(&buffer);
        failed.setstate(std::ios::badbit);
        try {
            save(failed);
            ADD_FAILURE() << "a failed stream was taken";
        } catch (const LxError& error) {
            EXPECT_EQ(error.getErrorCode(), 0x1007);
        }
        failed.clear();  // anything that reaches it from here on shows in the count
        doc->save(path, nullptr);
        EXPECT_EQ(buffer.calls, 0);
    }

    // A streamed document that fails to close ends there: the caller's stream is let go.
    {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        doc->saveDocumentElement(out);
        doc->getSerializer()->startTag(LxName(), name(u"left-open"));
        EXPECT_THROW(doc->closeDocumentElement(), LxError);
        const int calls = buffer.calls;
        doc->save(path, nullptr);
        EXPECT_EQ(buffer.calls, calls);
    }

    // A host that holds the library's serializer: a failed saveXml leaves it without the string
    // stream of the call, which is gone by now.
    LxPtr<LxXmlSerializer> held = LxXmlUtil::createXmlSerializer();
    doc->setSerializer(held);
    EXPECT_THROW(doc->saveXml(doc->getDocumentElement()->getAttributeNode(name(u"a"))), LxError);
    EXPECT_NE(doc->getSerializer(), held.get());
    try {
        held->text(UnicodeString(u"x"));
        ADD_FAILURE() << "the serializer still writes to the call's stream";
    } catch (const LxError& error) {
        EXPECT_EQ(error.getErrorCode() & 0xF800, 0x1000);
    }
    held = nullptr;
}

TEST(Saver, AFailedSaveLeavesTheFileItReplacesAsItWas) {
    pavotest::TempDir folder;
    const std::string file = folder.write("doc.xml", "<old/>");
    const UnicodeString path = UnicodeString::fromUTF8(file);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);

    // Two saves that fail once the file has been opened: a child that the walk cannot name, and a
    // streamed document whose root carries such an attribute.
    LxPtr<LxDocument> bad(new LxDocument);
    bad->loadXml(UnicodeString(u"<r a=\"1\"/>"), nullptr);
    LxPtr<LxDocument> badRoot(new LxDocument);
    badRoot->loadXml(UnicodeString(u"<r/>"), nullptr);
    badRoot->getDocumentElement()->setAttribute(name(u"my key"), LxValue(1));
    bad->getDocumentElement()->appendChild(bad->createElementNS(LxName(), LxName(), name(u"my key")));
    const std::function<void()> failing[] = {
        [&] { bad->save(path, nullptr); },
        [&] { badRoot->saveDocumentElement(path); },
        [&] { bad->save(path, bad->getDocumentElement()->getAttributeNode(name(u"a"))); },
    };
    for (const auto& save : failing) {
        EXPECT_THROW(save(), LxError);
        EXPECT_EQ(contentOf(file), "<old/>");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 1);
    }

    // A save that completes replaces the file and keeps its permissions; through a link, the file
    // that the link names is replaced and the link stays.
    LxPtr<LxDocument> good(new LxDocument);
    good->loadXml(UnicodeString(u"<new/>"), nullptr);
    good->getSerializer()->setGenerator(UnicodeString());
    good->save(path, nullptr);
    EXPECT_EQ(contentOf(file), "<?xml version=\"1.0\"?><new/>");
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    const std::string link = folder.path("link.xml");
    std::filesystem::create_symlink(file, link);
    good->getDocumentElement()->setAttribute(name(u"b"), LxValue(2));
    good->save(UnicodeString::fromUTF8(link), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(contentOf(file), "<?xml version=\"1.0\"?><new b=\"2\"/>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.root()), {}), 2);
}
