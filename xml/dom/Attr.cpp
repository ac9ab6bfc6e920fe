// LxAttr, Attr and AttrNS.
#include <PavoCommon/xml/LxAttr.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxXmlUtil.h>

namespace VexoCommon {

UnicodeString LxAttr::getText() const {
    return getValue().toString();
}

void LxAttr::setText(const UnicodeString& text) {
    setValue(LxValue(text, UNIT_NONE));
}

Attr::Attr(LxDocument* ownerDocument, LxName name) : LxAttr(ownerDocument), m_value(LxValue(), name) {}

Attr::~Attr() = default;

LxElement* Attr::getOwnerElement() const {
    return static_cast<LxElement*>(getParentNodeFast());
}

AttrNS::AttrNS(LxDocument* ownerDocument, LxName namespaceUri, LxName prefix, LxName localName)
    : Attr(ownerDocument, localName), m_namespaceUri(namespaceUri), m_prefix(prefix) {}

AttrNS::~AttrNS() = default;

LxName AttrNS::getNodeName() const {
    return LxXmlUtil::makeQName(m_prefix, getLocalName());
}

LxName AttrNS::getNamespaceUri() const {
    if (m_namespaceUri.isEmpty() && !m_prefix.isEmpty()) return lookupNamespaceUri(m_prefix);
    return m_namespaceUri;
}

}  // namespace VexoCommon
