// Node collections (LxNodeIterable, LxNodeList, LxNamedNodeMap), the live child and descendant
// lists, and LxNodeIterator, the cursor over any of them.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>

#include <cstdint>
#include <vector>

namespace VexoCommon {

class LxNode;
class LxAttr;
class LxNodeIterator;

/// An ordered collection that is walked by asking it for the first, last, next and previous node,
/// so that it never has to be materialised. Collections hold no references to their nodes.
class PAVO_EXPORT LxNodeIterable : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x548EE986, u"LxNodeIterable")

public:
    LxNodeIterable() = default;
    ~LxNodeIterable() override;

    /// A cursor over this collection, at its first node; it keeps the collection alive.
    virtual LxNodeIterator getIterator() const;
    virtual LxNode* getFirstNode() const = 0;
    virtual LxNode* getLastNode() const = 0;
    /// The node after n; null after the last.
    virtual LxNode* getNextNode(LxNode* n) const = 0;
    /// The node before n; null before the first.
    virtual LxNode* getPreviousNode(LxNode* n) const = 0;

protected:
    /// The number of nodes, walked from the first; what getLength answers for a walked collection.
    int countNodes() const;
    /// The node at index from the first; null when index is negative or past the last.
    LxNode* nodeAt(int index) const;

    /// How far the last walk of a live list went: the position it reached and, once a walk found
    /// the end, the length. It holds while no tree changes (any change forgets it), so that the
    /// indexed loop over a list, and its length, cost one walk in all instead of one per call.
    struct WalkMemo {
        std::uint64_t stamp = 0;  ///< when it was kept; 0 when nothing is kept
        int index = -1;           ///< the position of node
        LxNode* node = nullptr;
        int length = -1;  ///< -1 until known

        /// Keeps the position reached (and the length, when known) under a fresh stamp.
        void keep(int at, LxNode* reached, int knownLength);
        /// Forgets everything when a tree changed since it was kept.
        void forgetIfChanged();
    };
    /// countNodes and nodeAt, continued from where memo stands and leaving memo where they end.
    int countNodes(WalkMemo& memo) const;
    LxNode* nodeAt(int index, WalkMemo& memo) const;
};

/// A collection with a length and 0-based access.
class PAVO_EXPORT LxNodeList : public LxNodeIterable {
    LX_DECLARE_TYPE(LxNodeIterable, 0x316E063E, u"LxNodeList")

public:
    LxNodeList() = default;
    ~LxNodeList() override;

    virtual int getLength() const = 0;
    /// Null when index is negative or not below getLength().
    virtual LxNode* item(int index) const = 0;
};

/// A collection of attributes with access by name; an element's attribute map implements it.
class PAVO_EXPORT LxNamedNodeMap : public LxNodeIterable {
    LX_DECLARE_TYPE(LxNodeIterable, 0x953D7483, u"LxNamedNodeMap")

public:
    LxNamedNodeMap() = default;
    ~LxNamedNodeMap() override;

    virtual int getLength() const = 0;
    virtual LxNode* item(int index) const = 0;
    /// The first attribute whose node name (the qualified name) is name; null when none.
    virtual LxNode* getNamedItem(LxName name) const = 0;
    /// The first attribute with that namespace and local name; null when none.
    virtual LxNode* getNamedItemNS(LxName namespaceUri, LxName localName) const = 0;
    /// Appends every attribute with that local name, whatever its namespace; nothing when out is null.
    virtual void getNamedItemLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const = 0;
    /// Adds arg, or puts it in the place of the attribute of the same node name; returns the one
    /// replaced (detached, the caller's now), arg itself when the map already holds it, else null.
    virtual LxPtr<LxNode> setNamedItem(LxNode* arg) = 0;
    /// The same, matching by namespace and local name.
    virtual LxPtr<LxNode> setNamedItemNS(LxNode* arg) = 0;
    /// Unlinks the attribute of that node name and returns it; null when none.
    virtual LxPtr<LxNode> removeNamedItem(LxName name) = 0;
    virtual LxPtr<LxNode> removeNamedItemNS(LxName namespaceUri, LxName localName) = 0;
};

/// The children of a node, read through the pulling accessors, so a node that is still loading
/// loads as far as the list is walked and the loader's errors pass on. It is live: getLength and
/// item reuse the position of the last call only while no tree has changed since, so an indexed
/// loop walks the children once. It does not keep its node alive and must not outlive it.
class PAVO_EXPORT ChildNodeList : public LxNodeList {
    LX_DECLARE_TYPE(LxNodeList, 0xA76795D5, u"ChildNodeList")

public:
    explicit ChildNodeList(const LxNode* node) : m_node(node) {}
    ~ChildNodeList() override;

    LxNode* getFirstNode() const override;
    LxNode* getLastNode() const override;
    LxNode* getNextNode(LxNode* n) const override;
    LxNode* getPreviousNode(LxNode* n) const override;
    int getLength() const override;
    LxNode* item(int index) const override;

private:
    const LxNode* m_node;
    mutable WalkMemo m_memo;
};

/// The descendants of a root in document order, the root excluded, optionally only the elements
/// of a name; "*" matches any name. Live like ChildNodeList, with the same lifetime rule.
class PAVO_EXPORT TreeNodeList : public LxNodeList {
    LX_DECLARE_TYPE(LxNodeList, 0x9814666D, u"TreeNodeList")

public:
    enum Mode : int {
        ALL_NODES = 0,            ///< every descendant
        ELEMENTS_BY_NAME = 1,     ///< elements whose local name matches
        ELEMENTS_BY_NAME_NS = 2,  ///< elements whose namespace and local name match
    };

    TreeNodeList(const LxNode* root, int mode, LxName namespaceUri, LxName localName);
    ~TreeNodeList() override;

    LxNode* getFirstNode() const override;
    LxNode* getLastNode() const override;
    LxNode* getNextNode(LxNode* n) const override;
    LxNode* getPreviousNode(LxNode* n) const override;
    int getLength() const override;
    LxNode* item(int index) const override;

private:
    bool matches(const LxNode* n) const;

    const LxNode* m_root;
    int m_mode;
    LxName m_namespaceUri;
    LxName m_localName;
    bool m_anyNamespace;  // the namespace is "*"
    bool m_anyName;       // the local name is "*"
    mutable WalkMemo m_memo;
};

/// A cursor over an LxNodeIterable, which it keeps alive. The cursor stands before the node that
/// nextNode() returns next, so nextNode() and previousNode() alternate over the same node.
class PAVO_EXPORT LxNodeIterator {
public:
    LxNodeIterator() = default;
    /// At the first node of it (which may be null: an empty cursor).
    explicit LxNodeIterator(const LxNodeIterable* it);
    /// Over node's descendants: at the first one, or, with start, at the node after start. A null
    /// node gives an empty cursor.
    LxNodeIterator(const LxNode* node, LxNode* start);
    LxNodeIterator(const LxNodeIterator& other);
    LxNodeIterator& operator=(const LxNodeIterator& other);
    ~LxNodeIterator();

    /// The node at the cursor, then advances; null at the end.
    LxNode* nextNode();
    /// Steps back (from the end: to the last node) and returns the node there.
    LxNode* previousNode();
    bool hasNextNode() const { return m_current != nullptr; }
    bool hasPreviousNode() const;
    void setToStart();
    void setToEnd() { m_current = nullptr; }

private:
    const LxNodeIterable* m_iterable = nullptr;
    LxNode* m_current = nullptr;
};

}  // namespace VexoCommon
