// LxAttr, Attr and AttrNS.
#include "values/ValueTextAccess.h"
#include "xml/dom/TreeEdits.h"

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

LxValue Attr::getValue() const {
    if (m_text.isEmpty()) return m_value.getValue();
    // The value carries the name in its bit word, as the one held in m_value does.
    LxNamedValue value(LxValue(m_text, m_value.getUnitType()), m_value.getName());
    return LxValue(std::move(value));
}

void Attr::setValue(const LxValue& value) {
    // A declaration's value is the namespace of the elements below, which lists by namespace read.
    TreeEdits::noteChange();
    // An empty text stays in m_value, which keeps a string without payload as it is.
    if (value.isString() && !value.isEmpty()) {
        m_text = LxValueTextAccess::view(value);
        // m_value keeps the name, and the text's unit in the unit bits of a null value.
        m_value.setValue(LxValue::NULL_VALUE);
        m_value.setUnitType(value.getUnitType());
        return;
    }
    m_value.setValue(value);
    m_text.remove();
}

LxElement* Attr::getOwnerElement() const {
    return static_cast<LxElement*>(getParentNodeFast());
}

AttrNS::AttrNS(LxDocument* ownerDocument, LxName namespaceUri, LxName prefix, LxName localName)
    : Attr(ownerDocument, localName), m_namespaceUri(namespaceUri), m_prefix(prefix) {}

AttrNS::~AttrNS() = default;

LxName AttrNS::getNodeName() const {
    return LxXmlUtil::makeQName(m_prefix, getLocalName());
}

void AttrNS::setPrefix(LxName prefix) {
    // The prefix "xmlns" makes a declaration of the attribute.
    TreeEdits::noteChange();
    m_prefix = prefix;
}

LxName AttrNS::getNamespaceUri() const {
    if (m_namespaceUri.isEmpty() && !m_prefix.isEmpty()) return lookupNamespaceUri(m_prefix);
    return m_namespaceUri;
}

}  // namespace VexoCommon
