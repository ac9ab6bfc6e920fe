// LxDocumentFragment, a plain container node.
#pragma once

#include <PavoCommon/xml/LxNode.h>

namespace VexoCommon {

/// A container of nodes. Appended to another node it becomes a child like any other node; its
/// children stay inside it.
class PAVO_EXPORT LxDocumentFragment : public LxNode {
    LX_DECLARE_TYPE(LxNode, 0x319C59B1, u"LxDocumentFragment")

public:
    explicit LxDocumentFragment(LxDocument* ownerDocument) : LxNode(ownerDocument) {}
    ~LxDocumentFragment() override;

    LxName getLocalName() const override { return NAME_hash_document_fragment; }
    LxNodeType getNodeType() const override { return DOCUMENT_FRAGMENT_NODE; }
    /// A new fragment of the owner document; with deep, holding copies of the children.
    LxPtr<LxNode> cloneNode(bool deep) const override;
};

}  // namespace VexoCommon
