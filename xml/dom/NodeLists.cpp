// The collection bases, ChildNodeList, TreeNodeList and LxNodeIterator.
#include "xml/dom/TreeEdits.h"

#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

std::atomic<std::uint64_t> TreeEdits::s_word{0};

LxNodeIterable::~LxNodeIterable() = default;
LxNodeList::~LxNodeList() = default;
LxNamedNodeMap::~LxNamedNodeMap() = default;

LxNodeIterator LxNodeIterable::getIterator() const {
    return LxNodeIterator(this);
}

int LxNodeIterable::countNodes() const {
    int count = 0;
    for (LxNode* n = getFirstNode(); n; n = getNextNode(n)) ++count;
    return count;
}

// The index itself counts down, so with index 2 the third node is met when it reaches 0. A
// negative index is refused first, as it would never reach 0 and the whole list would be walked
// for nothing.
LxNode* LxNodeIterable::nodeAt(int index) const {
    if (index < 0) return nullptr;
    for (LxNode* n = getFirstNode(); n; n = getNextNode(n))
        if (index-- == 0) return n;
    return nullptr;
}

void LxNodeIterable::WalkMemo::keep(int at, LxNode* reached, int knownLength) {
    // A walk that pulls the loader changes the tree as it goes, but only by adding nodes after
    // all that were built before: the positions it counted stay true, so the stamp comes after it.
    stamp = TreeEdits::watch();
    index = at;
    node = reached;
    length = knownLength;
}

// Has to run before any other field of the memo is read: after an edit the kept node may have
// moved or gone, so position, node and length are dropped together.
void LxNodeIterable::WalkMemo::forgetIfChanged() {
    if (stamp != 0 && !TreeEdits::unchangedSince(stamp)) *this = WalkMemo();
}

// Walks from the nearest useful start and keeps where it ended, so a loop over rising or falling
// indexes takes one step per call. With position 10 kept, index 12 goes two steps on, index 7
// three steps back, and index 4 starts at the first node, as 4 steps beat 6.
LxNode* LxNodeIterable::nodeAt(int index, WalkMemo& memo) const {
    if (index < 0) return nullptr;
    memo.forgetIfChanged();
    // A length below 0 means not yet known; only a walk that reached the end sets it.
    if (memo.length >= 0 && index >= memo.length) return nullptr;
    int at = 0;
    LxNode* n = nullptr;
    if (memo.node && index >= memo.index) {
        at = memo.index;
        n = memo.node;
    } else if (memo.node && memo.index - index < index) {
        // Nearer behind the kept position than after the first: a loop that counts down.
        for (at = memo.index, n = memo.node; at > index; --at) n = getPreviousNode(n);
        memo.keep(at, n, memo.length);
        return n;
    } else {
        n = getFirstNode();
    }
    for (; n && at < index; ++at) {
        LxNode* next = getNextNode(n);
        if (!next) {
            // The end came before index: n is the last node and at its position. Asking for index
            // 5 of three nodes keeps position 2 and length 3, so the next call past the end
            // returns without a walk.
            memo.keep(at, n, at + 1);
            return nullptr;
        }
        n = next;
    }
    // n is null here only when the list has no first node, since the loop returns before it would
    // step to null.
    if (n)
        memo.keep(at, n, memo.length);
    else
        memo.keep(-1, nullptr, 0);
    return n;
}

int LxNodeIterable::countNodes(WalkMemo& memo) const {
    memo.forgetIfChanged();
    if (memo.length >= 0) return memo.length;
    // Counts on from the kept node, whose position already stands for all nodes before it. The
    // walk ends on the last node and keeps it, so a loop from the last index down starts there.
    int at = memo.node ? memo.index : 0;
    LxNode* n = memo.node ? memo.node : getFirstNode();
    if (!n) {
        memo.keep(-1, nullptr, 0);
        return 0;
    }
    for (LxNode* next; (next = getNextNode(n)) != nullptr; n = next) ++at;
    memo.keep(at, n, at + 1);
    return memo.length;
}

ChildNodeList::~ChildNodeList() = default;

LxNode* ChildNodeList::getFirstNode() const {
    return m_node->getFirstChild();
}

LxNode* ChildNodeList::getLastNode() const {
    return m_node->getLastChild();
}

LxNode* ChildNodeList::getNextNode(LxNode* n) const {
    return n ? n->getNextSibling() : nullptr;
}

LxNode* ChildNodeList::getPreviousNode(LxNode* n) const {
    return n ? n->getPreviousSibling() : nullptr;
}

int ChildNodeList::getLength() const {
    return countNodes(m_memo);
}

LxNode* ChildNodeList::item(int index) const {
    return nodeAt(index, m_memo);
}

TreeNodeList::TreeNodeList(const LxNode* root, int mode, LxName namespaceUri, LxName localName)
    : m_root(root), m_mode(mode), m_namespaceUri(namespaceUri), m_localName(localName) {
    LxName wildcard(UnicodeString(u"*"));
    m_anyNamespace = namespaceUri == wildcard;
    m_anyName = localName == wildcard;
}

TreeNodeList::~TreeNodeList() = default;

// The namespace counts only in ELEMENTS_BY_NAME_NS; other element modes compare the local name
// alone.
bool TreeNodeList::matches(const LxNode* n) const {
    if (m_mode == ALL_NODES) return true;
    if (n->getNodeType() != ELEMENT_NODE) return false;
    if (!m_anyName && n->getLocalName() != m_localName) return false;
    return m_mode != ELEMENTS_BY_NAME_NS || m_anyNamespace || n->getNamespaceUri() == m_namespaceUri;
}

LxNode* TreeNodeList::getFirstNode() const {
    // Stepping on from the root enters its first child, so the root itself is never listed.
    return getNextNode(const_cast<LxNode*>(m_root));
}

LxNode* TreeNodeList::getLastNode() const {
    LxNode* n = m_root->getLastChild();
    if (!n) return nullptr;
    while (LxNode* last = n->getLastChild()) n = last;
    // The deepest last descendant is the last node in document order; if it does not match, the
    // search goes backwards from it.
    return matches(n) ? n : getPreviousNode(n);
}

// Document order, parents before children. A node that does not match is still descended into, as
// nodes below it may match.
LxNode* TreeNodeList::getNextNode(LxNode* n) const {
    while (n) {
        if (n->hasChildNodes()) {
            n = n->getFirstChild();
        } else if (n == m_root) {
            return nullptr;
        } else {
            LxNode* next = n->getNextSibling();
            while (!next) {
                n = n->getParentNode();
                // Stops at the root before asking for its sibling, which would lead out of the
                // subtree.
                if (!n || n == m_root) return nullptr;
                next = n->getNextSibling();
            }
            n = next;
        }
        if (n && matches(n)) return n;
    }
    return nullptr;
}

// The reverse of getNextNode: the deepest last descendant of the previous sibling, else the
// parent. For a root holding a, with child b, and then c, it goes from c to b, a and null.
LxNode* TreeNodeList::getPreviousNode(LxNode* n) const {
    if (n == m_root) return nullptr;
    while (n) {
        if (LxNode* previous = n->getPreviousSibling()) {
            n = previous;
            while (LxNode* last = n->getLastChild()) n = last;
        } else {
            n = n->getParentNode();
            if (n == m_root) return nullptr;
        }
        if (n && matches(n)) return n;
    }
    return nullptr;
}

int TreeNodeList::getLength() const {
    return countNodes(m_memo);
}

LxNode* TreeNodeList::item(int index) const {
    return nodeAt(index, m_memo);
}

LxNodeIterator::LxNodeIterator(const LxNodeIterable* it) : m_iterable(it) {
    if (m_iterable) {
        m_iterable->addRef();
        m_current = m_iterable->getFirstNode();
    }
}

LxNodeIterator::LxNodeIterator(const LxNode* node, LxNode* start) {
    // No node, or a host's node that lists no descendants, gives an empty cursor.
    if (!node) return;
    LxPtr<LxNodeList> list = node->getDescendantNodes();
    // The iterator takes over the list's reference, so there is no addRef here, and the
    // destructor's release balances it.
    m_iterable = list.detach();
    if (!m_iterable) return;
    // The walk begins after start, which is not returned itself.
    m_current = start ? m_iterable->getNextNode(start) : m_iterable->getFirstNode();
}

LxNodeIterator::LxNodeIterator(const LxNodeIterator& other)
    : m_iterable(other.m_iterable), m_current(other.m_current) {
    if (m_iterable) m_iterable->addRef();
}

LxNodeIterator& LxNodeIterator::operator=(const LxNodeIterator& other) {
    if (this == &other) return *this;
    if (other.m_iterable) other.m_iterable->addRef();
    if (m_iterable) m_iterable->release();
    m_iterable = other.m_iterable;
    m_current = other.m_current;
    return *this;
}

LxNodeIterator::~LxNodeIterator() {
    if (m_iterable) m_iterable->release();
}

LxNode* LxNodeIterator::nextNode() {
    LxNode* node = m_current;
    // Moves on before the node is handed out, so m_current is the node that the next call returns,
    // or null past the end.
    if (node) m_current = m_iterable->getNextNode(node);
    return node;
}

LxNode* LxNodeIterator::previousNode() {
    // Moves first and then returns, so nextNode() afterwards gives the same node again. Null
    // stands for both ends: after x, y, z are passed, calls give z, y, x, null, and then z again.
    if (!m_iterable) return nullptr;
    m_current = m_current ? m_iterable->getPreviousNode(m_current) : m_iterable->getLastNode();
    return m_current;
}

bool LxNodeIterator::hasPreviousNode() const {
    // Past the end m_current is null and differs from the first node, so this is true; in an empty
    // list both are null and it is false.
    return m_iterable && m_current != m_iterable->getFirstNode();
}

void LxNodeIterator::setToStart() {
    m_current = m_iterable ? m_iterable->getFirstNode() : nullptr;
}

}  // namespace VexoCommon
