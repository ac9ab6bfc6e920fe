// LxTreeIterator, a walker of a subtree that can visit every element before and after its children.
#pragma once

#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

/// Walks the subtree of a root in document order through the pulling accessors, so walking a
/// document that loads in pull mode loads it as far as the walk goes. Pre-order reports each node
/// before its descendants, post-order after them; with both, elements are reported twice and
/// every other node once. It holds no references: the tree must outlive it.
class PAVO_EXPORT LxTreeIterator {
public:
    enum TraversalOrder : int {
        PRE_ORDER = 1,
        POST_ORDER = 2,
        PRE_AND_POST_ORDER = 3,
    };

    /// No root: every walk is empty.
    LxTreeIterator() = default;
    /// A null current with atPostVisit false makes the first nextNode() report the root.
    LxTreeIterator(const LxNode* root, const LxNode* current, bool atPostVisit, TraversalOrder order)
        : m_root(root), m_current(current), m_atPostVisit(atPostVisit), m_order(order) {}

    const LxNode* getRootNode() const { return m_root; }
    const LxNode* getCurrentNode() const { return m_current; }
    TraversalOrder getTraversalOrder() const { return m_order; }
    bool atPostVisit() const { return m_atPostVisit; }
    bool atPreVisit() const { return !m_atPostVisit; }
    void setAtPostVisit(bool atPostVisit) { m_atPostVisit = atPostVisit; }
    void setAtPreVisit(bool atPreVisit) { m_atPostVisit = !atPreVisit; }
    void setCurrentNode(const LxNode* current, bool atPostVisit) {
        m_current = current;
        m_atPostVisit = atPostVisit;
    }
    void setTraversalOrder(TraversalOrder order) { m_order = order; }
    /// On the root's visit before its children.
    void setToStart() { setCurrentNode(m_root, false); }
    /// On the root's visit after its children.
    void setToEnd() { setCurrentNode(m_root, true); }

    bool operator==(const LxTreeIterator& other) const {
        return m_root == other.m_root && m_current == other.m_current && m_order == other.m_order &&
               m_atPostVisit == other.m_atPostVisit;
    }
    bool operator!=(const LxTreeIterator& other) const { return !(*this == other); }

    /// The next visit's node (atPostVisit() tells which visit); null when the walk is over.
    const LxNode* nextNode();
    /// The previous visit's node; null before the first.
    const LxNode* previousNode();
    bool hasNextNode() const;
    bool hasPreviousNode() const;

private:
    /// current or one of its ancestors below the root has a sibling in that direction.
    bool hasSiblingBelowRoot(bool next) const;

    const LxNode* m_root = nullptr;
    const LxNode* m_current = nullptr;
    bool m_atPostVisit = true;
    TraversalOrder m_order = PRE_AND_POST_ORDER;
};

}  // namespace VexoCommon
