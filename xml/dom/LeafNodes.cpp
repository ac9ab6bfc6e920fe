// LxTextNode, LxPINode and LxDocumentFragment.
#include "xml/dom/NodeSupport.h"

#include <PavoCommon/xml/LxDocument.h>

namespace VexoCommon {

// Gives text nodes their value and copies text, processing instructions and fragments through the
// owner document's factories, with only a fragment copying children.
LxTextNode::~LxTextNode() = default;

LxValue LxTextNode::getNodeValue() const {
    return LxValue(m_text, UNIT_NONE);
}

void LxTextNode::setNodeValue(const LxValue& value) {
    // Only the text is kept: a number with a unit reads back as a string with UNIT_NONE.
    m_text = value.toString();
}

LxPtr<LxNode> LxTextNode::cloneNode(bool) const {
    return getOwnerDocument()->createTextNode(m_text);
}

LxPINode::~LxPINode() = default;

LxPtr<LxNode> LxPINode::cloneNode(bool) const {
    return getOwnerDocument()->createProcessingInstruction(text());
}

LxDocumentFragment::~LxDocumentFragment() = default;

LxPtr<LxNode> LxDocumentFragment::cloneNode(bool deep) const {
    LxPtr<LxDocumentFragment> copy = getOwnerDocument()->createDocumentFragment();
    if (!copy) return nullptr;
    if (deep) cloneChildren(this, copy.get());
    return copy;
}

}  // namespace VexoCommon
