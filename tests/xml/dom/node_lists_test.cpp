// The live node lists: indexed loops over every kind of list cost one walk, and every edit of the
// tree shows in a list that has been walked before it.
#include <PavoCommon/xml/LxDocument.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using domtest::name;
using pavotest::utf8;

namespace {

// Large enough that a list walking from its first node at every call would take minutes.
constexpr int COUNT = 200000;

// The nodes of a list through getFirstNode and getNextNode, which keep nothing between calls.
std::vector<LxNode*> walked(const LxNodeIterable* list) {
    std::vector<LxNode*> nodes;
    for (LxNode* n = list->getFirstNode(); n; n = list->getNextNode(n)) nodes.push_back(n);
    return nodes;
}

// Asks for the length again before each step, so getLength() and item() take turns on the same
// list. The position just past the end must give null.
template <class List>
std::vector<LxNode*> indexed(const List* list) {
    std::vector<LxNode*> nodes;
    for (int i = 0; i < list->getLength(); ++i) nodes.push_back(list->item(i));
    EXPECT_EQ(list->item(list->getLength()), nullptr);
    return nodes;
}

// Fills the vector from the highest index down. The result is still in list order, so it compares
// directly with walked(); only the order of the item() calls differs.
template <class List>
std::vector<LxNode*> indexedBackwards(const List* list) {
    std::vector<LxNode*> nodes(static_cast<size_t>(list->getLength()));
    for (int i = list->getLength() - 1; i >= 0; --i) nodes[static_cast<size_t>(i)] = list->item(i);
    return nodes;
}

// Each turn adds one p:d that holds a d and a text. The inner d has no prefix and no default
// namespace is declared, so it shares the local name of its parent but not its namespace.
std::string manyElements() {
    std::string xml = "<r xmlns:p='urn:p'>";
    for (int i = 0; i < COUNT / 2; ++i) xml += "<p:d><d/>t</p:d>";
    return xml + "</r>";
}

}  // namespace

TEST(NodeLists, IndexedLoopsOverEveryListWalkOnce) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString::fromUTF8(manyElements()), nullptr);
    LxElement* root = doc->getDocumentElement();
    // The 100000 p:d elements give two matches each by local name (200000), one by namespace,
    // three descendants (300000) and one child of r.
    struct Case {
        const char* list;
        LxPtr<LxNodeList> nodes;
        size_t expected;
    } cases[] = {
        {"by name", root->getElementsByTagName(name(u"d")), COUNT},
        {"by namespace", root->getElementsByTagNameNS(name(u"urn:p"), name(u"d")), COUNT / 2},
        {"descendants", root->getDescendantNodes(), COUNT / 2 * 3},
        {"children", root->getChildNodes(), COUNT / 2},
    };
    for (const Case& c : cases) {
        // The size is checked against the known count first, since two lists that were both empty
        // or cut short would still compare equal.
        std::vector<LxNode*> expected = walked(c.nodes.get());
        EXPECT_EQ(expected.size(), c.expected) << c.list;
        EXPECT_EQ(indexed(c.nodes.get()), expected) << c.list;
        EXPECT_EQ(indexedBackwards(c.nodes.get()), expected) << c.list;
    }
}

TEST(NodeLists, AnIndexedLoopPullsADocumentAsFarAsItGoes) {
    std::stringstream in(manyElements());
    LxPtr<LxDocument> doc(new LxDocument);
    // Pull mode is set before load(), so that load() returns with most of the document still
    // unread.
    doc->setPullMode(true);
    doc->load(in, nullptr);
    LxPtr<LxNodeList> list = doc->getElementsByTagName(name(u"d"));
    int count = 0;
    // The loop ends on a null item and leaves getLength() for afterwards, because a full count
    // needs the whole document. Even positions are p:d elements under r; odd ones are the d
    // inside, whose parent has the local name d.
    for (LxNode* n; (n = list->item(count)) != nullptr; ++count) {
        // Each element is loaded by the time the loop reaches it, and not before.
        EXPECT_EQ(n->getParentNodeFast()->getLocalName(), name(count % 2 == 0 ? u"r" : u"d"));
        // Eleven of the 200000 items have been asked for here, so the parser must still have input
        // left.
        if (count == 10) {
            EXPECT_TRUE(doc->isLoading());
        }
    }
    EXPECT_EQ(count, COUNT);
    EXPECT_EQ(list->getLength(), COUNT);
    EXPECT_FALSE(doc->isLoading());
}

TEST(NodeLists, EveryEditShowsInAListWalkedBeforeIt) {
    using Edit = std::function<void(LxDocument*, LxElement * root)>;
    // Looks the child up when the edit runs, not when the table is built, because each case gets a
    // tree of its own.
    auto child = [](LxElement* root, int i) { return root->getChildNodes()->item(i); };
    struct Case {
        const char* edit;
        Edit apply;
    } cases[] = {
        {"append deep",
         [](LxDocument* doc, LxElement* root) {
             // The new element goes one level below the children of root: the child list stays as
             // it was while the three descendant lists grow.
             root->getLastChild()->appendChild(doc->createElement(name(u"p:g")));
         }},
        {"insert first",
         [](LxDocument* doc, LxElement* root) {
             // Every child moves up one index, so a position remembered from the earlier walk now
             // names another node.
             root->insertBefore(doc->createElement(name(u"g")), root->getFirstChild());
         }},
        {"remove", [&](LxDocument*, LxElement* root) { root->removeChild(child(root, 1)); }},
        {"replace",
         [&](LxDocument* doc, LxElement* root) {
             // The child count stays at four, so a remembered length would still be right while
             // the node at index 0 is not.
             root->replaceChild(doc->createTextNode(UnicodeString(u"x")), child(root, 0));
         }},
        {"move up",
         [](LxDocument*, LxElement* root) { root->appendChild(root->getLastChild()->getFirstChild()); }},
        {"clear a subtree",
         [](LxDocument*, LxElement* root) { root->getLastChild()->removeAllChildNodes(); }},
        {"clear the root", [](LxDocument*, LxElement* root) { root->removeAllChildNodes(); }},
        {"change a prefix", [&](LxDocument*, LxElement* root) { child(root, 0)->setPrefix(name(u"q")); }},
        {"redeclare",
         [](LxDocument*, LxElement* root) {
             // No node moves here. The p:g elements take their namespace from the declaration in
             // force, so the urn:p list changes through an attribute alone.
             root->setAttribute(name(u"xmlns:p"), LxValue(UnicodeString(u"urn:other")));
         }},
        {"undeclare", [](LxDocument*, LxElement* root) { root->removeAttribute(name(u"xmlns:p")); }},
        {"add an attribute",
         [](LxDocument*, LxElement* root) {
             root->setAttribute(name(u"added"), LxValue(UnicodeString(u"v")));
         }},
        {"replace an attribute node",
         [](LxDocument* doc, LxElement* root) { root->setAttributeNode(doc->createAttribute(name(u"b"))); }},
    };
    for (const Case& c : cases) {
        // r declares p and holds p:g, g, text, p:g[p:g, g]; the lists below are each walked,
        // forwards and at random, before the edit.
        LxPtr<LxDocument> doc(new LxDocument);
        LxPtr<LxElement> root = doc->createElement(name(u"r"));
        doc->appendChild(root);
        root->setAttribute(name(u"xmlns:p"), LxValue(UnicodeString(u"urn:p")));
        root->setAttribute(name(u"b"), LxValue(UnicodeString(u"b")));
        root->appendChild(doc->createElement(name(u"p:g")));
        root->appendChild(doc->createElement(name(u"g")));
        root->appendChild(doc->createTextNode(UnicodeString(u"t")));
        LxNode* last = root->appendChild(doc->createElement(name(u"p:g")));
        last->appendChild(doc->createElement(name(u"p:g")));
        last->appendChild(doc->createElement(name(u"g")));

        std::vector<LxPtr<LxNodeList>> lists = {root->getChildNodes(), root->getElementsByTagName(name(u"g")),
                                                root->getElementsByTagNameNS(name(u"urn:p"), name(u"g")),
                                                root->getDescendantNodes()};
        // The lists start with 4, 5, 3 and 6 nodes. Asking for the length, then index 3, then
        // index 1 moves forwards and back; for the namespace list index 3 is already past the end.
        for (const auto& list : lists) {
            list->getLength();
            list->item(3);
            list->item(1);
        }
        LxNamedNodeMap* attributes = root->getAttributes();
        attributes->getLength();
        attributes->item(1);

        c.apply(doc, root);
        // walked() reads the tree as it is after the edit and serves as the reference; indexed()
        // goes through the same list objects that were used before it.
        for (const auto& list : lists) EXPECT_EQ(indexed(list.get()), walked(list.get())) << c.edit;
        EXPECT_EQ(indexed(attributes), walked(attributes)) << c.edit;
    }
}
