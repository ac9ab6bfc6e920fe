// LxPINode, the node of a processing instruction.
#pragma once

#include <PavoCommon/xml/LxTextNode.h>

namespace VexoCommon {

/// A processing instruction: its text is the whole content, target included. It answers isText()
/// true like a text node (so inner text includes it) and is told apart by getNodeType() 7.
class PAVO_EXPORT LxPINode : public LxTextNode {
    LX_DECLARE_TYPE(LxTextNode, 0x1A6FA3CF, u"LxPINode")

public:
    LxPINode(LxDocument* ownerDocument, const UnicodeString& text) : LxTextNode(ownerDocument, text) {}
    ~LxPINode() override;

    LxNodeType getNodeType() const override { return PROCESSING_INSTRUCTION_NODE; }
    /// The owner document's createProcessingInstruction of the content.
    LxPtr<LxNode> cloneNode(bool deep) const override;
};

}  // namespace VexoCommon
