// The collection bases, ChildNodeList, TreeNodeList and LxNodeIterator.
#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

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

LxNode* LxNodeIterable::nodeAt(int index) const {
    if (index < 0) return nullptr;
    for (LxNode* n = getFirstNode(); n; n = getNextNode(n))
        if (index-- == 0) return n;
    return nullptr;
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
    return countNodes();
}

LxNode* ChildNodeList::item(int index) const {
    return nodeAt(index);
}

TreeNodeList::TreeNodeList(const LxNode* root, int mode, LxName namespaceUri, LxName localName)
    : m_root(root), m_mode(mode), m_namespaceUri(namespaceUri), m_localName(localName) {
    LxName wildcard(UnicodeString(u"*"));
    m_anyNamespace = namespaceUri == wildcard;
    m_anyName = localName == wildcard;
}

TreeNodeList::~TreeNodeList() = default;

bool TreeNodeList::matches(const LxNode* n) const {
    if (m_mode == ALL_NODES) return true;
    if (n->getNodeType() != ELEMENT_NODE) return false;
    if (!m_anyName && n->getLocalName() != m_localName) return false;
    return m_mode != ELEMENTS_BY_NAME_NS || m_anyNamespace || n->getNamespaceUri() == m_namespaceUri;
}

LxNode* TreeNodeList::getFirstNode() const {
    return getNextNode(const_cast<LxNode*>(m_root));
}

LxNode* TreeNodeList::getLastNode() const {
    LxNode* n = m_root->getLastChild();
    if (!n) return nullptr;
    while (LxNode* last = n->getLastChild()) n = last;
    return matches(n) ? n : getPreviousNode(n);
}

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
                if (!n || n == m_root) return nullptr;
                next = n->getNextSibling();
            }
            n = next;
        }
        if (n && matches(n)) return n;
    }
    return nullptr;
}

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
    return countNodes();
}

LxNode* TreeNodeList::item(int index) const {
    return nodeAt(index);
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
    m_iterable = list.detach();
    if (!m_iterable) return;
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
    if (node) m_current = m_iterable->getNextNode(node);
    return node;
}

LxNode* LxNodeIterator::previousNode() {
    if (!m_iterable) return nullptr;
    m_current = m_current ? m_iterable->getPreviousNode(m_current) : m_iterable->getLastNode();
    return m_current;
}

bool LxNodeIterator::hasPreviousNode() const {
    return m_iterable && m_current != m_iterable->getFirstNode();
}

void LxNodeIterator::setToStart() {
    m_current = m_iterable ? m_iterable->getFirstNode() : nullptr;
}

}  // namespace VexoCommon
