// LxElement with its concrete classes Element and ElementNS, and AttrNodeMap, the attribute map
// of an element.
#pragma once

#include <PavoCommon/xml/LxAttr.h>
#include <PavoCommon/xml/LxNode.h>

#include <cstdint>
#include <vector>

namespace VexoCommon {

class AttrNodeMap;

/// An element: a node with an attribute map and the source position of its start tag. Attribute
/// values are typed LxValues; the loader stores every attribute it reads as a string value
/// through setAttributeEx, which hosts may override.
class PAVO_EXPORT LxElement : public LxNode {
    LX_DECLARE_TYPE(LxNode, 0xD31942AA, u"LxElement")

public:
    /// Releases the attribute map (and with it every attribute), then the children.
    ~LxElement() override;

    LxNodeType getNodeType() const override { return ELEMENT_NODE; }
    /// The attribute map; never null.
    LxNamedNodeMap* getAttributes() const override;
    bool hasAttributes() const override;
    /// A copy made by the owner document's createElementNS with the attributes and the flags (not
    /// the source position); with deep, copies of the children through their own cloneNode.
    LxPtr<LxNode> cloneNode(bool deep) const override;
    bool isElementNode() const override { return true; }
    int getSourceLineNumber() const override;
    void setSourceLineNumber(int line) override { m_line = line; }
    int getSourceColumnNumber() const override;
    void setSourceColumnNumber(int column) override { m_column = column; }

    /// The value of the attribute of that node name (or of that namespace and local name), or
    /// LxValue::NULL_VALUE when there is none.
    virtual LxValue getAttribute(LxName name) const;
    virtual LxValue getAttributeNS(LxName namespaceUri, LxName localName) const;
    /// Sets the value of the attribute of that node name, creating it (through the owner
    /// document's createAttribute) at the end of the map when there is none.
    virtual void setAttribute(LxName name, const LxValue& value);
    /// Sets the value of the attribute of that namespace and local name, giving an existing one
    /// the new prefix, or creating it (createAttributeNS) at the end of the map.
    virtual void setAttributeNS(LxName namespaceUri, LxName prefix, LxName localName, const LxValue& value);
    virtual void setAttributeNS(LxName namespaceUri, LxName qualifiedName, const LxValue& value);
    /// Removes the attribute and drops the element's reference to it; nothing when there is none.
    virtual void removeAttribute(LxName name);
    virtual void removeAttributeNS(LxName namespaceUri, LxName localName);
    /// The attribute itself, valid while the element holds it (or an LxPtr does); null when none.
    virtual LxAttr* getAttributeNode(LxName name) const;
    virtual LxAttr* getAttributeNodeNS(LxName namespaceUri, LxName localName) const;
    /// Appends every attribute with that local name in map order; nothing when out is null.
    virtual void getAttributeNodeLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const;
    /// The map's setNamedItem / setNamedItemNS: the element takes a reference to newAttr, and the
    /// attribute it replaces comes back detached (the caller's); newAttr itself when the element
    /// holds it already, else null. Throws LxError LIB_NULL_ARGUMENT for null, LIB_WRONG_DOCUMENT for another
    /// document's attribute, LIB_ATTR_IN_USE for one that another element holds and LIB_NOT_A_CHILD for one
    /// that holds this element among its own descendants.
    virtual LxPtr<LxAttr> setAttributeNode(LxAttr* newAttr);
    virtual LxPtr<LxAttr> setAttributeNodeNS(LxAttr* newAttr);
    /// Unlinks oldAttr and returns it; null when the map does not hold it; LIB_NULL_ARGUMENT for null.
    virtual LxPtr<LxAttr> removeAttributeNode(LxAttr* oldAttr);
    virtual bool hasAttribute(LxName name) const;
    virtual bool hasAttributeNS(LxName namespaceUri, LxName localName) const;
    virtual bool hasAttributeLocal(LxName localName) const;
    /// The loader's hook for each attribute: setAttributeNS with a string value of text. That value
    /// refers to text for the length of the call; a copy of it owns its text.
    virtual void setAttributeEx(LxName namespaceUri, LxName prefix, LxName localName,
                                const UnicodeString& text);

    /// Appends the value of every attribute with that local name; nothing when out is null.
    void getAttributeLocal(LxName localName, std::vector<LxValue>* out) const;

protected:
    explicit LxElement(LxDocument* ownerDocument) : LxNode(ownerDocument) {}

private:
    friend class AttrNodeMap;
    friend struct OwnNodes;
    /// The map handed out by getAttributes, made on first need: the loader and the attribute
    /// members work on the ring itself, so that an element costs no block for its map.
    AttrNodeMap* map() const;
    /// The map once made, else null.
    AttrNodeMap* madeMap() const;
    /// The ring's last attribute, whose next link is the first; null when there is none.
    LxNode* lastAttribute() const;
    void setLastAttribute(LxNode* last);
    /// Creates the attribute through the owner document's createAttributeNS, puts it at the end of
    /// the ring and gives it value, without looking for one of that name first.
    void appendAttributeNS(LxName namespaceUri, LxName prefix, LxName localName, const LxValue& value);

    // The ring's last attribute until the map is made; from then on the map, marked by the low
    // bit, which holds the last attribute in its place. An element thus needs no word of its own
    // for a map that is seldom asked for. The element holds one reference on the map.
    mutable LxNode* m_ring = nullptr;
    static constexpr std::uintptr_t MAP_MADE = 1;
    int m_line = -1;
    int m_column = -1;
};

/// An element with a prefix and a local name; its namespace is looked up from the prefix at
/// every call, so it follows the declarations in force where the element stands.
class PAVO_EXPORT Element : public LxElement {
    LX_DECLARE_TYPE(LxElement, 0xD27D366C, u"Element")

public:
    Element(LxDocument* ownerDocument, LxName prefix, LxName localName)
        : LxElement(ownerDocument), m_prefix(prefix), m_localName(localName) {}
    ~Element() override;

    LxName getLocalName() const override { return m_localName; }
    LxName getNamespaceUri() const override;
    LxName getPrefix() const override { return m_prefix; }
    void setPrefix(LxName prefix) override;

private:
    LxName m_prefix;
    LxName m_localName;
};

/// An element that stores its namespace.
class PAVO_EXPORT ElementNS : public Element {
    LX_DECLARE_TYPE(Element, 0xC08077FC, u"ElementNS")

public:
    ElementNS(LxDocument* ownerDocument, LxName namespaceUri, LxName prefix, LxName localName)
        : Element(ownerDocument, prefix, localName), m_namespaceUri(namespaceUri) {}
    ~ElementNS() override;

    LxName getNamespaceUri() const override { return m_namespaceUri; }

private:
    LxName m_namespaceUri;
};

/// The attributes of one element, in the order in which they were first set, linked in a ring
/// through their next links; a plain ring, walked for every lookup, since elements have few
/// attributes. The element holds the ring and one reference on each attribute; the map is its
/// view and holds no reference on its element. A map that outlives its element is empty and has
/// no owner.
class PAVO_EXPORT AttrNodeMap : public LxNamedNodeMap {
    LX_DECLARE_TYPE(LxNamedNodeMap, 0xF49D3AEA, u"AttrNodeMap")

public:
    explicit AttrNodeMap(LxElement* owner) : m_owner(owner) {}
    ~AttrNodeMap() override;

    LxNode* getFirstNode() const override;
    LxNode* getLastNode() const override;
    LxNode* getNextNode(LxNode* n) const override;
    LxNode* getPreviousNode(LxNode* n) const override;
    int getLength() const override;
    LxNode* item(int index) const override;
    LxNode* getNamedItem(LxName name) const override;
    LxNode* getNamedItemNS(LxName namespaceUri, LxName localName) const override;
    void getNamedItemLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const override;
    /// Errors, checked before anything changes: LIB_NULL_ARGUMENT null, LIB_WRONG_DOCUMENT another document's
    /// node, LIB_NOT_AN_ATTR not an attribute, LIB_ATTR_IN_USE held by another element, LIB_NOT_A_CHILD
    /// holding the element below it.
    LxPtr<LxNode> setNamedItem(LxNode* arg) override;
    LxPtr<LxNode> setNamedItemNS(LxNode* arg) override;
    LxPtr<LxNode> removeNamedItem(LxName name) override;
    LxPtr<LxNode> removeNamedItemNS(LxName namespaceUri, LxName localName) override;

    bool isEmpty() const;
    /// Unlinks attr when the map holds it and returns it; null otherwise.
    LxPtr<LxNode> removeNode(LxNode* attr);

private:
    friend class LxElement;
    friend struct OwnNodes;
    // The ring's operations, for the map and for the element alike; last is the owner's last
    // attribute (null when it has none).
    LxNode* ringLast() const;
    static LxNode* firstIn(LxNode* last);
    static LxNode* nextIn(LxNode* last, LxNode* n);
    template <class Match>
    static LxNode* find(LxNode* last, Match match);
    static LxNode* findNamed(LxNode* last, LxName name);
    static LxNode* findNamedNS(LxNode* last, LxName namespaceUri, LxName localName);
    static void collectLocal(LxNode* last, LxName localName, std::vector<LxPtr<LxAttr>>* out);
    /// Links a new attribute at the end of owner's ring; the element takes a reference.
    static void append(LxElement* owner, LxNode* attr);
    static LxPtr<LxNode> setItem(LxElement* owner, LxNode* arg, bool byNamespace, int source);
    template <class Match>
    static LxPtr<LxNode> removeMatching(LxElement* owner, Match match);
    static LxPtr<LxNode> removeNamed(LxElement* owner, LxName name);
    static LxPtr<LxNode> removeNamedNS(LxElement* owner, LxName namespaceUri, LxName localName);
    static LxPtr<LxNode> removeFrom(LxElement* owner, LxNode* attr);
    /// Unlinks and releases every attribute of owner.
    static void clear(LxElement* owner);

    LxElement* m_owner;        // null once the element is gone
    LxNode* m_last = nullptr;  // the owner's last attribute when the owner made this map
    mutable WalkMemo m_memo;
};

inline AttrNodeMap* LxElement::madeMap() const {
    auto bits = reinterpret_cast<std::uintptr_t>(m_ring);
    return bits & MAP_MADE ? reinterpret_cast<AttrNodeMap*>(bits & ~MAP_MADE) : nullptr;
}

inline LxNode* LxElement::lastAttribute() const {
    if (AttrNodeMap* made = madeMap()) return made->m_last;
    return m_ring;
}

inline void LxElement::setLastAttribute(LxNode* last) {
    if (AttrNodeMap* made = madeMap())
        made->m_last = last;
    else
        m_ring = last;
}

}  // namespace VexoCommon
