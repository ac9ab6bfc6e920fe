// LxNode: links, child operations, pulling accessors, teardown and the tree queries.
#include "foundation/ErrorRaise.h"
#include "xml/dom/NodeArena.h"
#include "xml/dom/NodeSupport.h"
#include "xml/dom/OwnNodes.h"
#include "xml/dom/TreeEdits.h"

#include <climits>

#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxXmlUtil.h>

namespace VexoCommon {

// Destroying a node releases its children, whose destructors would release theirs: a deep tree
// would nest one destructor per level. Instead, the children of a node being destroyed are
// queued (linked through their next links) and released one after another by the outermost
// destruction, in document order, the order in which the loader allocated them. A destroyed
// node's children go to the queue as the chain of siblings they already are, each still holding
// its links and its parent's reference until the queue reaches it: a large tree is then walked
// once, each node when it is about to go, instead of once more by its parent beforehand. Nodes
// whose last reference is gone already (those of removeAllChildNodes) are queued too. Each queued
// node still has its own children when its destructor runs.
class NodeTeardown {
public:
    /// Queues a chain of nodes linked through their next links, first to last, ahead of those
    /// already queued, and releases the queue unless an outer destruction is doing so already.
    static void release(LxNode* first, LxNode* last) {
        Queue& queue = threadQueue();
        last->m_next = queue.pending;
        queue.pending = first;
        if (queue.draining) return;
        queue.draining = true;
        while (LxNode* node = queue.pending) {
            queue.pending = node->m_next;
            node->m_parent = node->m_next = node->m_previous = nullptr;
            // A count of 0 is a node already released; any other holds its parent's reference.
            if (node->getRefCount() <= 0 || node->removeRef() <= 0) delete node;
        }
        queue.draining = false;
    }

private:
    struct Queue {
        LxNode* pending = nullptr;
        bool draining = false;
    };
    // Finding a thread's variable is a call in a shared library, which the compiler would repeat
    // after every delete; a call of its own gives the address once, kept in a register.
    [[gnu::noinline]] static Queue& threadQueue() { return t_queue; }
    static thread_local Queue t_queue;
};

thread_local NodeTeardown::Queue NodeTeardown::t_queue;

void LxNode::destroy(LxNode* node, std::size_t size, std::align_val_t alignment) {
    if ((node->m_owner & ARENA_MADE) != 0) {
        node->~LxNode();
        return NodeArena::free(node);
    }
    // A host's class may have other bases before this one: what new gave is the whole object, of
    // the size and alignment of the class that was made.
    void* whole = dynamic_cast<void*>(node);
    node->~LxNode();
    const bool overAligned = static_cast<std::size_t>(alignment) > __STDCPP_DEFAULT_NEW_ALIGNMENT__;
#if defined(__cpp_sized_deallocation)
    if (overAligned)
        ::operator delete(whole, size, alignment);
    else
        ::operator delete(whole, size);
#else
    // A compiler without sized deallocation (clang before 17, by default) frees without the size.
    static_cast<void>(size);
    if (overAligned)
        ::operator delete(whole, alignment);
    else
        ::operator delete(whole);
#endif
}

LxNode::~LxNode() {
    LxNode* last = m_lastChild;
    if (!last) return;
    m_lastChild = nullptr;
    NodeTeardown::release(last->m_next, last);
}

void LxNode::releaseChildren() {
    LxNode* child = m_lastChild;
    if (!child) return;
    TreeEdits::noteChange();
    m_lastChild = nullptr;
    // The children let go at once, so that none is reachable from this node (or it from them)
    // once this returns; those whose last reference went are chained here, first child first.
    LxNode* first = nullptr;
    LxNode* last = nullptr;
    while (child) {
        LxNode* previous = child->m_previous;
        child->m_parent = child->m_next = child->m_previous = nullptr;
        if (child->removeRef() <= 0) {
            child->m_next = first;
            first = child;
            if (!last) last = child;
        }
        child = previous;
    }
    if (first) NodeTeardown::release(first, last);
}

void LxNode::removeAllChildNodes() {
    releaseChildren();
}

long LxNode::deleteAllChildNodes() {
    TreeEdits::noteChange();
    // Post-order without a stack: descend through last children, unlinking each on the way down,
    // and climb back through the parent links, which stay set until the node is dropped.
    long count = 0;
    LxNode* node = this;
    while (true) {
        if (LxNode* last = node->m_lastChild) {
            LxNode* previous = last->m_previous;
            if (previous) previous->m_next = last->m_next;
            node->m_lastChild = previous;
            last->m_next = last->m_previous = nullptr;
            node = last;
            continue;
        }
        if (node == this) break;
        LxNode* parent = node->m_parent;
        node->m_parent = nullptr;
        ++count;
        if (node->decrementRefCount() <= 0) delete node;
        node = parent;
    }
    return count;
}

LxName LxNode::getNodeName() const {
    return LxXmlUtil::makeQName(getPrefix(), getLocalName());
}

LxName LxNode::getNamespaceUri() const {
    return LxName();
}

LxName LxNode::getPrefix() const {
    return LxName();
}

void LxNode::setPrefix(LxName) {}

LxValue LxNode::getNodeValue() const {
    return LxValue::NULL_VALUE;
}

void LxNode::setNodeValue(const LxValue&) {
    throwLibError(LIB_CANNOT_SET_VALUE, SOURCE_SET_NODE_VALUE, getTypeName());
}

LxNode* LxNode::getParentNode() const {
    return m_parent;
}

bool LxNode::hasChildNodes() const {
    if (!m_lastChild && isLoading()) ownerDocument()->loadNextNode();
    return m_lastChild != nullptr;
}

LxPtr<LxNodeList> LxNode::getChildNodes() const {
    return LxPtr<LxNodeList>(new ChildNodeList(this));
}

LxNode* LxNode::getFirstChild() const {
    if (!m_lastChild && isLoading()) ownerDocument()->loadNextNode();
    return getFirstChildFast();
}

LxNode* LxNode::getLastChild() const {
    while (isLoading() && ownerDocument()->loadNextNode()) {
    }
    return m_lastChild;
}

LxNode* LxNode::getPreviousSibling() const {
    return m_previous;
}

LxNode* LxNode::getNextSibling() const {
    if (!m_parent) return nullptr;
    if (m_parent->m_lastChild != this) return m_next;
    while (isLoading() && ownerDocument()->loadNextNode()) {
    }
    if (m_parent && m_parent->m_lastChild == this && m_parent->isLoading()) ownerDocument()->loadNextNode();
    return getNextSiblingFast();
}

LxDocument* LxNode::getOwnerDocument() const {
    return ownerDocument();
}

void LxNode::checkNewChild(LxNode* newChild, int source) const {
    auto where = static_cast<LxErrorSource>(source);
    if (newChild->ownerDocument() != ownerDocument() && newChild->ownerDocument() != this)
        throwLibError(LIB_WRONG_DOCUMENT, where, u"newChild");
    LxNodeType type = newChild->getNodeType();
    if (type == ATTRIBUTE_NODE || type == DOCUMENT_NODE) throwLibError(LIB_NOT_A_CHILD, where, u"newChild");
    // Only a node that holds others can be above this node: a node that holds nothing, as every
    // node that the loader attaches, needs no walk.
    if (newChild == this || (mayBeAbove(newChild, type, this) && isOnParentChain(this, newChild)))
        throwLibError(LIB_NOT_A_CHILD, where, u"newChild");
}

bool isOnParentChain(const LxNode* start, const LxNode* node) {
    for (const LxNode* n = start; n; n = n->getParentNodeFast())
        if (n == node) return true;
    return false;
}

bool mayBeAbove(const LxNode* node, LxNodeType type, const LxNode* start) {
    if (node->hasChildNodesFast()) return true;
    // Only an element holds attributes. The library's own nodes are elements exactly when their
    // type says so; any other node is asked.
    if (OwnNodes::isMarked(node) ? type != ELEMENT_NODE : !node->isA(LxElement::TYPE_ID)) return false;
    const auto* element = static_cast<const LxElement*>(node);
    LxNode* first = OwnNodes::firstAttribute(element);
    if (!first) return false;
    // An attribute's parent link names its element.
    if (start->getNodeType() == ATTRIBUTE_NODE) return true;
    for (LxNode* a = first; a; a = OwnNodes::nextAttribute(element, a))
        if (a->hasChildNodesFast()) return true;
    return false;
}

bool LxNode::isChild(const LxNode* node) const {
    // An attribute's parent link names its element, but it is no child of it.
    return node->m_parent == this && node->getNodeType() != ATTRIBUTE_NODE;
}

void LxNode::unlinkChild(LxNode* child) {
    TreeEdits::noteChange();
    LxNode* previous = child->m_previous;
    LxNode* next = child->m_next;
    child->m_parent = child->m_next = child->m_previous = nullptr;
    if (m_lastChild == child)
        m_lastChild = previous;
    else
        next->m_previous = previous;
    if (previous)
        previous->m_next = next;
    else if (m_lastChild)
        m_lastChild->m_next = next;
}

namespace {

// Takes newChild out of its present parent, through that parent's own removeChild; the caller
// holds a reference meanwhile.
void detachFromParent(LxNode* newChild) {
    LxNode* parent = newChild->getParentNodeFast();
    if (!parent) return;
    parent->removeChild(newChild);
}

}  // namespace

LxNode* LxNode::appendChild(LxNode* newChild) {
    if (!newChild) throwLibError(LIB_NULL_ARGUMENT, SOURCE_APPEND_CHILD, u"newChild");
    checkNewChild(newChild, SOURCE_APPEND_CHILD);
    LxPtr<LxNode> hold(newChild);
    detachFromParent(newChild);
    TreeEdits::noteChange();
    newChild->m_parent = this;
    newChild->m_previous = m_lastChild;
    if (m_lastChild) {
        newChild->m_next = m_lastChild->m_next;
        m_lastChild->m_next = newChild;
    } else {
        newChild->m_next = newChild;
    }
    m_lastChild = newChild;
    hold.detach();  // the parent's reference
    return newChild;
}

LxNode* LxNode::insertBefore(LxNode* newChild, LxNode* refChild) {
    if (!newChild) throwLibError(LIB_NULL_ARGUMENT, SOURCE_INSERT_BEFORE, u"newChild");
    if (!refChild) return appendChild(newChild);
    if (!isChild(refChild)) throwLibError(LIB_NOT_A_CHILD, SOURCE_INSERT_BEFORE, u"refChild");
    if (newChild == refChild) return newChild;
    checkNewChild(newChild, SOURCE_INSERT_BEFORE);
    LxPtr<LxNode> hold(newChild);
    detachFromParent(newChild);
    TreeEdits::noteChange();
    LxNode* previous = refChild->m_previous;
    newChild->m_parent = this;
    newChild->m_next = refChild;
    newChild->m_previous = previous;
    refChild->m_previous = newChild;
    if (previous)
        previous->m_next = newChild;
    else
        m_lastChild->m_next = newChild;
    hold.detach();
    return newChild;
}

LxPtr<LxNode> LxNode::replaceChild(LxNode* newChild, LxNode* oldChild) {
    if (!newChild) throwLibError(LIB_NULL_ARGUMENT, SOURCE_REPLACE_CHILD, u"newChild");
    if (!oldChild) throwLibError(LIB_NULL_ARGUMENT, SOURCE_REPLACE_CHILD, u"oldChild");
    if (!isChild(oldChild)) throwLibError(LIB_NOT_A_CHILD, SOURCE_REPLACE_CHILD, u"oldChild");
    if (newChild == oldChild) return LxPtr<LxNode>(oldChild);
    checkNewChild(newChild, SOURCE_REPLACE_CHILD);
    LxPtr<LxNode> hold(newChild);
    detachFromParent(newChild);
    TreeEdits::noteChange();
    LxNode* previous = oldChild->m_previous;
    LxNode* next = oldChild->m_next;
    bool wasLast = m_lastChild == oldChild;
    oldChild->m_parent = oldChild->m_next = oldChild->m_previous = nullptr;
    newChild->m_parent = this;
    newChild->m_previous = previous;
    newChild->m_next = next == oldChild ? newChild : next;
    if (wasLast)
        m_lastChild = newChild;
    else
        next->m_previous = newChild;
    if (previous)
        previous->m_next = newChild;
    else
        m_lastChild->m_next = newChild;
    hold.detach();
    return adoptNode(oldChild);
}

LxPtr<LxNode> LxNode::removeChild(LxNode* oldChild) {
    if (!oldChild) throwLibError(LIB_NULL_ARGUMENT, SOURCE_REMOVE_CHILD, u"oldChild");
    if (!isChild(oldChild)) throwLibError(LIB_NOT_A_CHILD, SOURCE_REMOVE_CHILD, u"oldChild");
    unlinkChild(oldChild);
    return adoptNode(oldChild);
}

LxNamedNodeMap* LxNode::getAttributes() const {
    return nullptr;
}

bool LxNode::hasAttributes() const {
    return false;
}

LxPtr<LxNode> LxNode::cloneNode(bool) const {
    return nullptr;
}

void LxNode::finishAttributes() {}
bool LxNode::isElementNode() const {
    return false;
}
bool LxNode::isText() const {
    return false;
}
bool LxNode::isFO() const {
    return false;
}
bool LxNode::isCVGO() const {
    return false;
}
bool LxNode::isArea() const {
    return false;
}
bool LxNode::isBlock() const {
    return false;
}
bool LxNode::isInline() const {
    return false;
}
bool LxNode::isInlineBlock() const {
    return false;
}
bool LxNode::isNeutral() const {
    return false;
}
bool LxNode::isOutOfLine() const {
    return false;
}

UnicodeString LxNode::getText() const {
    return UnicodeString();
}

void LxNode::setText(const UnicodeString&) {}

LxPtr<LxNodeList> LxNode::getElementsByTagName(LxName localName) const {
    return LxPtr<LxNodeList>(new TreeNodeList(this, TreeNodeList::ELEMENTS_BY_NAME, LxName(), localName));
}

LxPtr<LxNodeList> LxNode::getElementsByTagNameNS(LxName namespaceUri, LxName localName) const {
    return LxPtr<LxNodeList>(
        new TreeNodeList(this, TreeNodeList::ELEMENTS_BY_NAME_NS, namespaceUri, localName));
}

LxPtr<LxNodeList> LxNode::getDescendantNodes() const {
    return LxPtr<LxNodeList>(new TreeNodeList(this, TreeNodeList::ALL_NODES, LxName(), LxName()));
}

LxNodeIterator LxNode::getIterator() const {
    LxPtr<LxNodeList> list = getDescendantNodes();
    return LxNodeIterator(list.get());
}

LxNode* LxNode::appendChildEx(LxNode* newChild) {
    return appendChild(newChild);
}

LxNode* LxNode::appendChildText(const UnicodeString& text) {
    LxPtr<LxNode> node = ownerDocument()->createTextNodeElement(text, this);
    return appendChild(node.get());
}

void LxNode::setSourceLineNumber(int) {}
void LxNode::setSourceColumnNumber(int) {}

namespace {

// Set while a position search runs on this thread: a node that stores no position then answers
// NOT_STORED instead of starting a search of its own, and the running search walks on from it.
thread_local bool t_searchingPosition = false;
constexpr int NOT_STORED = INT_MIN;

}  // namespace

int searchSourcePosition(const LxNode* start, int (LxNode::*get)() const) {
    if (t_searchingPosition) return NOT_STORED;
    t_searchingPosition = true;
    struct Reset {
        ~Reset() { t_searchingPosition = false; }
    } reset;
    const LxNode* node = start;
    while (true) {
        if (const LxNode* previous = node->getPreviousSibling()) {
            int answer = (previous->*get)();
            if (answer == NOT_STORED) {
                node = previous;
                continue;
            }
            if (answer != -1) return answer;
        }
        const LxNode* parent = node->getParentNode();
        if (!parent) return -1;
        int answer = (parent->*get)();
        if (answer != NOT_STORED) return answer;
        node = parent;
    }
}

int LxNode::getSourceLineNumber() const {
    return searchSourcePosition(this, &LxNode::getSourceLineNumber);
}

int LxNode::getSourceColumnNumber() const {
    return searchSourcePosition(this, &LxNode::getSourceColumnNumber);
}

LxNode* LxNode::getParentNodeUncomplemental() const {
    LxNode* parent = getParentNode();
    while (parent && parent->getFlag(FLAG_COMPLEMENTAL)) parent = parent->getParentNode();
    return parent;
}

bool LxNode::isDescendantOf(const LxNode* ancestor) const {
    for (const LxNode* n = getParentNode(); n; n = n->getParentNode())
        if (n == ancestor) return true;
    return false;
}

bool LxNode::isDescendantOrSelfOf(const LxNode* node) const {
    return this == node || isDescendantOf(node);
}

bool LxNode::isFollowingOf(const LxNode* node) const {
    if (this == node) return false;
    const LxNode* n = this;
    while (true) {
        if (const LxNode* previous = n->getPreviousSibling()) {
            if (node->isDescendantOrSelfOf(previous)) return true;
            n = previous;
            continue;
        }
        const LxNode* parent = n->getParentNode();
        if (!parent || parent == node) return false;
        n = parent;
    }
}

bool LxNode::isPrecedingOf(const LxNode* node) const {
    if (this == node) return false;
    const LxNode* n = this;
    while (true) {
        if (const LxNode* next = n->getNextSiblingFast()) {
            if (node->isDescendantOrSelfOf(next)) return true;
            n = next;
            continue;
        }
        const LxNode* parent = n->getParentNode();
        if (!parent || parent == node) return false;
        n = parent;
    }
}

int LxNode::countPrecedingSiblings() const {
    int count = 0;
    for (const LxNode* n = getPreviousSibling(); n; n = n->getPreviousSibling()) ++count;
    return count;
}

int LxNode::countFollowingSiblings() const {
    int count = 0;
    for (const LxNode* n = getNextSibling(); n; n = n->getNextSibling()) ++count;
    return count;
}

int LxNode::getChildNodeCount() const {
    int count = 0;
    for (const LxNode* n = getFirstChild(); n; n = n->getNextSibling()) ++count;
    return count;
}

int LxNode::getNodeDepth() const {
    int depth = 0;
    for (const LxNode* n = getParentNode(); n && n->getNodeType() != DOCUMENT_NODE; n = n->getParentNode())
        ++depth;
    return depth;
}

namespace {

template <class Match>
LxNode* firstChildWhere(const LxNode* parent, Match match) {
    for (LxNode* n = parent->getFirstChild(); n; n = n->getNextSibling())
        if (match(n)) return n;
    return nullptr;
}

template <class Match>
LxNode* firstAncestorWhere(LxNode* from, Match match) {
    for (LxNode* n = from; n; n = n->getParentNode())
        if (match(n)) return n;
    return nullptr;
}

int ancestorCount(const LxNode* node) {
    int count = 0;
    for (const LxNode* n = node->getParentNode(); n; n = n->getParentNode()) ++count;
    return count;
}

// The nearest node that is an ancestor-or-self of both; null when they share no tree.
const LxNode* nearestCommon(const LxNode* a, const LxNode* b) {
    int depthA = ancestorCount(a);
    int depthB = ancestorCount(b);
    for (; depthA > depthB; --depthA) a = a->getParentNode();
    for (; depthB > depthA; --depthB) b = b->getParentNode();
    while (a != b) {
        a = a->getParentNode();
        b = b->getParentNode();
    }
    return a;
}

}  // namespace

LxNode* LxNode::getChildNodeByName(LxName localName) const {
    return firstChildWhere(this, [&](const LxNode* n) { return n->getLocalName() == localName; });
}

LxNode* LxNode::getChildNodeByNameNS(LxName namespaceUri, LxName localName) const {
    return firstChildWhere(this, [&](const LxNode* n) {
        return n->getLocalName() == localName && n->getNamespaceUri() == namespaceUri;
    });
}

LxNode* LxNode::getChildNodeByTypeID(unsigned int typeId) const {
    return firstChildWhere(this, [&](const LxNode* n) { return n->isA(typeId); });
}

LxNode* LxNode::getAncestorByName(LxName localName) const {
    return firstAncestorWhere(getParentNode(),
                              [&](const LxNode* n) { return n->getLocalName() == localName; });
}

LxNode* LxNode::getAncestorOrSelfByName(LxName localName) const {
    if (getLocalName() == localName) return const_cast<LxNode*>(this);
    return getAncestorByName(localName);
}

LxNode* LxNode::getAncestorByNameNS(LxName namespaceUri, LxName localName) const {
    return firstAncestorWhere(getParentNode(), [&](const LxNode* n) {
        return n->getLocalName() == localName && n->getNamespaceUri() == namespaceUri;
    });
}

LxNode* LxNode::getAncestorByTypeID(unsigned int typeId) const {
    return firstAncestorWhere(getParentNode(), [&](const LxNode* n) { return n->isA(typeId); });
}

LxNode* LxNode::getCommonAncestorOrSelf(const LxNode* node) const {
    if (!node) return nullptr;
    return const_cast<LxNode*>(nearestCommon(this, node));
}

LxNode* LxNode::getCommonAncestor(const LxNode* node) const {
    if (!node) return nullptr;
    const LxNode* common = nearestCommon(this, node);
    if (common && (common == this || common == node)) common = common->getParentNode();
    return const_cast<LxNode*>(common);
}

UnicodeString LxNode::getInnerText() const {
    if (isText() || !isElementNode()) return getText();
    UnicodeString text;
    LxPtr<LxNodeList> descendants = getDescendantNodes();
    LxNodeIterator it(descendants.get());
    while (LxNode* n = it.nextNode())
        if (n->isText()) text += n->getText();
    return text;
}

}  // namespace VexoCommon
