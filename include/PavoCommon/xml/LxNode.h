// LxNode, the base of the document model: tree links, loading flags, the child operations, the
// namespace lookups, the source position and the tree queries.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxObjectBase.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/xml/LxNodeList.h>

#include <cstdint>
#include <new>

namespace VexoCommon {

class LxDocument;
class LxElement;

/// What getNodeType() answers. The library makes only elements, attributes, texts, processing
/// instructions, documents and fragments; the other DOM types are named for the lookups.
enum LxNodeType : int {
    ELEMENT_NODE = 1,
    ATTRIBUTE_NODE = 2,
    TEXT_NODE = 3,
    ENTITY_NODE = 6,
    PROCESSING_INSTRUCTION_NODE = 7,
    DOCUMENT_NODE = 9,
    DOCUMENT_TYPE_NODE = 10,
    DOCUMENT_FRAGMENT_NODE = 11,
    NOTATION_NODE = 12,
};

/// A node of a document tree.
///
/// A parent holds one reference on each child; parent, sibling and owner-document links are plain
/// pointers, so a node lives while its parent or an LxPtr holds it and nodes do not keep their
/// document alive. Children form a ring through their next links: the parent knows its last
/// child, whose next link is the first child. Destroying, clearing, cloning, the lookups and the
/// position search walk the tree without recursion, so trees of any depth and breadth are safe.
/// Raw pointers that nodes hand out (parent, children, siblings, attributes, maps) are borrowed
/// and valid while the tree holds those nodes; an LxPtr result gives the caller a reference.
///
/// A node that outlives its document (an LxPtr still holds it after the document's last reference
/// went) stands detached from it: it may still be read, walked and edited within its own subtree,
/// given attributes it already has, and released. Whatever asks the document must not be called
/// on it: getOwnerDocument() (the result is dangling), cloneNode, appendChildText, setAttribute or
/// setAttributeNS of a name the element lacks. A node left loading (a pull load not finished, or a
/// load that failed) is done once its document goes, and its accessors no longer pull.
///
/// The nodes of the library's own classes that a document's factories make live in memory that the
/// document takes in chunks of up to about a megabyte: a node held past its tree keeps only the
/// chunk it stands in, and may be released on any thread. Up to 128 MiB of chunks freed with their
/// last node are kept for the next documents of the process.
///
/// Hosts derive their own classes; the loader and the saver reach nodes only through the virtual
/// members (appendChildEx, appendChildText, finishAttributes and the factories of LxDocument).
/// The accessors hasChildNodes, getFirstChild, getLastChild and getNextSibling pull the document's
/// loader while the node is still loading; the *Fast accessors never do. Nodes have no lock: one
/// thread uses a tree at a time, except that loading steps are serialised by the document.
class PAVO_EXPORT LxNode : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0x74DC3393, u"LxNode")

public:
    /// The bits of the flags word.
    enum Flag : int {
        FLAG_LOADING = 1,       ///< the loader has not finished the node's content yet
        FLAG_LOADED = 2,        ///< the loader has finished the node
        FLAG_COMPLEMENTAL = 4,  ///< stands in the tree without a start tag of its own in the input
    };

    /// Releases the children; a subclass's destructor still sees them.
    ~LxNode() override;
    /// Destroys the node and frees its memory the way it was allocated: a node of the library's
    /// own classes made by a document's factory in its document's arena, any other (a host's
    /// class, made with new) with the global operator delete of its size and alignment.
    static void operator delete(LxNode* node, std::destroying_delete_t, std::size_t size,
                                std::align_val_t alignment) {
        // Through a function of the library's own: a compiler that sees an operator delete take a
        // base in the middle of an object warns as if the node's address were freed.
        destroy(node, size, alignment);
    }

    /// The prefix, ":" and the local name, or the local name alone.
    virtual LxName getNodeName() const;
    virtual LxName getLocalName() const = 0;
    virtual LxName getNamespaceUri() const;
    virtual LxName getPrefix() const;
    virtual void setPrefix(LxName prefix);
    /// LxValue::NULL_VALUE unless the class holds a value.
    virtual LxValue getNodeValue() const;
    /// Throws LxError LIB_CANNOT_SET_VALUE naming the class unless the class holds a value.
    virtual void setNodeValue(const LxValue& value);
    virtual LxNodeType getNodeType() const = 0;
    virtual LxNode* getParentNode() const;
    virtual bool hasChildNodes() const;
    /// A new live list of the children; it must not outlive this node.
    virtual LxPtr<LxNodeList> getChildNodes() const;
    virtual LxNode* getFirstChild() const;
    virtual LxNode* getLastChild() const;
    virtual LxNode* getPreviousSibling() const;
    virtual LxNode* getNextSibling() const;
    /// The document that made the node (null for a document); it is not kept alive by the node.
    virtual LxDocument* getOwnerDocument() const;

    /// Puts newChild (moved from where it stood) before refChild, or at the end when refChild is
    /// null. Throws LIB_NULL_ARGUMENT for a null newChild, LIB_NOT_A_CHILD when refChild is not a
    /// child of this node, LIB_WRONG_DOCUMENT for a node of another document, and LIB_NOT_A_CHILD for a node
    /// that cannot be a child here: an attribute, a document, this node or one of its ancestors (under an
    /// attribute, its element and the element's ancestors count as such). Nothing changes on a failure.
    virtual LxNode* insertBefore(LxNode* newChild, LxNode* refChild);
    /// Puts newChild in the place of oldChild and returns oldChild, detached, holding the
    /// reference the parent had. Errors as insertBefore, with LIB_NULL_ARGUMENT and LIB_NOT_A_CHILD for
    /// oldChild.
    virtual LxPtr<LxNode> replaceChild(LxNode* newChild, LxNode* oldChild);
    /// Detaches oldChild and returns it with the reference the parent had; LIB_NULL_ARGUMENT for null,
    /// LIB_NOT_A_CHILD when it is not a child of this node (an element's attributes are not its
    /// children).
    virtual LxPtr<LxNode> removeChild(LxNode* oldChild);
    /// Appends newChild (moved from where it stood); errors as insertBefore.
    virtual LxNode* appendChild(LxNode* newChild);
    /// An element's attribute map (owned by the element); null and false for other nodes.
    virtual LxNamedNodeMap* getAttributes() const;
    virtual bool hasAttributes() const;
    /// A copy made by the owner document, unattached; null for classes that cannot be copied.
    virtual LxPtr<LxNode> cloneNode(bool deep) const;
    /// The namespace lookups of DOM Level 3 on interned names (empty: no namespace, no prefix).
    /// Only declarations present as attributes count; "xml" and "xmlns" have no built-in binding.
    virtual LxName lookupPrefix(LxName namespaceUri) const;
    virtual bool isDefaultNamespace(LxName namespaceUri) const;
    virtual LxName lookupNamespaceUri(LxName prefix) const;
    /// Called by the saver on every element before its attributes are written, so that a host's
    /// element can complete them. Does nothing here.
    virtual void finishAttributes();
    virtual bool isElementNode() const;
    /// True for text and processing-instruction nodes.
    virtual bool isText() const;
    // Queries for hosts' formatting objects; the library's nodes answer false.
    virtual bool isFO() const;
    virtual bool isCVGO() const;
    virtual bool isArea() const;
    virtual bool isBlock() const;
    virtual bool isInline() const;
    virtual bool isInlineBlock() const;
    virtual bool isNeutral() const;
    virtual bool isOutOfLine() const;
    /// The text of text, processing-instruction and attribute nodes; empty, and ignored, here.
    virtual UnicodeString getText() const;
    virtual void setText(const UnicodeString& text);
    /// Live lists of the descendant elements with that local name (or "*"), of that namespace and
    /// local name, and of every descendant node. They must not outlive this node.
    virtual LxPtr<LxNodeList> getElementsByTagName(LxName localName) const;
    virtual LxPtr<LxNodeList> getElementsByTagNameNS(LxName namespaceUri, LxName localName) const;
    virtual LxPtr<LxNodeList> getDescendantNodes() const;
    /// A cursor over getDescendantNodes() at the first descendant.
    virtual LxNodeIterator getIterator() const;
    /// The loader's hook for attaching each element it creates: appendChild(newChild) here. The
    /// result is the node that now stands for newChild: newChild, another element that the host
    /// put there, or null (or a non-element) to have the element's content skipped.
    virtual LxNode* appendChildEx(LxNode* newChild);
    /// The loader's hook for each text: appends the owner document's createTextNodeElement(text,
    /// this) and returns it; null skips the text.
    virtual LxNode* appendChildText(const UnicodeString& text);
    /// The stored line or column; a node that stores none answers that of its previous sibling,
    /// else of its parent, else -1.
    virtual int getSourceLineNumber() const;
    virtual void setSourceLineNumber(int line);
    virtual int getSourceColumnNumber() const;
    virtual void setSourceColumnNumber(int column);

    // Flags.
    bool getFlag(int mask) const { return (m_flags & mask) != 0; }
    void setFlag(int mask, bool on) { m_flags = on ? (m_flags | mask) : (m_flags & ~mask); }
    bool isLoading() const { return getFlag(FLAG_LOADING); }
    /// The node took part in a load, finished or not.
    bool isLoaded() const { return getFlag(FLAG_LOADING | FLAG_LOADED); }
    /// Turns loading into loaded; changes nothing on a node that is not loading.
    void setLoadDone() {
        if (isLoading()) m_flags = (m_flags & ~FLAG_LOADING) | FLAG_LOADED;
    }

    // Links as they stand, never pulling the loader.
    LxNode* getParentNodeFast() const { return m_parent; }
    bool hasChildNodesFast() const { return m_lastChild != nullptr; }
    LxNode* getFirstChildFast() const { return m_lastChild ? m_lastChild->m_next : nullptr; }
    LxNode* getLastChildFast() const { return m_lastChild; }
    LxNode* getNextSiblingFast() const {
        return m_parent == nullptr || m_parent->m_lastChild == this ? nullptr : m_next;
    }
    /// The nearest ancestor that is not complemental; null when none.
    LxNode* getParentNodeUncomplemental() const;

    /// Detaches every child and releases the reference this node held on it.
    void removeAllChildNodes();
    /// Tears the whole subtree down for a thread that owns it alone: each descendant is detached
    /// and its reference dropped without atomic operations, deleting it at 0. Returns the number
    /// of references dropped (every descendant once).
    long deleteAllChildNodes();

    // Tree queries; none pulls except where it says so.
    bool isDescendantOf(const LxNode* ancestor) const;
    bool isDescendantOrSelfOf(const LxNode* node) const;
    /// After node in document order and not inside it.
    bool isFollowingOf(const LxNode* node) const;
    /// Before node in document order and not one of its ancestors.
    bool isPrecedingOf(const LxNode* node) const;
    int countPrecedingSiblings() const;
    /// Pulls.
    int countFollowingSiblings() const;
    /// Pulls.
    int getChildNodeCount() const;
    /// The ancestors below the document node: 0 for the document element.
    int getNodeDepth() const;
    /// The first child with that local name (pulls); null when none.
    LxNode* getChildNodeByName(LxName localName) const;
    LxNode* getChildNodeByNameNS(LxName namespaceUri, LxName localName) const;
    LxNode* getChildNodeByTypeID(unsigned int typeId) const;
    /// The nearest ancestor (or self, for the OrSelf form) that matches; null when none.
    LxNode* getAncestorByName(LxName localName) const;
    LxNode* getAncestorOrSelfByName(LxName localName) const;
    LxNode* getAncestorByNameNS(LxName namespaceUri, LxName localName) const;
    LxNode* getAncestorByTypeID(unsigned int typeId) const;
    /// The nearest node, from node upwards, that is node's ancestor-or-self and this node's
    /// ancestor-or-self; null when node is null or there is none.
    LxNode* getCommonAncestorOrSelf(const LxNode* node) const;
    /// The nearest ancestor of both (walking from node's parent); null when none.
    LxNode* getCommonAncestor(const LxNode* node) const;
    /// A text's own text; for an element the texts of its text and processing-instruction
    /// descendants in document order (pulls).
    UnicodeString getInnerText() const;

protected:
    explicit LxNode(LxDocument* ownerDocument) : m_owner(reinterpret_cast<std::uintptr_t>(ownerDocument)) {}
    LxNode(const LxNode&) = delete;
    LxNode& operator=(const LxNode&) = delete;

    /// One step of the prefix lookup of an element: the prefix bound to namespaceUri here or in
    /// an ancestor that start also sees bound to it.
    LxName lookupNamespacePrefix(LxName namespaceUri, const LxElement* start) const;

private:
    friend class LxDocument;
    friend class LxElement;
    friend class AttrNodeMap;
    friend class NodeTeardown;
    friend struct OwnNodes;

    /// What operator delete does.
    static void destroy(LxNode* node, std::size_t size, std::align_val_t alignment);
    /// Refuses what cannot become a child of this node, before anything changes.
    void checkNewChild(LxNode* newChild, int source) const;
    /// node is in this node's child list.
    bool isChild(const LxNode* node) const;
    /// Unlinks a child of this node without touching its reference count.
    void unlinkChild(LxNode* child);
    /// Drops this node's link and reference to each child; children whose last reference goes
    /// are deleted without nesting destructors.
    void releaseChildren();

    /// The owner document. Its address is aligned, so the low bits of the field are free for the
    /// marks below.
    LxDocument* ownerDocument() const {
        return reinterpret_cast<LxDocument*>(m_owner & ~(LIBRARY_MADE | ARENA_MADE));
    }
    /// Marks a node that the document's own factories made as an object of exactly one of the
    /// library's classes: no host class is ever made there, so code that reads the node's state in
    /// place, instead of through hooks that a host's class may override, asks for this mark.
    void markLibraryMade() { m_owner |= LIBRARY_MADE; }
    bool isLibraryMade() const { return (m_owner & LIBRARY_MADE) != 0; }
    /// Marks a node whose block is one of its document's arena, to be freed there.
    void markArenaMade() { m_owner |= ARENA_MADE; }

    static constexpr std::uintptr_t LIBRARY_MADE = 1;
    static constexpr std::uintptr_t ARENA_MADE = 2;
    int m_flags = 0;
    LxNode* m_parent = nullptr;
    LxNode* m_next = nullptr;
    LxNode* m_previous = nullptr;
    LxNode* m_lastChild = nullptr;
    // The owner document's address, with the library's marks in its low bits.
    std::uintptr_t m_owner;
};

}  // namespace VexoCommon
