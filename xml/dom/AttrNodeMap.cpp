// AttrNodeMap: the ring of an element's attributes, and the map that shows it.
#include "foundation/ErrorRaise.h"
#include "xml/dom/NodeSupport.h"
#include "xml/dom/TreeEdits.h"

#include <PavoCommon/xml/LxElement.h>

namespace VexoCommon {

// The element owns the attributes; the map only looks at them.
AttrNodeMap::~AttrNodeMap() = default;

// The ring is circular and known by its last attribute, whose m_next is the first; a lone
// attribute points to itself. A map whose element is gone has no owner and reads as empty.
LxNode* AttrNodeMap::ringLast() const {
    return m_owner ? m_owner->lastAttribute() : nullptr;
}

LxNode* AttrNodeMap::firstIn(LxNode* last) {
    return last ? last->m_next : nullptr;
}

LxNode* AttrNodeMap::nextIn(LxNode* last, LxNode* n) {
    // The ring has no null end, so a walk must stop at last or it would go round forever.
    return n == nullptr || n == last ? nullptr : n->m_next;
}

void AttrNodeMap::clear(LxElement* owner) {
    LxNode* last = owner->lastAttribute();
    // The owner lets go of the ring before the first release, so a destructor that looks at the
    // element finds no attributes instead of a ring half taken apart.
    owner->setLastAttribute(nullptr);
    if (!last) return;
    TreeEdits::noteChange();
    LxNode* n = last->m_next;
    while (true) {
        // Read before the release, which may destroy n.
        LxNode* next = n->m_next;
        n->m_next = nullptr;
        n->m_parent = nullptr;
        bool wasLast = n == last;
        n->release();
        if (wasLast) break;
        n = next;
    }
}

bool AttrNodeMap::isEmpty() const {
    return ringLast() == nullptr;
}

// Adds at the end without searching for the name and without the checks of setItem. The attribute
// must not be in a ring yet, as its m_next and m_parent are overwritten.
void AttrNodeMap::append(LxElement* owner, LxNode* attr) {
    TreeEdits::noteChange();
    // This reference belongs to the ring: clear() releases it, and a replacement or removal passes
    // it on through adoptNode.
    attr->addRef();
    attr->m_parent = owner;
    if (LxNode* last = owner->lastAttribute()) {
        // With A, B in the ring and B last, adding C links C to A and B to C; C then becomes the
        // last.
        attr->m_next = last->m_next;
        last->m_next = attr;
    } else {
        attr->m_next = attr;
    }
    owner->setLastAttribute(attr);
}

LxNode* AttrNodeMap::getFirstNode() const {
    return firstIn(ringLast());
}

LxNode* AttrNodeMap::getLastNode() const {
    return ringLast();
}

LxNode* AttrNodeMap::getNextNode(LxNode* n) const {
    return nextIn(ringLast(), n);
}

// The links run forward only, so this walks from the first attribute. The first one, and a node
// that is not in the ring, give null.
LxNode* AttrNodeMap::getPreviousNode(LxNode* n) const {
    LxNode* last = ringLast();
    if (!last || !n) return nullptr;
    LxNode* first = last->m_next;
    if (n == first) return nullptr;
    for (LxNode* a = first; a != last; a = a->m_next)
        if (a->m_next == n) return a;
    return nullptr;
}

int AttrNodeMap::getLength() const {
    return countNodes(m_memo);
}

LxNode* AttrNodeMap::item(int index) const {
    return nodeAt(index, m_memo);
}

template <class Match>
LxNode* AttrNodeMap::find(LxNode* last, Match match) {
    for (LxNode* a = firstIn(last); a; a = nextIn(last, a))
        if (match(a)) return a;
    return nullptr;
}

LxNode* AttrNodeMap::findNamed(LxNode* last, LxName name) {
    return find(last, [&](const LxNode* a) { return a->getNodeName() == name; });
}

LxNode* AttrNodeMap::findNamedNS(LxNode* last, LxName namespaceUri, LxName localName) {
    return find(last, [&](const LxNode* a) {
        // The local name is compared first because getNamespaceUri may have to look the namespace
        // up from a prefix.
        return a->getLocalName() == localName && a->getNamespaceUri() == namespaceUri;
    });
}

LxNode* AttrNodeMap::getNamedItem(LxName name) const {
    return findNamed(ringLast(), name);
}

LxNode* AttrNodeMap::getNamedItemNS(LxName namespaceUri, LxName localName) const {
    return findNamedNS(ringLast(), namespaceUri, localName);
}

void AttrNodeMap::getNamedItemLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const {
    collectLocal(ringLast(), localName, out);
}

void AttrNodeMap::collectLocal(LxNode* last, LxName localName, std::vector<LxPtr<LxAttr>>* out) {
    if (!out) return;
    // Matches are added to what out already holds. Nodes that are not an LxAttr are passed over.
    for (LxNode* a = firstIn(last); a; a = nextIn(last, a))
        if (a->getLocalName() == localName && a->isA(LxAttr::TYPE_ID))
            out->emplace_back(static_cast<LxAttr*>(a));
}

// Returns null when arg was added, the old node when arg took its place, and arg itself when it
// was already on this element. Every check comes before the first change, so an error leaves the
// ring as it was.
LxPtr<LxNode> AttrNodeMap::setItem(LxElement* owner, LxNode* arg, bool byNamespace, int source) {
    auto where = static_cast<LxErrorSource>(source);
    if (!arg) throwLibError(LIB_NULL_ARGUMENT, where);
    if (!owner || arg->ownerDocument() != owner->ownerDocument()) throwLibError(LIB_WRONG_DOCUMENT, where);
    if (arg->getNodeType() != ATTRIBUTE_NODE) throwLibError(LIB_NOT_AN_ATTR, where);
    if (arg->m_parent == owner) return LxPtr<LxNode>(arg);
    if (arg->m_parent) throwLibError(LIB_ATTR_IN_USE, where);
    // An attribute that holds the element among its own descendants would close a cycle.
    if (arg->m_lastChild && isOnParentChain(owner, arg)) throwLibError(LIB_NOT_A_CHILD, where);

    TreeEdits::noteChange();
    arg->addRef();
    arg->m_parent = owner;
    LxNode* last = owner->lastAttribute();
    if (!last) {
        arg->m_next = arg;
        owner->setLastAttribute(arg);
        return nullptr;
    }
    // Read only after arg has its parent, since an attribute with a prefix but no namespace looks
    // the namespace up.
    LxName name = byNamespace ? LxName() : arg->getNodeName();
    LxName localName = byNamespace ? arg->getLocalName() : LxName();
    LxName namespaceUri = byNamespace ? arg->getNamespaceUri() : LxName();
    // Starting before at the last attribute gives the first one its predecessor too, so unlinking
    // needs no special case for the head.
    LxNode* before = last;
    LxNode* n = before->m_next;
    while (true) {
        bool match = byNamespace ? n->getLocalName() == localName && n->getNamespaceUri() == namespaceUri
                                 : n->getNodeName() == name;
        if (match) {
            LxNode* after = n->m_next;
            // A lone node is its own successor; copying that link would leave arg pointing at the
            // node just replaced.
            if (after == n) {
                arg->m_next = arg;
            } else {
                // The new attribute keeps the old one's position: replacing B by X in A, B, C
                // gives A, X, C.
                arg->m_next = after;
                before->m_next = arg;
            }
            if (last == n) owner->setLastAttribute(arg);
            // Without a parent or link the old node can be put on another element; setItem refuses
            // one that still has a parent.
            n->m_next = nullptr;
            n->m_parent = nullptr;
            return adoptNode(n);
        }
        if (n == last) break;
        before = n;
        n = n->m_next;
    }
    arg->m_next = last->m_next;
    last->m_next = arg;
    owner->setLastAttribute(arg);
    return nullptr;
}

LxPtr<LxNode> AttrNodeMap::setNamedItem(LxNode* arg) {
    return setItem(m_owner, arg, false, SOURCE_SET_NAMED_ITEM);
}

LxPtr<LxNode> AttrNodeMap::setNamedItemNS(LxNode* arg) {
    return setItem(m_owner, arg, true, SOURCE_SET_NAMED_ITEM_NS);
}

// Unlinks the first match and returns it with the ring's reference. No owner, an empty ring or no
// match gives null, and no change is noted.
template <class Match>
LxPtr<LxNode> AttrNodeMap::removeMatching(LxElement* owner, Match match) {
    LxNode* last = owner ? owner->lastAttribute() : nullptr;
    if (!last) return nullptr;
    LxNode* before = last;
    LxNode* n = before->m_next;
    while (true) {
        if (match(n)) {
            TreeEdits::noteChange();
            if (n->m_next == n) {
                owner->setLastAttribute(nullptr);
            } else {
                before->m_next = n->m_next;
                // When the last attribute goes, its predecessor becomes the last; before->m_next
                // already leads to the first.
                if (last == n) owner->setLastAttribute(before);
            }
            n->m_next = nullptr;
            n->m_parent = nullptr;
            return adoptNode(n);
        }
        if (n == last) return nullptr;
        before = n;
        n = n->m_next;
    }
}

LxPtr<LxNode> AttrNodeMap::removeNamed(LxElement* owner, LxName name) {
    return removeMatching(owner, [&](const LxNode* a) { return a->getNodeName() == name; });
}

LxPtr<LxNode> AttrNodeMap::removeNamedNS(LxElement* owner, LxName namespaceUri, LxName localName) {
    return removeMatching(owner, [&](const LxNode* a) {
        return a->getLocalName() == localName && a->getNamespaceUri() == namespaceUri;
    });
}

// Compares by address, so an attribute of the same name on another element is not removed and the
// result is null.
LxPtr<LxNode> AttrNodeMap::removeFrom(LxElement* owner, LxNode* attr) {
    return removeMatching(owner, [&](const LxNode* a) { return a == attr; });
}

LxPtr<LxNode> AttrNodeMap::removeNamedItem(LxName name) {
    return removeNamed(m_owner, name);
}

LxPtr<LxNode> AttrNodeMap::removeNamedItemNS(LxName namespaceUri, LxName localName) {
    return removeNamedNS(m_owner, namespaceUri, localName);
}

LxPtr<LxNode> AttrNodeMap::removeNode(LxNode* attr) {
    return removeFrom(m_owner, attr);
}

}  // namespace VexoCommon
