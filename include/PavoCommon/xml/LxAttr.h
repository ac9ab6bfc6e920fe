// LxAttr, the attribute node, with its concrete classes Attr (a name and a value) and AttrNS
// (a namespace and a prefix besides).
#pragma once

#include <PavoCommon/values/LxNamedValue.h>
#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

/// An attribute: a typed value held in its element's attribute map. Attributes are not children:
/// their parent link is the owner element, and they answer null for parent and siblings. An
/// attribute removed from its element, or outliving it, keeps its name and value and has no owner.
class PAVO_EXPORT LxAttr : public LxNode {
    LX_DECLARE_TYPE(LxNode, 0xC5B6A2E2, u"LxAttr")

public:
    /// The value's text form.
    UnicodeString getText() const override;
    /// Stores a string value of text, unit none.
    void setText(const UnicodeString& text) override;

    /// A copy of the stored value.
    virtual LxValue getValue() const = 0;
    /// Stores a copy of value; the attribute keeps its name.
    virtual void setValue(const LxValue& value) = 0;
    /// The element whose map holds the attribute, or null.
    virtual LxElement* getOwnerElement() const = 0;

protected:
    explicit LxAttr(LxDocument* ownerDocument) : LxNode(ownerDocument) {}
};

/// An attribute without namespace: its name is the qualified name it was created with.
class PAVO_EXPORT Attr : public LxAttr {
public:
    Attr(LxDocument* ownerDocument, LxName name);
    ~Attr() override;

    LxName getNodeName() const override { return m_value.getName(); }
    LxName getLocalName() const override { return m_value.getName(); }
    LxValue getNodeValue() const override { return getValue(); }
    void setNodeValue(const LxValue& value) override { setValue(value); }
    LxNodeType getNodeType() const override { return ATTRIBUTE_NODE; }
    LxNode* getParentNode() const override { return nullptr; }
    LxNode* getPreviousSibling() const override { return nullptr; }
    LxNode* getNextSibling() const override { return nullptr; }

    LxValue getValue() const override;
    void setValue(const LxValue& value) override;
    LxElement* getOwnerElement() const override;

private:
    friend struct OwnNodes;
    // A string value, which nearly every attribute holds, keeps its text here rather than in a
    // block of its own, and m_value is then a null value that carries the text's unit; every
    // other value, an empty string included, stays in m_value alone. So the text is held here
    // exactly when it is not empty, and the attribute needs no word to tell.
    LxNamedValue m_value;  // named with the attribute's (local) name
    UnicodeString m_text;  // the text of a string value held here, else empty
};

/// An attribute with a namespace and a prefix. An empty stored namespace with a prefix means that
/// the namespace is looked up from the prefix on the owner element whenever it is asked for.
class PAVO_EXPORT AttrNS : public Attr {
    LX_DECLARE_TYPE(LxAttr, 0x8EEE55FD, u"AttrNS")

public:
    AttrNS(LxDocument* ownerDocument, LxName namespaceUri, LxName prefix, LxName localName);
    ~AttrNS() override;

    LxName getNodeName() const override;
    LxName getNamespaceUri() const override;
    LxName getPrefix() const override { return m_prefix; }
    void setPrefix(LxName prefix) override;

private:
    LxName m_namespaceUri;
    LxName m_prefix;
};

}  // namespace VexoCommon
