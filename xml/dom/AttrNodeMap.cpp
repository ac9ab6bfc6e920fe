// AttrNodeMap: the ring of an element's attributes.
#include "foundation/ErrorRaise.h"
#include "xml/dom/NodeSupport.h"

#include <PavoCommon/xml/LxElement.h>

namespace VexoCommon {

AttrNodeMap::~AttrNodeMap() {
    clear();
}

void AttrNodeMap::clear() {
    LxNode* last = m_last;
    m_last = nullptr;
    m_owner = nullptr;
    if (!last) return;
    LxNode* n = last->m_next;
    while (true) {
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
    return m_last == nullptr;
}

void AttrNodeMap::append(LxNode* attr) {
    attr->addRef();
    attr->m_parent = m_owner;
    if (m_last) {
        attr->m_next = m_last->m_next;
        m_last->m_next = attr;
    } else {
        attr->m_next = attr;
    }
    m_last = attr;
}

LxNode* AttrNodeMap::getFirstNode() const {
    return m_last ? m_last->m_next : nullptr;
}

LxNode* AttrNodeMap::getLastNode() const {
    return m_last;
}

LxNode* AttrNodeMap::getNextNode(LxNode* n) const {
    return n == nullptr || n == m_last ? nullptr : n->m_next;
}

LxNode* AttrNodeMap::getPreviousNode(LxNode* n) const {
    if (!m_last || !n) return nullptr;
    LxNode* first = m_last->m_next;
    if (n == first) return nullptr;
    for (LxNode* a = first; a != m_last; a = a->m_next)
        if (a->m_next == n) return a;
    return nullptr;
}

int AttrNodeMap::getLength() const {
    int count = 0;
    for (LxNode* a = getFirstNode(); a; a = getNextNode(a)) ++count;
    return count;
}

LxNode* AttrNodeMap::item(int index) const {
    if (index < 0) return nullptr;
    for (LxNode* a = getFirstNode(); a; a = getNextNode(a))
        if (index-- == 0) return a;
    return nullptr;
}

template <class Match>
LxNode* AttrNodeMap::find(Match match) const {
    for (LxNode* a = getFirstNode(); a; a = getNextNode(a))
        if (match(a)) return a;
    return nullptr;
}

LxNode* AttrNodeMap::getNamedItem(LxName name) const {
    return find([&](const LxNode* a) { return a->getNodeName() == name; });
}

LxNode* AttrNodeMap::getNamedItemNS(LxName namespaceUri, LxName localName) const {
    return find([&](const LxNode* a) {
        return a->getLocalName() == localName && a->getNamespaceUri() == namespaceUri;
    });
}

void AttrNodeMap::getNamedItemLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const {
    if (!out) return;
    for (LxNode* a = getFirstNode(); a; a = getNextNode(a))
        if (a->getLocalName() == localName && a->isA(LxAttr::TYPE_ID))
            out->emplace_back(static_cast<LxAttr*>(a));
}

LxPtr<LxNode> AttrNodeMap::setItem(LxNode* arg, bool byNamespace, int source) {
    auto where = static_cast<LxErrorSource>(source);
    if (!arg) throwLibError(LIB_NULL_ARGUMENT, where);
    if (!m_owner || arg->m_ownerDocument != m_owner->m_ownerDocument)
        throwLibError(LIB_WRONG_DOCUMENT, where);
    if (arg->getNodeType() != ATTRIBUTE_NODE) throwLibError(LIB_NOT_AN_ATTR, where);
    if (arg->m_parent == m_owner) return LxPtr<LxNode>(arg);
    if (arg->m_parent) throwLibError(LIB_ATTR_IN_USE, where);

    arg->addRef();
    arg->m_parent = m_owner;
    if (!m_last) {
        arg->m_next = arg;
        m_last = arg;
        return nullptr;
    }
    LxName name = byNamespace ? LxName() : arg->getNodeName();
    LxName localName = byNamespace ? arg->getLocalName() : LxName();
    LxName namespaceUri = byNamespace ? arg->getNamespaceUri() : LxName();
    LxNode* before = m_last;
    LxNode* n = before->m_next;
    while (true) {
        bool match = byNamespace ? n->getLocalName() == localName && n->getNamespaceUri() == namespaceUri
                                 : n->getNodeName() == name;
        if (match) {
            LxNode* after = n->m_next;
            if (after == n) {
                arg->m_next = arg;
            } else {
                arg->m_next = after;
                before->m_next = arg;
            }
            if (m_last == n) m_last = arg;
            n->m_next = nullptr;
            n->m_parent = nullptr;
            return adoptNode(n);
        }
        if (n == m_last) break;
        before = n;
        n = n->m_next;
    }
    arg->m_next = m_last->m_next;
    m_last->m_next = arg;
    m_last = arg;
    return nullptr;
}

LxPtr<LxNode> AttrNodeMap::setNamedItem(LxNode* arg) {
    return setItem(arg, false, SOURCE_SET_NAMED_ITEM);
}

LxPtr<LxNode> AttrNodeMap::setNamedItemNS(LxNode* arg) {
    return setItem(arg, true, SOURCE_SET_NAMED_ITEM_NS);
}

template <class Match>
LxPtr<LxNode> AttrNodeMap::removeMatching(Match match) {
    if (!m_last) return nullptr;
    LxNode* before = m_last;
    LxNode* n = before->m_next;
    while (true) {
        if (match(n)) {
            if (n->m_next == n) {
                m_last = nullptr;
            } else {
                before->m_next = n->m_next;
                if (m_last == n) m_last = before;
            }
            n->m_next = nullptr;
            n->m_parent = nullptr;
            return adoptNode(n);
        }
        if (n == m_last) return nullptr;
        before = n;
        n = n->m_next;
    }
}

LxPtr<LxNode> AttrNodeMap::removeNamedItem(LxName name) {
    return removeMatching([&](const LxNode* a) { return a->getNodeName() == name; });
}

LxPtr<LxNode> AttrNodeMap::removeNamedItemNS(LxName namespaceUri, LxName localName) {
    return removeMatching([&](const LxNode* a) {
        return a->getLocalName() == localName && a->getNamespaceUri() == namespaceUri;
    });
}

LxPtr<LxNode> AttrNodeMap::removeNode(LxNode* attr) {
    return removeMatching([&](const LxNode* a) { return a == attr; });
}

}  // namespace VexoCommon
