// LxTreeIterator: visits before and after the children, in both directions.
#include <PavoCommon/xml/LxTreeIterator.h>

namespace VexoCommon {

// Walks the tree below and including m_root one visit at a time, forward or backward, with
// m_current and m_atPostVisit as the only position kept. With m_current null, a false
// m_atPostVisit means before the first visit and a true one means past the last. nextNode() and
// previousNode() are mirror images that take single moves through the tree and return only at
// visits that m_order reports. For a root r with children a (holding the text t) and an empty
// element b, PRE_ORDER gives r a t b, POST_ORDER gives t a b r, and PRE_AND_POST_ORDER gives r a t
// a b b r.
const LxNode* LxTreeIterator::nextNode() {
    if (!m_current) {
        if (!m_root || m_atPostVisit) return nullptr;
        m_current = m_root;
        if (m_order != POST_ORDER) return m_current;
    }
    while (true) {
        if (m_atPostVisit) {
            // Tested before the siblings, so that the walk never leaves the subtree; m_atPostVisit
            // stays true, which marks the end and lets previousNode() start again from there.
            if (m_current == m_root) {
                m_current = nullptr;
                return nullptr;
            }
            if (const LxNode* next = m_current->getNextSibling()) {
                m_current = next;
                m_atPostVisit = false;
                if (m_order != POST_ORDER) return m_current;
                continue;
            }
            // m_atPostVisit stays true, since the children of this parent are now done.
            m_current = m_current->getParentNode();
            if (!m_current) return nullptr;
            if (m_order != PRE_ORDER) return m_current;
        } else {
            if (const LxNode* first = m_current->getFirstChild()) {
                m_current = first;
                if (m_order != POST_ORDER) return m_current;
                continue;
            }
            m_atPostVisit = true;
            // In PRE_AND_POST_ORDER a childless node that is no element, such as a text, is
            // visited once: its first visit was already returned.
            if (m_order == POST_ORDER || (m_order == PRE_AND_POST_ORDER && m_current->isElementNode()))
                return m_current;
        }
    }
}

const LxNode* LxTreeIterator::previousNode() {
    if (!m_current) {
        if (!m_root || !m_atPostVisit) return nullptr;
        m_current = m_root;
        if (m_order != PRE_ORDER) return m_current;
    }
    while (true) {
        if (m_atPostVisit) {
            if (const LxNode* last = m_current->getLastChild()) {
                m_current = last;
                if (m_order != PRE_ORDER) return m_current;
                continue;
            }
            m_atPostVisit = false;
            if (m_order == PRE_ORDER || (m_order == PRE_AND_POST_ORDER && m_current->isElementNode()))
                return m_current;
        } else {
            if (m_current == m_root) {
                m_current = nullptr;
                return nullptr;
            }
            // Going backward, a sibling is entered at its post visit, so that its last child comes
            // next.
            if (const LxNode* previous = m_current->getPreviousSibling()) {
                m_current = previous;
                m_atPostVisit = true;
                if (m_order != PRE_ORDER) return m_current;
                continue;
            }
            m_current = m_current->getParentNode();
            if (!m_current) return nullptr;
            if (m_order != POST_ORDER) return m_current;
        }
    }
}

bool LxTreeIterator::hasSiblingBelowRoot(bool next) const {
    // Looks at the ancestors too, but stops short of the root, whose own siblings are outside the
    // walk.
    for (const LxNode* n = m_current; n && n != m_root; n = n->getParentNode())
        if (next ? n->getNextSibling() : n->getPreviousSibling()) return true;
    return false;
}

bool LxTreeIterator::hasNextNode() const {
    if (!m_root) return false;
    if (!m_current) return !m_atPostVisit;
    if (m_current == m_root) return !m_atPostVisit && m_root->hasChildNodes();
    // Below the root, an order with post visits still has at least the root's own ahead.
    if (m_order != PRE_ORDER) return true;
    return (!m_atPostVisit && m_current->hasChildNodes()) || hasSiblingBelowRoot(true);
}

bool LxTreeIterator::hasPreviousNode() const {
    if (!m_root) return false;
    if (!m_current) return m_atPostVisit;
    if (m_current == m_root) return m_atPostVisit && m_root->hasChildNodes();
    if (m_order != POST_ORDER) return true;
    return (m_atPostVisit && m_current->hasChildNodes()) || hasSiblingBelowRoot(false);
}

}  // namespace VexoCommon
