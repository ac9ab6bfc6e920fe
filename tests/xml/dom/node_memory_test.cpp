// The memory of nodes: the library's own nodes held past their document and tree, released on
// other threads, and hosts' classes made with new beside them.
#include <PavoCommon/xml/LxDocument.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using domtest::name;
using pavotest::utf8;

namespace {

// Rows enough for the nodes of a few megabytes, each with an attribute and a text too long to be
// held inside a string object.
constexpr int ROWS = 20000;

UnicodeString rows() {
    std::string xml = "<table>";
    for (int i = 0; i < ROWS; ++i)
        xml += "<row n=\"" + std::to_string(i) + "\">the text of row " + std::to_string(i) +
               ", long enough to need a buffer of its own</row>";
    xml += "</table>";
    return UnicodeString::fromUTF8(xml);
}

UnicodeString rowText(int i) {
    return UnicodeString::fromUTF8("the text of row " + std::to_string(i) +
                                   ", long enough to need a buffer of its own");
}

// Names made at run time live in the name table that documents share; one document more keeps it
// while the loaded ones come and go.
class NodeMemory : public ::testing::Test {
protected:
    LxPtr<LxDocument> m_keepsNames{new LxDocument};
    LxName m_row = name(u"row");
    LxName m_n = name(u"n");
};

struct HeldRow {
    LxPtr<LxElement> element;
    LxPtr<LxNode> text;
    LxPtr<LxAttr> attribute;
};

// Loads the rows and returns those at the indexes given, after the document and its tree went.
std::vector<HeldRow> holdRows(const std::vector<int>& indexes) {
    std::vector<HeldRow> held;
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(rows(), nullptr);
    LxPtr<LxNodeList> all = doc->getDocumentElement()->getChildNodes();
    for (int i : indexes) {
        auto* element = static_cast<LxElement*>(all->item(i));
        held.push_back({element, element->getFirstChild(), element->getAttributeNode(name(u"n"))});
    }
    return held;
}

void expectRow(const HeldRow& row, int i, LxName rowName, LxName n) {
    EXPECT_EQ(row.element->getLocalName(), rowName);
    EXPECT_EQ(row.element->getParentNode(), nullptr);
    EXPECT_EQ(row.element->getFirstChild(), row.text.get());
    EXPECT_EQ(utf8(row.text->getText()), utf8(rowText(i)));
    EXPECT_EQ(row.attribute->getLocalName(), n);
    EXPECT_EQ(row.element->getAttribute(n).toString(), UnicodeString::fromUTF8(std::to_string(i)));
}

}  // namespace

TEST_F(NodeMemory, HeldNodesOutliveTheirDocumentAndTree) {
    std::vector<HeldRow> held = holdRows({0, 7000, ROWS - 1});
    // Another document now takes the memory that the first one's tree let go of.
    LxPtr<LxDocument> next(new LxDocument);
    next->loadXml(rows(), nullptr);
    for (std::size_t k = 0; k < held.size(); ++k)
        expectRow(held[k], k == 0 ? 0 : k == 1 ? 7000 : ROWS - 1, m_row, m_n);

    // Still edited within their own subtree; each part then released on its own.
    HeldRow& middle = held[1];
    middle.text->setText(UnicodeString(u"changed"));
    middle.element->setAttribute(m_n, LxValue(UnicodeString(u"seven")));
    EXPECT_EQ(middle.element->getInnerText(), UnicodeString(u"changed"));
    EXPECT_EQ(middle.attribute->getNodeValue().toString(), UnicodeString(u"seven"));
    LxPtr<LxNode> taken = middle.element->removeChild(middle.text);
    middle.text = nullptr;
    EXPECT_EQ(taken->getText(), UnicodeString(u"changed"));
    middle.element = nullptr;  // the attribute it held stays with its own holder
    EXPECT_EQ(middle.attribute->getNodeValue().toString(), UnicodeString(u"seven"));
    held.clear();
    EXPECT_EQ(taken->getText(), UnicodeString(u"changed"));
}

TEST_F(NodeMemory, NodesAreReleasedOnOtherThreads) {
    std::vector<int> indexes;
    for (int i = 0; i < ROWS; i += 5) indexes.push_back(i);
    std::vector<HeldRow> held = holdRows(indexes);
    // Four threads drop nodes that share their blocks of memory, at once.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&held, t] {
            for (std::size_t k = t; k < held.size(); k += 4) held[k] = HeldRow();
        });
    for (std::thread& thread : threads) thread.join();

    // A document loaded and destroyed on another thread, whose node this one keeps.
    HeldRow kept;
    std::thread([&kept] { kept = holdRows({123}).front(); }).join();
    expectRow(kept, 123, m_row, m_n);
    std::thread([&kept] { kept = HeldRow(); }).join();
}

namespace {

// Hosts' classes, made with their own new and freed as it made them, beside the library's nodes.
class Watched {
public:
    virtual ~Watched() = default;
    std::string* gone = nullptr;
};

// Over-aligned, as a host's class may be: freed with the alignment that new gave it.
class alignas(64) HostText : public LxTextNode {
public:
    HostText(LxDocument* doc, std::string* gone)
        : LxTextNode(doc, UnicodeString(u"host text")), m_gone(gone) {}
    ~HostText() override { *m_gone += "text;"; }

private:
    std::string* m_gone;
};

// Another base before the node: the node is not at the start of what new gave, and the node's
// operator delete frees the whole object (which compiles without a warning, -Werror as here).
class HostElement : public Watched, public ElementNS {
public:
    HostElement(LxDocument* doc, LxName localName, std::string* gone)
        : ElementNS(doc, LxName(), LxName(), localName) {
        this->gone = gone;
    }
    ~HostElement() override { *gone += "element;"; }
};

// A document whose loader builds hosts' nodes for every element and text.
class HostDocument : public LxDocument {
public:
    explicit HostDocument(std::string* gone) : m_gone(gone) {}
    LxPtr<LxElement> createElementNS(LxName, LxName, LxName localName) override {
        return LxPtr<LxElement>(new HostElement(this, localName, m_gone));
    }
    LxPtr<LxTextNode> createTextNode(const UnicodeString&) override {
        return LxPtr<LxTextNode>(new HostText(this, m_gone));
    }

private:
    std::string* m_gone;
};

}  // namespace

TEST_F(NodeMemory, HostsClassesMadeWithNewAreFreedAsTheyWereMade) {
    std::string gone;
    LxPtr<LxNode> heldText;
    {
        LxPtr<HostDocument> doc(new HostDocument(&gone));
        doc->loadXml(UnicodeString(u"<row n='1'>x<row>y</row></row>"), nullptr);
        LxElement* top = doc->getDocumentElement();
        EXPECT_EQ(top->getAttribute(m_n).toString(), UnicodeString(u"1"));
        heldText = top->getFirstChild();
        EXPECT_EQ(heldText->getText(), UnicodeString(u"host text"));
        // The library's own nodes beside them, in the same tree.
        top->appendChild(doc->LxDocument::createTextNode(UnicodeString(u"own")));
        top->appendChild(doc->LxDocument::createElementNS(LxName(), LxName(), m_row));
        EXPECT_EQ(utf8(top->getInnerText()), "host texthost textown");
    }
    EXPECT_EQ(gone, "element;element;text;");
    heldText = nullptr;
    EXPECT_EQ(gone, "element;element;text;text;");
}

// A text node's text may be held in the node's own block: every length reads back whole, through
// the factory and the loader, in copies, clones and the saved markup, and after it is replaced.
TEST_F(NodeMemory, TextsOfEveryLengthReadBackWhole) {
    for (int length : {0, 1, 27, 28, 29, 900, 1000, 70000}) {
        UnicodeString text;
        for (int i = 0; i < length; ++i) text.append(static_cast<char16_t>(u'a' + i % 26));
        LxPtr<LxDocument> doc(new LxDocument);
        doc->loadXml(UnicodeString(u"<row>") + text + UnicodeString(u"</row>"), nullptr);
        LxPtr<LxTextNode> made = doc->createTextNode(text);
        LxNode* loaded = doc->getDocumentElement()->getFirstChild();
        ASSERT_EQ(loaded != nullptr, length != 0) << length;
        for (LxNode* node : {static_cast<LxNode*>(made.get()), loaded}) {
            if (!node) continue;
            EXPECT_EQ(node->getText(), text) << length;
            EXPECT_EQ(static_cast<LxTextNode*>(node)->getLength(), length);
            EXPECT_EQ(node->getNodeValue().toString(), text) << length;
            EXPECT_EQ(node->cloneNode(false)->getText(), text) << length;
        }
        const UnicodeString markup =
            length ? UnicodeString(u"<row>") + text + UnicodeString(u"</row>") : UnicodeString(u"<row/>");
        EXPECT_EQ(doc->saveXml(doc->getDocumentElement()), markup);
        UnicodeString copy = made->getText();
        made->setText(UnicodeString(u"other"));
        EXPECT_EQ(made->getText(), UnicodeString(u"other"));
        EXPECT_EQ(copy, text) << length;
    }
}
