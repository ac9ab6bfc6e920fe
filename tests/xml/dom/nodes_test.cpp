// The node model through the public headers: child lists, their errors, attributes, namespaces,
// positions, clones, and trees too deep or too long for any recursion.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxTreeIterator.h>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

using domtest::name;

// The element gets neither prefix nor namespace, and it keeps that: unlike one from
// createElement(), it doesn't take up a default namespace declared on it or above it.
LxPtr<LxElement> element(LxDocument* doc, const char16_t* local) {
    return doc->createElementNS(LxName(), LxName(), name(local));
}

// The local names of the children, through the pulling accessors.
std::string childNames(const LxNode* parent) {
    std::string names;
    for (LxNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        names += utf8(n->getLocalName().toString());
    return names;
}

// The ring invariants of a child list: the last child's next is the first, previous links run back
// to null at the first child, every child's parent is the list's owner.
void expectWellFormed(const LxNode* parent) {
    LxNode* last = parent->getLastChildFast();
    // An empty list has no links to check, and the lines below read through first and last without
    // testing them.
    if (!last) return;
    LxNode* first = parent->getFirstChildFast();
    EXPECT_EQ(last->getNextSiblingFast(), nullptr);
    EXPECT_EQ(first->getPreviousSibling(), nullptr);
    // Both directions are counted, since a node dropped from only one chain of links would leave
    // that chain shorter than the other.
    int forward = 0;
    for (LxNode* n = first; n; n = n->getNextSiblingFast()) {
        EXPECT_EQ(n->getParentNode(), parent);
        if (n->getNextSiblingFast()) {
            EXPECT_EQ(n->getNextSiblingFast()->getPreviousSibling(), n);
        }
        ++forward;
    }
    int backward = 0;
    for (LxNode* n = last; n; n = n->getPreviousSibling()) ++backward;
    EXPECT_EQ(forward, backward);
}

// Gives 0 when the call returns normally, which no caller expects, so an edit that should be
// refused and isn't fails the comparison. Exceptions of other types pass through to the test.
unsigned short errorCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const LxError& error) {
        return error.getErrorCode();
    }
    return 0;
}

}  // namespace

TEST(Nodes, ChildListsKeepTheirRingThroughEveryEdit) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> root = element(doc, u"r");
    LxPtr<LxElement> a = element(doc, u"a"), b = element(doc, u"b"), c = element(doc, u"c"),
                     d = element(doc, u"d");
    root->appendChild(a);
    root->appendChild(b);
    root->appendChild(c);
    EXPECT_EQ(childNames(root), "abc");
    // The stored link of the last child leads back to the first, yet both the fast and the pulling
    // accessor must hide this and report null.
    EXPECT_EQ(c->getNextSiblingFast(), nullptr);
    EXPECT_EQ(c->getNextSibling(), nullptr);
    expectWellFormed(root);

    root->appendChild(a);  // already a child: moves to the end
    EXPECT_EQ(childNames(root), "bca");
    root->insertBefore(d, b);  // before the first child
    EXPECT_EQ(childNames(root), "dbca");
    // A node inserted before itself stays where it is and is returned, although taking it out
    // first would lose the reference point.
    EXPECT_EQ(root->insertBefore(b, b), b.get());
    // A null reference child means the end of the list: c leaves its place between b and a, and
    // dbca becomes dbac.
    EXPECT_EQ(root->insertBefore(c, nullptr), c.get());
    EXPECT_EQ(childNames(root), "dbac");
    expectWellFormed(root);

    LxPtr<LxNode> old = root->replaceChild(a, d);  // a moves into d's place
    EXPECT_EQ(old.get(), d.get());
    EXPECT_EQ(d->getParentNode(), nullptr);
    EXPECT_EQ(childNames(root), "abc");
    expectWellFormed(root);

    LxPtr<LxElement> other = element(doc, u"o");
    other->appendChild(b);  // taken from another parent of the same document
    EXPECT_EQ(childNames(root), "ac");
    // Replaces the only child, so d becomes first and last at once and its ring has to close on
    // itself. A link left pointing at b would show in the checks that follow.
    LxPtr<LxNode> only = other->replaceChild(d, b);
    EXPECT_EQ(other->getFirstChildFast(), d.get());
    EXPECT_EQ(d->getNextSiblingFast(), nullptr);
    EXPECT_EQ(other->getLastChildFast()->getNextSiblingFast(), nullptr);
    EXPECT_EQ(b->getRefCount(), 2);  // b's own pointer and the returned one

    // Takes the first child of two, then the only one left. After the first step the list must
    // have the same node at both ends; after the second it must be empty, not a ring around a
    // removed node.
    root->removeChild(a);
    EXPECT_EQ(childNames(root), "c");
    EXPECT_EQ(root->getFirstChildFast(), root->getLastChildFast());
    root->removeChild(c);
    EXPECT_FALSE(root->hasChildNodes());
    // Only the test's own pointer is left, so the list gave back its reference when c was removed.
    EXPECT_EQ(c->getRefCount(), 1);
}

TEST(Nodes, RefusesBadChildrenBeforeChangingAnything) {
    LxPtr<LxDocument> doc(new LxDocument), otherDoc(new LxDocument);
    LxPtr<LxElement> root = element(doc, u"r"), mid = element(doc, u"m"), leaf = element(doc, u"l");
    doc->appendChild(root);
    root->appendChild(mid);
    mid->appendChild(leaf);
    // Made by the other document, which is what sets it apart; its name and state are otherwise
    // ordinary.
    LxPtr<LxElement> foreign = element(otherDoc, u"f");
    LxPtr<LxAttr> attr = doc->createAttribute(name(u"a"));
    LxPtr<LxElement> loose = element(doc, u"x");
    root->setAttribute(name(u"r"), LxValue(1));
    // Attributes that hold children: an attribute's element is the ancestor of what it holds.
    LxAttr* rootAttr = root->getAttributeNode(name(u"r"));
    // With held below it, the attribute is part of a chain: held, rootAttr, root. Putting root
    // anywhere under rootAttr would close that chain into a loop.
    LxPtr<LxElement> held = element(doc, u"h");
    rootAttr->appendChild(held);
    leaf->setAttribute(name(u"s"), LxValue(2));
    LxAttr* leafAttr = leaf->getAttributeNode(name(u"s"));
    // This attribute has no element. Since inner is its child, setting it on inner would make
    // inner its own ancestor.
    LxPtr<LxAttr> looseAttr = doc->createAttribute(name(u"f"));
    LxPtr<LxElement> inner = element(doc, u"i");
    looseAttr->appendChild(inner);

    struct Case {
        const char* what;
        std::function<void()> call;
        unsigned short code;
    };
    // In this table 0x803 goes with a null argument, 0x806 with a node of another document, 0x809
    // with a node that can't stand in that place or isn't a child of the parent, and 0x80b with a
    // value set on an element.
    const Case cases[] = {
        {"append null", [&] { root->appendChild(nullptr); }, 0x803},
        {"append foreign", [&] { root->appendChild(foreign); }, 0x806},
        {"append ancestor", [&] { leaf->appendChild(root); }, 0x809},
        {"append self", [&] { mid->appendChild(mid); }, 0x809},
        {"append attribute", [&] { root->appendChild(attr); }, 0x809},
        {"append document", [&] { root->appendChild(doc); }, 0x809},
        {"insert ancestor", [&] { mid->insertBefore(root, leaf); }, 0x809},
        {"insert before stranger", [&] { root->insertBefore(loose, leaf); }, 0x809},
        {"insert foreign", [&] { root->insertBefore(foreign, mid); }, 0x806},
        {"replace with ancestor", [&] { mid->replaceChild(root, leaf); }, 0x809},
        {"replace null old", [&] { root->replaceChild(loose, nullptr); }, 0x803},
        {"replace stranger", [&] { root->replaceChild(loose, leaf); }, 0x809},
        {"remove null", [&] { root->removeChild(nullptr); }, 0x803},
        {"remove stranger", [&] { root->removeChild(leaf); }, 0x809},
        {"remove an attribute", [&] { root->removeChild(root->getAttributeNode(name(u"r"))); }, 0x809},
        {"insert before an attribute", [&] { root->insertBefore(loose, root->getAttributeNode(name(u"r"))); },
         0x809},
        {"replace an attribute", [&] { root->replaceChild(loose, root->getAttributeNode(name(u"r"))); },
         0x809},
        {"set value of element", [&] { root->setNodeValue(LxValue(1)); }, 0x80b},
        {"append its element under an attribute", [&] { rootAttr->appendChild(root); }, 0x809},
        {"append a childless element under its attribute", [&] { leafAttr->appendChild(leaf); }, 0x809},
        {"append the element's ancestor under an attribute", [&] { leafAttr->appendChild(mid); }, 0x809},
        {"append the element below its attribute", [&] { held->appendChild(root); }, 0x809},
        {"insert its element under an attribute", [&] { rootAttr->insertBefore(root, held); }, 0x809},
        {"replace with its element under an attribute", [&] { rootAttr->replaceChild(root, held); }, 0x809},
        {"append an attribute under an attribute", [&] { rootAttr->appendChild(looseAttr); }, 0x809},
        {"append the document under an attribute", [&] { rootAttr->appendChild(doc); }, 0x809},
        {"set an attribute that holds the element", [&] { inner->setAttributeNode(looseAttr); }, 0x809},
        {"set it through the map", [&] { inner->getAttributes()->setNamedItemNS(looseAttr); }, 0x809},
    };
    // All cases run on one tree, so its whole shape is compared after each of them. An edit that
    // fails halfway, such as one that detaches the node before it checks the target, is then
    // reported under its own name.
    for (const Case& c : cases) {
        EXPECT_EQ(errorCode(c.call), c.code) << c.what;
        EXPECT_EQ(doc->getDocumentElement(), root.get()) << c.what;
        EXPECT_EQ(childNames(root), "m") << c.what;
        EXPECT_EQ(childNames(mid), "l") << c.what;
        EXPECT_EQ(root->getParentNode(), doc.get()) << c.what;
        // The count stays at 1: root has just the attribute r, and neither attr nor looseAttr may
        // have been added by a refused call.
        EXPECT_EQ(root->getAttributes()->getLength(), 1) << c.what;
        EXPECT_EQ(childNames(rootAttr), "h") << c.what;
        EXPECT_EQ(leaf->getParentNodeFast(), mid.get()) << c.what;
        // The refused calls on inner must leave it under the attribute that holds it, with no
        // attribute of its own.
        EXPECT_EQ(inner->getParentNodeFast(), looseAttr.get()) << c.what;
        EXPECT_FALSE(inner->hasAttributes()) << c.what;
    }
    // Here the text of the error matters and not its code: it has to name the class whose value
    // can't be set. FAIL() is reached only if nothing was thrown.
    try {
        doc->setNodeValue(LxValue(1));
        FAIL();
    } catch (const LxError& error) {
        EXPECT_NE(error.getMessage().indexOf(u"LxDocument"), -1) << utf8(error.getMessage());
    }
}

TEST(Nodes, AttributeMapKeepsOrderAndChecksOwnership) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> e = element(doc, u"e"), f = element(doc, u"f");
    EXPECT_FALSE(e->hasAttributes());
    // An element without attributes still gives a map, with length 0 and no first node, so callers
    // need no null test before they use it.
    EXPECT_EQ(e->getAttributes()->getLength(), 0);
    EXPECT_EQ(e->getAttributes()->getFirstNode(), nullptr);

    e->setAttribute(name(u"a"), LxValue(1));
    e->setAttribute(name(u"b"), LxValue(2));
    e->setAttribute(name(u"c"), LxValue(3));
    // The second b changes the value of the attribute that is there and keeps its place: the order
    // stays abc, not acb.
    e->setAttribute(name(u"b"), LxValue(20));
    LxNamedNodeMap* map = e->getAttributes();
    std::string order;
    for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
        order += utf8(a->getNodeName().toString());
    EXPECT_EQ(order, "abc");
    EXPECT_EQ(e->getAttribute(name(u"b")).getIntegerValue(), 20);
    EXPECT_EQ(map->getPreviousNode(map->item(2)), map->item(1));
    EXPECT_EQ(map->item(3), nullptr);
    EXPECT_TRUE(e->getAttribute(name(u"zz")).isNull());

    // This pointer keeps the attribute alive after it is replaced below, so that it can be
    // examined while detached and set again later.
    LxPtr<LxAttr> b(e->getAttributeNode(name(u"b")));
    EXPECT_EQ(b->getOwnerElement(), e.get());
    // Three refusals with codes of their own: 0x808 for an attribute that another element owns,
    // 0x803 for null and 0x807 for a node that is not an attribute.
    EXPECT_EQ(errorCode([&] { f->setAttributeNode(b); }), 0x808);
    EXPECT_EQ(errorCode([&] { f->setAttributeNode(nullptr); }), 0x803);
    EXPECT_EQ(errorCode([&] { f->getAttributes()->setNamedItem(e); }), 0x807);
    EXPECT_EQ(e->setAttributeNode(b).get(), b.get());  // already held: nothing changes
    EXPECT_EQ(map->getLength(), 3);

    // A different node with the same name takes over index 1, between a and c. The one it
    // displaces is returned and has no owner any more.
    LxPtr<LxAttr> newB = doc->createAttribute(name(u"b"));
    newB->setValue(LxValue(7));
    LxPtr<LxAttr> replaced = e->setAttributeNode(newB);
    EXPECT_EQ(replaced.get(), b.get());
    EXPECT_EQ(b->getOwnerElement(), nullptr);
    EXPECT_EQ(map->item(1), newB.get());

    // Empties the element one by one, from the first attribute to the last. The b removed here is
    // newB, which lives on through its pointer.
    e->removeAttribute(name(u"a"));
    e->removeAttribute(name(u"b"));
    e->removeAttribute(name(u"c"));
    EXPECT_FALSE(e->hasAttributes());
    f->removeAttributeNode(newB);  // not f's: nothing happens
    e->setAttributeNode(b);        // the detached one can come back
    EXPECT_EQ(b->getOwnerElement(), e.get());

    // Attributes are told apart by namespace and local name. The second call therefore meets the
    // first one's x and changes its prefix to q, while the third, in urn:m, adds another x. With b
    // that makes three.
    e->setAttributeNS(name(u"urn:n"), name(u"p"), name(u"x"), LxValue(1));
    e->setAttributeNS(name(u"urn:n"), name(u"q"), name(u"x"), LxValue(2));
    e->setAttributeNS(name(u"urn:m"), name(u"p"), name(u"x"), LxValue(3));
    EXPECT_EQ(map->getLength(), 3);
    EXPECT_EQ(utf8(e->getAttributeNodeNS(name(u"urn:n"), name(u"x"))->getNodeName().toString()), "q:x");
    // The element has a b, but in no namespace, so a matching local name alone is not enough.
    EXPECT_TRUE(e->getAttributeNS(name(u"urn:n"), name(u"b")).isNull());
    // The vector is not cleared by the call: b stays at index 0 and the two x attributes are added
    // behind it, which gives 3.
    std::vector<LxPtr<LxAttr>> found;
    found.emplace_back(b.get());
    e->getAttributeNodeLocal(name(u"x"), &found);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].get(), b.get());

    // The text starts with digits but must stay a string and read back whole, unit included.
    e->setAttributeEx(LxName(), LxName(), name(u"t"), UnicodeString(u"12pt"));
    EXPECT_TRUE(e->getAttribute(name(u"t")).isString());
    EXPECT_EQ(e->getAttributeNode(name(u"t"))->getText(), UnicodeString(u"12pt"));
}

// The map is made on first need, over attributes that the element may have already: from then on
// the element and the map edit one ring, whichever makes the change.
TEST(Nodes, AMapMadeLateShowsAndEditsTheElementsOwnAttributes) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->loadXml(UnicodeString(u"<r a='1' b='2' c='3'/>"), nullptr);
    LxElement* r = doc->getDocumentElement();
    LxNamedNodeMap* map = r->getAttributes();
    auto names = [&] {
        std::string seen;
        for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
            seen += utf8(a->getNodeName().toString());
        return seen;
    };
    EXPECT_EQ(names(), "abc");
    // The end of the ring is compared from both sides, as the next two edits depend on it.
    EXPECT_EQ(map->getLastNode(), r->getAttributeNode(name(u"c")));
    // The map removes the last attribute and the element then adds one at the end. If each kept
    // its own idea of the end, d would be linked behind the removed c and be missing from the
    // walk.
    map->removeNamedItem(name(u"c"));
    r->setAttribute(name(u"d"), LxValue(4));
    EXPECT_EQ(names(), "abd");
    // The rest goes partly through the element and partly through the map, so both must notice
    // when the ring becomes empty.
    r->removeAttribute(name(u"a"));
    map->removeNamedItem(name(u"b"));
    map->removeNamedItem(name(u"d"));
    EXPECT_FALSE(r->hasAttributes());
    EXPECT_EQ(map->getLength(), 0);
    // The first attribute after that is added through the map, and the element has to find it,
    // which shows that an emptied ring can be started again from the map's side.
    LxPtr<LxAttr> e = doc->createAttribute(name(u"e"));
    e->setText(u"5");
    map->setNamedItem(e);
    EXPECT_EQ(r->getAttributeNode(name(u"e")), e.get());
    // The element still hands out the same map object, so a pointer to it stays useful across the
    // time without attributes.
    EXPECT_EQ(r->getAttributes(), map);
    EXPECT_EQ(utf8(doc->saveXml(r)), "<r e=\"5\"/>");
}

TEST(Nodes, MapsAndNodesMayOutliveTheirOwners) {
    // These four are declared outside the block so that they outlive the document: a map and an
    // attribute of an element that dies, an element never placed in the tree, and the top of a
    // loaded tree.
    LxPtr<LxNamedNodeMap> map;
    LxPtr<LxAttr> attr;
    LxPtr<LxElement> loose;
    LxPtr<LxElement> loaded;
    {
        LxPtr<LxDocument> doc(new LxDocument);
        LxPtr<LxElement> e = element(doc, u"e");
        e->setAttribute(name(u"a"), LxValue(1));
        map = e->getAttributes();
        attr = e->getAttributeNode(name(u"a"));
        loose = element(doc, u"loose");
        loose->setAttribute(name(u"a"), LxValue(1));
        loose->appendChild(element(doc, u"child"));
        loose->appendChild(element(doc, u"other"));
        doc->loadXml(UnicodeString(u"<r><s>t</s></r>"), nullptr);
        loaded = doc->getDocumentElement();
    }
    // The map outlived its element, so it must answer as an empty map and not reach for the
    // element or the attribute it once showed.
    EXPECT_EQ(map->getLength(), 0);
    EXPECT_EQ(map->getFirstNode(), nullptr);
    // The attribute loses its owner but keeps its value, because the pointer holds the node
    // itself.
    EXPECT_EQ(attr->getOwnerElement(), nullptr);
    EXPECT_EQ(attr->getValue().getIntegerValue(), 1);
    // Without the document a node is still read, walked and edited within its own subtree.
    EXPECT_EQ(loaded->getParentNode(), nullptr);
    EXPECT_EQ(childNames(loaded), "s");
    EXPECT_EQ(utf8(loaded->getInnerText()), "t");
    loose->setAttribute(name(u"a"), LxValue(2));
    EXPECT_EQ(loose->getAttribute(name(u"a")).getIntegerValue(), 2);
    // Moves the first child to the end with no document behind the nodes: child, other becomes
    // other, child.
    loose->appendChild(loose->getFirstChild());
    EXPECT_EQ(childNames(loose), "otherchild");
    EXPECT_NE(loose->removeChild(loose->getLastChild()), nullptr);
    loose = nullptr;  // after its document: only released, never touching the document
}

TEST(Nodes, CreatesAttributesInTheReservedNamespaces) {
    LxPtr<LxDocument> doc(new LxDocument);
    struct Case {
        const char16_t* qname;
        unsigned int typeId;
        LxName namespaceUri;
        const char* localName;
    };
    // A prefix or the name xmlns is enough to get an AttrNS, and a plain name gives an LxAttr. The
    // prefixes xml and xmlns bring their namespace with them, while a:b has none, as nothing
    // declares a.
    const Case cases[] = {
        {u"xml:lang", AttrNS::TYPE_ID, NAME_NS_XML, "lang"},
        {u"xmlns", AttrNS::TYPE_ID, NAME_NS_XMLNS, "xmlns"},
        {u"xmlns:p", AttrNS::TYPE_ID, NAME_NS_XMLNS, "p"},
        {u"id", LxAttr::TYPE_ID, LxName(), "id"},
        {u"a:b", AttrNS::TYPE_ID, LxName(), "b"},
    };
    for (const Case& c : cases) {
        LxPtr<LxAttr> attr = doc->createAttribute(name(c.qname));
        EXPECT_EQ(attr->getTypeID(), c.typeId) << utf8(c.qname);
        EXPECT_EQ(attr->getNamespaceUri(), c.namespaceUri) << utf8(c.qname);
        EXPECT_EQ(utf8(attr->getLocalName().toString()), c.localName) << utf8(c.qname);
    }
    // The same choice when the parts are given one by one: with no namespace and no prefix the
    // plain class is used, and a prefix alone already leads to AttrNS.
    EXPECT_EQ(doc->createAttributeNS(LxName(), LxName(), name(u"x"))->getTypeID(), LxAttr::TYPE_ID);
    EXPECT_EQ(doc->createAttributeNS(LxName(), name(u"p"), name(u"x"))->getTypeID(), AttrNS::TYPE_ID);
    // A document that was never loaded has its fixed node name, no owner document and no document
    // element.
    EXPECT_EQ(doc->getNodeName(), NAME_hash_document);
    EXPECT_EQ(doc->getOwnerDocument(), nullptr);
    EXPECT_EQ(doc->getDocumentElement(), nullptr);
}

TEST(Nodes, NamespaceLookupsFollowTheDeclarationsInForce) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxName u(name(u"urn:u")), v(name(u"urn:v")), d(name(u"urn:d")), p(name(u"p"));
    LxPtr<LxElement> outer = element(doc, u"outer");
    doc->appendChild(outer);
    // The default namespace declared here holds for lookups from below, while outer itself keeps
    // the empty namespace it was made with.
    outer->setAttribute(name(u"xmlns"), LxValue(d.toString()));
    outer->setAttribute(name(u"xmlns:p"), LxValue(u.toString()));
    LxPtr<LxElement> inner = doc->createElement(name(u"p:inner"));
    outer->appendChild(inner);
    LxPtr<LxTextNode> text = doc->createTextNode(UnicodeString(u"t"));
    inner->appendChild(text);

    EXPECT_EQ(inner->getNamespaceUri(), u);  // a plain Element follows its prefix's binding
    // An empty prefix asks for the default namespace, which is found one level up on outer.
    EXPECT_EQ(inner->lookupNamespaceUri(LxName()), d);
    EXPECT_EQ(text->lookupNamespaceUri(p), u);
    // The document carries no declarations itself, so its answer comes from its document element.
    EXPECT_EQ(doc->lookupNamespaceUri(p), u);
    LxPtr<LxElement> plain = doc->createElement(name(u"plain"));
    outer->appendChild(plain);
    EXPECT_EQ(plain->getNamespaceUri(), d);
    EXPECT_TRUE(plain->isDefaultNamespace(d));
    EXPECT_FALSE(inner->isDefaultNamespace(d));  // outer itself is in no namespace
    EXPECT_EQ(inner->lookupPrefix(u), p);
    // The fragment has no parent and no element below it, so there is no declaration to find,
    // although its document has one for p.
    EXPECT_EQ(doc->createDocumentFragment()->lookupNamespaceUri(p), LxName());

    inner->setAttribute(name(u"xmlns:p"), LxValue(v.toString()));  // p rebound nearer
    EXPECT_EQ(inner->getNamespaceUri(), v);
    // Seen from inner, outer's p is hidden by the nearer one. Returning p for urn:u would be wrong
    // there, since it now stands for urn:v; seen from outer it is still right.
    EXPECT_EQ(inner->lookupPrefix(u), LxName());
    EXPECT_EQ(outer->lookupPrefix(u), p);

    LxPtr<LxAttr> attr = doc->createAttribute(name(u"p:a"));
    EXPECT_EQ(attr->getNamespaceUri(), LxName());  // detached
    // Once attached, the attribute resolves its prefix through outer, with no change to the
    // attribute itself.
    outer->setAttributeNode(attr);
    EXPECT_EQ(attr->getNamespaceUri(), u);
}

TEST(Nodes, PositionsComeFromTheNearestElementBefore) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> root = element(doc, u"r"), a = element(doc, u"a");
    root->setSourceLineNumber(3);
    root->setSourceColumnNumber(4);
    LxPtr<LxTextNode> first = doc->createTextNode(UnicodeString(u"x"));
    root->appendChild(first);
    root->appendChild(a);
    // Only the line is set, so that line and column of the text after it have to come from two
    // different elements.
    a->setSourceLineNumber(12);
    LxPtr<LxTextNode> after = doc->createTextNode(UnicodeString(u"y"));
    root->appendChild(after);
    // No element stands before this text among its siblings, so both numbers are those of the
    // parent.
    EXPECT_EQ(first->getSourceLineNumber(), 3);
    EXPECT_EQ(first->getSourceColumnNumber(), 4);
    EXPECT_EQ(after->getSourceLineNumber(), 12);
    EXPECT_EQ(after->getSourceColumnNumber(), 4);  // a has no column: its parent's
    // With no parent and no sibling there is nowhere to take a position from, and the answer is
    // -1.
    EXPECT_EQ(doc->createTextNode(UnicodeString())->getSourceLineNumber(), -1);
}

TEST(Nodes, CollectionsAndIteratorsAreLive) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> e = element(doc, u"e"), f = element(doc, u"f"), g = element(doc, u"g");
    LxPtr<LxTextNode> t = doc->createTextNode(UnicodeString(u"t"));
    e->appendChild(t);
    e->appendChild(f);
    f->appendChild(g);
    LxPtr<LxNodeList> children = e->getChildNodes();
    EXPECT_EQ(children->getLength(), 2);
    EXPECT_EQ(children->item(1), f.get());
    // Positions outside the list, past the end or negative, give null and no error.
    EXPECT_EQ(children->item(2), nullptr);
    EXPECT_EQ(children->item(-1), nullptr);
    // The list taken above is used again after this edit and must count the new child.
    e->appendChild(element(doc, u"g"));
    EXPECT_EQ(children->getLength(), 3);

    // The star matches the elements below e, which are f and the two g: neither e itself nor the
    // text counts. The descendant list does include the text and so has 4.
    EXPECT_EQ(e->getElementsByTagName(name(u"*"))->getLength(), 3);
    EXPECT_EQ(e->getElementsByTagName(name(u"g"))->getLength(), 2);
    EXPECT_EQ(e->getDescendantNodes()->getLength(), 4);
    // A star as namespace also accepts elements in no namespace; a named one that none of them has
    // gives an empty list.
    EXPECT_EQ(e->getElementsByTagNameNS(name(u"*"), name(u"g"))->getLength(), 2);
    EXPECT_EQ(e->getElementsByTagNameNS(name(u"urn:x"), name(u"g"))->getLength(), 0);
    LxPtr<LxNodeList> all = e->getDescendantNodes();
    EXPECT_EQ(all->getLastNode(), e->getLastChild());
    // Document order runs t, f, g, g, so the node before f is the text beside it.
    EXPECT_EQ(all->getPreviousNode(f), t.get());

    LxNodeIterator it(children.get());
    EXPECT_EQ(it.nextNode(), t.get());
    EXPECT_EQ(it.nextNode(), f.get());
    // This call returns the third and last child. The next one runs past the end, and
    // previousNode() from there gives the last child again, so nothing is skipped on the way back.
    it.nextNode();
    EXPECT_EQ(it.nextNode(), nullptr);
    EXPECT_EQ(it.previousNode(), e->getLastChild());
    EXPECT_EQ(it.previousNode(), f.get());
    EXPECT_EQ(it.previousNode(), t.get());
    EXPECT_FALSE(it.hasPreviousNode());
    EXPECT_TRUE(it.hasNextNode());
    // Steps before the first node. Unlike the end, from which one can go back, this leaves the
    // iterator with no next node either.
    EXPECT_EQ(it.previousNode(), nullptr);
    EXPECT_FALSE(it.hasNextNode());

    // An iterator over nothing answers every question with false or null.
    LxNodeIterator none(nullptr, nullptr);
    EXPECT_FALSE(none.hasNextNode());
    EXPECT_FALSE(none.hasPreviousNode());
    EXPECT_EQ(none.nextNode(), nullptr);
    EXPECT_EQ(none.previousNode(), nullptr);
}

TEST(Nodes, TreeIteratorVisitsInEachOrderBothWays) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> e = element(doc, u"e"), f = element(doc, u"f");
    LxPtr<LxTextNode> t = doc->createTextNode(UnicodeString(u"t"));
    e->appendChild(t);
    e->appendChild(f);
    // Writes a walk as text: the name of each node, with an opening bracket when an element is
    // entered and a closing one when it is left. The text node is visited once and gets no
    // bracket.
    auto walk = [&](LxTreeIterator::TraversalOrder order, bool backwards) {
        LxTreeIterator it(e, nullptr, backwards, order);
        std::string visits;
        while (const LxNode* n = backwards ? it.previousNode() : it.nextNode()) {
            visits += n == t.get() ? "t" : utf8(n->getLocalName().toString());
            if (n->isElementNode()) visits += it.atPostVisit() ? ")" : "(";
        }
        return visits;
    };
    // The element f has no children, yet it is visited twice in a row, on entry and on exit. The
    // other two orders keep one of the two visits for each element, and the text appears in all of
    // them.
    EXPECT_EQ(walk(LxTreeIterator::PRE_AND_POST_ORDER, false), "e(tf(f)e)");
    EXPECT_EQ(walk(LxTreeIterator::PRE_ORDER, false), "e(tf(");
    EXPECT_EQ(walk(LxTreeIterator::POST_ORDER, false), "tf)e)");
    // Backwards, each order gives exactly the forward visits in reverse: e( t f( f) e) becomes e)
    // f) f( t e(.
    EXPECT_EQ(walk(LxTreeIterator::PRE_AND_POST_ORDER, true), "e)f)f(te(");
    EXPECT_EQ(walk(LxTreeIterator::PRE_ORDER, true), "f(te(");
    EXPECT_EQ(walk(LxTreeIterator::POST_ORDER, true), "e)f)t");
}

TEST(Nodes, ClonesCopyAttributesFlagsAndSubtrees) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> e = doc->createElement(name(u"p:e"));
    e->setAttribute(name(u"xmlns:p"), LxValue(UnicodeString(u"urn:p")));
    e->setAttribute(name(u"a"), LxValue(5));
    e->setFlag(LxNode::FLAG_COMPLEMENTAL, true);
    e->setSourceLineNumber(9);
    LxPtr<LxDocumentFragment> fragment = doc->createDocumentFragment();
    // The fragment stays a node of its own in the child list, so it can be filled after it was
    // appended, and the deep copy below has it as its first child.
    e->appendChild(fragment);
    fragment->appendChild(doc->createTextNode(UnicodeString(u"in")));
    e->appendChild(doc->createProcessingInstruction(UnicodeString(u"pi x")));

    // A shallow clone takes the attributes and the flag, but not the children or the source line,
    // which goes back to -1.
    LxPtr<LxNode> shallow = e->cloneNode(false);
    EXPECT_FALSE(shallow->hasChildNodes());
    EXPECT_EQ(static_cast<LxElement*>(shallow.get())->getAttribute(name(u"a")).getIntegerValue(), 5);
    EXPECT_TRUE(shallow->getFlag(LxNode::FLAG_COMPLEMENTAL));
    EXPECT_EQ(shallow->getSourceLineNumber(), -1);
    // The clone is of the class that works with namespaces, and it gives urn:p without having a
    // parent.
    EXPECT_EQ(shallow->getTypeID(), ElementNS::TYPE_ID);
    EXPECT_EQ(utf8(shallow->getNamespaceUri().toString()), "urn:p");

    LxPtr<LxNode> deep = e->cloneNode(true);
    ASSERT_EQ(deep->getChildNodeCount(), 2);
    EXPECT_EQ(deep->getFirstChild()->getNodeType(), DOCUMENT_FRAGMENT_NODE);
    // The text is gathered through the fragment and includes the processing instruction: "in"
    // followed by "pi x".
    EXPECT_EQ(deep->getInnerText(), UnicodeString(u"inpi x"));
    EXPECT_EQ(deep->getLastChild()->getNodeType(), PROCESSING_INSTRUCTION_NODE);
    EXPECT_EQ(deep->getParentNode(), nullptr);

    LxPtr<LxTextNode> text = doc->createTextNode(UnicodeString(u"a"));
    LxPtr<LxNode> copy = text->cloneNode(true);
    // Changing the original after the copy was made shows that the two don't share a text that can
    // be altered through one of them.
    text->setText(UnicodeString(u"b"));
    EXPECT_EQ(copy->getText(), UnicodeString(u"a"));
    // A text node holds only text, so the number 12 comes back as the string "12".
    text->setNodeValue(LxValue(12));
    EXPECT_TRUE(text->getNodeValue().isString());
    EXPECT_EQ(text->getText(), UnicodeString(u"12"));
}

TEST(Nodes, TreeQueries) {
    LxPtr<LxDocument> doc(new LxDocument);
    LxPtr<LxElement> r = element(doc, u"r"), a = element(doc, u"a"), b = element(doc, u"b"),
                     c = element(doc, u"c");
    doc->appendChild(r);
    r->appendChild(a);
    r->appendChild(b);
    a->appendChild(c);
    EXPECT_TRUE(c->isDescendantOf(r));
    EXPECT_FALSE(r->isDescendantOf(c));
    // The tree in document order is r, a, c, b. Following and preceding leave out descendants and
    // ancestors: c starts after a but lies inside it, so it doesn't follow a, and a doesn't
    // precede it.
    EXPECT_TRUE(b->isFollowingOf(c));
    EXPECT_FALSE(c->isFollowingOf(a));
    EXPECT_TRUE(c->isPrecedingOf(b));
    EXPECT_FALSE(a->isPrecedingOf(c));
    // Depth is counted from the document element, which has 0, so c below a has 2.
    EXPECT_EQ(r->getNodeDepth(), 0);
    EXPECT_EQ(c->getNodeDepth(), 2);
    EXPECT_EQ(b->countPrecedingSiblings(), 1);
    EXPECT_EQ(a->countFollowingSiblings(), 1);
    EXPECT_EQ(c->getCommonAncestorOrSelf(b), r.get());
    // When one node is an ancestor of the other, the two methods differ: the first may answer with
    // a itself, the second has to go above it, to r.
    EXPECT_EQ(c->getCommonAncestorOrSelf(a), a.get());
    EXPECT_EQ(c->getCommonAncestor(a), r.get());
    EXPECT_EQ(c->getAncestorByName(name(u"r")), r.get());
    EXPECT_EQ(r->getChildNodeByName(name(u"b")), b.get());
    // The search upwards goes past the document element and ends at the document.
    EXPECT_EQ(c->getAncestorByTypeID(LxDocument::TYPE_ID), doc.get());
    EXPECT_EQ(r->getChildNodeByTypeID(LxTextNode::TYPE_ID), nullptr);
}

namespace {

// A host element that records, when it dies, whether it still had its children, and its name,
// which was added to the name table at run time.
class WatchedElement : public ElementNS {
public:
    // The counters belong to the test and are only pointed to, so they must be declared before the
    // document and outlive every node.
    WatchedElement(LxDocument* doc, int* sawChildren, std::string* names)
        : ElementNS(doc, LxName(), LxName(), name(u"watched-element")), m_saw(sawChildren), m_names(names) {}
    // A host's destructor runs before those of its base classes. It therefore sees the children
    // only if the tree is not taken apart before the node itself is destroyed.
    ~WatchedElement() override {
        if (hasChildNodesFast()) ++*m_saw;
        *m_names += utf8(getLocalName().toString()) + ";";
    }

private:
    int* m_saw;
    std::string* m_names;
};

}  // namespace

TEST(Nodes, ANodeLeftLoadingOutlivesItsDocument) {
    // Declared before the block, as the document in pull mode still reads from this stream after
    // load() has returned.
    std::istringstream in("<a><b/><c/></a>");
    LxPtr<LxElement> failed, replaced, pulled;
    {
        LxPtr<LxDocument> doc(new LxDocument);
        // Built-in names only: their text outlives the name table that the document held.
        EXPECT_THROW(doc->loadXml(UnicodeString(u"<q><em>"), nullptr), LxError);
        // Holds the top of the first failed load, which the second load then takes out of the
        // document.
        replaced = doc->getDocumentElement();
        // A second load that ends early: the first one's chain is detached and done by then.
        EXPECT_THROW(doc->loadXml(UnicodeString(u"<r><s>"), nullptr), LxError);
        failed = doc->getDocumentElement();
        EXPECT_TRUE(failed->isLoading());  // while the document lives, an ended load keeps its flags
        LxPtr<LxDocument> other(new LxDocument);
        // In pull mode nothing below the document element is asked for before the document goes,
        // so b and c are never read.
        other->setPullMode(true);
        other->load(in, nullptr);
        pulled = other->getDocumentElement();
    }
    // With the documents gone, none of the three may still count as loading; otherwise the pulling
    // accessors used below would turn to a document that no longer exists.
    EXPECT_FALSE(replaced->isLoading());
    EXPECT_EQ(childNames(replaced), "em");
    EXPECT_FALSE(failed->isLoading());
    EXPECT_EQ(childNames(failed), "s");
    // The s was never closed in the source. It ends without children and without waiting for more.
    EXPECT_EQ(failed->getLastChild()->getFirstChild(), nullptr);
    EXPECT_FALSE(pulled->isLoading());
    // The source has b and c, but they can't be loaded any more, so the element is simply empty
    // from both ends.
    EXPECT_EQ(pulled->getFirstChild(), nullptr);
    EXPECT_EQ(pulled->getLastChild(), nullptr);
}

TEST(Nodes, AChildHeldPastItsTreeStandsAlone) {
    LxPtr<LxNode> middle;
    {
        LxPtr<LxDocument> doc(new LxDocument);
        doc->loadXml(UnicodeString(u"<r><a/><block><table/></block><d/></r>"), nullptr);
        // Only the middle child is held. Its siblings a and d go with the tree, so its links in
        // both directions have to be cut as well as the one to its parent.
        middle = doc->getDocumentElement()->getFirstChild()->getNextSibling();
    }
    EXPECT_EQ(middle->getParentNode(), nullptr);
    EXPECT_EQ(middle->getPreviousSibling(), nullptr);
    EXPECT_EQ(middle->getNextSibling(), nullptr);
    EXPECT_EQ(childNames(middle), "table");  // a built-in name, which outlives the name table
}

TEST(Nodes, HostDestructorsStillSeeTheirChildren) {
    int sawChildren = 0;
    std::string names;
    {
        LxPtr<LxDocument> doc(new LxDocument);
        LxPtr<LxNode> top(new WatchedElement(doc, &sawChildren, &names));
        LxNode* n = top;
        // Builds a chain of four watched elements, top and three below it. Each new one is owned
        // by the child list it is appended to.
        for (int i = 0; i < 3; ++i) n = n->appendChild(new WatchedElement(doc, &sawChildren, &names));
        // The deepest watched element gets a child too, so that all four have one and the expected
        // count is 4.
        n->appendChild(element(doc, u"leaf"));
        doc->appendChild(top);
    }
    EXPECT_EQ(sawChildren, 4);
    EXPECT_EQ(names, "watched-element;watched-element;watched-element;watched-element;");
}

TEST(Nodes, MillionDeepAndMillionLongTreesNeedNoRecursion) {
    // Shaped as a loaded document is: elements that store their namespace, one declaration on top.
    constexpr int COUNT = 1000000;
    LxPtr<LxDocument> doc(new LxDocument);
    LxName p(name(u"p")), u(name(u"urn:deep")), d(name(u"d"));
    LxPtr<LxElement> top = doc->createElementNS(u, p, name(u"top"));
    top->setAttribute(name(u"xmlns:p"), LxValue(u.toString()));
    top->setSourceLineNumber(1);
    doc->appendChild(top);
    LxNode* deepest = top;
    // Every element becomes the child of the one before, which makes a tree a million levels deep.
    // A method that called itself once per level could use up the stack here.
    for (int i = 0; i < COUNT; ++i) deepest = deepest->appendChild(doc->createElementNS(u, p, d));
    LxPtr<LxTextNode> text = doc->createTextNode(UnicodeString(u"bottom"));
    deepest->appendChild(text);

    // The only declaration is on top, so these lookups climb through all the levels to reach it.
    EXPECT_EQ(text->lookupNamespaceUri(p), u);
    EXPECT_EQ(text->lookupPrefix(u), p);
    // The namespace is bound to p and not declared as the default, so this must be false even
    // after a full climb.
    EXPECT_FALSE(deepest->isDefaultNamespace(u));
    EXPECT_EQ(text->getSourceLineNumber(), 1);
    // The top element has depth 0 and the elements below it 1 to 1000000, which puts the text at
    // 1000001.
    EXPECT_EQ(text->getNodeDepth(), COUNT + 1);
    EXPECT_EQ(top->getInnerText(), UnicodeString(u"bottom"));
    // The top element is itself an ancestor of the text, so the common ancestor lies above it and
    // is the document.
    EXPECT_EQ(text->getCommonAncestor(top), doc.get());

    LxPtr<LxNode> copy = top->cloneNode(true);
    // Cloning and walking both cover the full depth. The top has another name, so exactly COUNT
    // elements match.
    EXPECT_EQ(copy->getElementsByTagName(d)->getLength(), COUNT);

    LxPtr<LxElement> wide = element(doc, u"wide");
    for (int i = 0; i < COUNT; ++i) wide->appendChild(doc->createTextNode(UnicodeString(u"x")));
    LxPtr<LxTextNode> last = doc->createTextNode(UnicodeString(u"y"));
    wide->appendChild(last);
    // The search goes back over a million texts and then to the parent, which has no line yet;
    // once it has one, the same search finds 5.
    EXPECT_EQ(last->getSourceLineNumber(), -1);
    wide->setSourceLineNumber(5);
    EXPECT_EQ(last->getSourceLineNumber(), 5);
    EXPECT_EQ(wide->getChildNodeCount(), COUNT + 1);
    LxPtr<LxNode> wideCopy = wide->cloneNode(true);
    EXPECT_EQ(wideCopy->getChildNodeCount(), COUNT + 1);

    // The returned number covers the whole subtree and not just the one direct child: a million
    // elements and the text at the bottom.
    EXPECT_EQ(static_cast<LxElement*>(copy.get())->deleteAllChildNodes(), COUNT + 1);
    EXPECT_FALSE(copy->hasChildNodes());
    // The document, the wide list and its copy go with their pointers.
}
