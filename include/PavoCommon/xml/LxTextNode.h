// LxTextNode, the node of character data.
#pragma once

#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

/// Character data. Its local and node name is "#text"; its value is a string value of the text.
class PAVO_EXPORT LxTextNode : public LxNode {
    LX_DECLARE_TYPE(LxNode, 0x92151179, u"LxTextNode")

public:
    LxTextNode(LxDocument* ownerDocument, const UnicodeString& text) : LxNode(ownerDocument), m_text(text) {}
    /// Takes the text over without copying it.
    LxTextNode(LxDocument* ownerDocument, UnicodeString&& text)
        : LxNode(ownerDocument), m_text(std::move(text)) {}
    ~LxTextNode() override;

    LxName getLocalName() const override { return NAME_hash_text; }
    /// A string value of the text, unit none.
    LxValue getNodeValue() const override;
    /// The text becomes the value's text form.
    void setNodeValue(const LxValue& value) override;
    LxNodeType getNodeType() const override { return TEXT_NODE; }
    /// The owner document's createTextNode of the text; deep makes no difference.
    LxPtr<LxNode> cloneNode(bool deep) const override;
    bool isText() const override { return true; }
    UnicodeString getText() const override { return m_text; }
    void setText(const UnicodeString& text) override { m_text = text; }

    /// The length in UTF-16 code units; getData and setData are getText and setText.
    virtual int getLength() const { return m_text.length(); }
    virtual UnicodeString getData() const { return m_text; }
    virtual void setData(const UnicodeString& text) { m_text = text; }

protected:
    const UnicodeString& text() const { return m_text; }

private:
    friend struct OwnNodes;
    /// An empty text, for the document's factory, which sets the text in place.
    explicit LxTextNode(LxDocument* ownerDocument) : LxNode(ownerDocument) {}

    UnicodeString m_text;
};

}  // namespace VexoCommon
