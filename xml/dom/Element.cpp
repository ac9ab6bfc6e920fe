// LxElement, Element and ElementNS.
#include "foundation/ErrorRaise.h"
#include "values/ValueTextAccess.h"
#include "xml/dom/NodeSupport.h"
#include "xml/dom/TreeEdits.h"

#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxXmlUtil.h>

namespace VexoCommon {

// Stores, finds, copies and removes an element's attributes, working on the ring through static
// functions of AttrNodeMap. The map object itself is made only when getAttributes first asks for
// it; from then on m_ring holds the map's marked address and the map keeps the ring's last
// attribute. Setters search the ring, create a missing attribute through the owner document,
// append it and then set its value. Element looks its namespace up from its prefix.
LxElement::~LxElement() {
    // A map that someone else still holds is left empty and without an owner.
    AttrNodeMap* made = madeMap();
    if (made) made->m_owner = nullptr;
    AttrNodeMap::clear(this);
    // Released after the clear, because the ring's last attribute is kept in the map once there is
    // one.
    if (made) made->release();
}

AttrNodeMap* LxElement::map() const {
    if (AttrNodeMap* made = madeMap()) return made;
    static_assert(alignof(AttrNodeMap) > MAP_MADE, "the low bit of the map's address marks it");
    auto* made = new AttrNodeMap(const_cast<LxElement*>(this));
    // The element's own reference, given up in its destructor; other holders may keep the map
    // longer.
    made->addRef();
    // Must be copied before m_ring is overwritten below, or the ring would be lost.
    made->m_last = lastAttribute();
    // Not an attribute: only madeMap() reads the field once it is marked.
    m_ring = reinterpret_cast<LxNode*>(reinterpret_cast<std::uintptr_t>(made) | MAP_MADE);
    return made;
}

LxNamedNodeMap* LxElement::getAttributes() const {
    return map();
}

bool LxElement::hasAttributes() const {
    return lastAttribute() != nullptr;
}

LxPtr<LxNode> LxElement::cloneNode(bool deep) const {
    // The copy gets the namespace the source has now, even where the source looks it up from its
    // prefix.
    LxPtr<LxElement> copy = ownerDocument()->createElementNS(getNamespaceUri(), getPrefix(), getLocalName());
    if (!copy) return nullptr;
    LxNode* last = lastAttribute();
    for (LxNode* a = AttrNodeMap::firstIn(last); a; a = AttrNodeMap::nextIn(last, a))
        copy->setAttributeNS(a->getNamespaceUri(), a->getPrefix(), a->getLocalName(), a->getNodeValue());
    copy->m_flags = m_flags;
    // Inside an outer deep copy this only queues the children, so the copy can be returned without
    // them; the outermost call adds them later.
    if (deep) cloneChildren(this, copy.get());
    return copy;
}

int LxElement::getSourceLineNumber() const {
    // -1 means no line was set on this element, and the base class answers instead.
    return m_line != -1 ? m_line : LxNode::getSourceLineNumber();
}

int LxElement::getSourceColumnNumber() const {
    return m_column != -1 ? m_column : LxNode::getSourceColumnNumber();
}

namespace {

// The ring may hold attribute nodes that are not an LxAttr, as setItem checks only the node type.
// Getters then return null for such a node, although hasAttribute finds it.
LxAttr* asAttr(LxNode* node) {
    return node && node->isA(LxAttr::TYPE_ID) ? static_cast<LxAttr*>(node) : nullptr;
}

}  // namespace

LxValue LxElement::getAttribute(LxName name) const {
    LxAttr* attr = asAttr(AttrNodeMap::findNamed(lastAttribute(), name));
    // A missing attribute and one holding a null value look the same here; hasAttribute tells them
    // apart.
    return attr ? attr->getValue() : LxValue::NULL_VALUE;
}

LxValue LxElement::getAttributeNS(LxName namespaceUri, LxName localName) const {
    LxAttr* attr = asAttr(AttrNodeMap::findNamedNS(lastAttribute(), namespaceUri, localName));
    return attr ? attr->getValue() : LxValue::NULL_VALUE;
}

void LxElement::setAttribute(LxName name, const LxValue& value) {
    LxPtr<LxAttr> attr(asAttr(AttrNodeMap::findNamed(lastAttribute(), name)));
    if (!attr) {
        attr = ownerDocument()->createAttribute(name);
        // The search above found no such attribute, so appending without another search is enough.
        AttrNodeMap::append(this, attr.get());
    }
    attr->setValue(value);
}

void LxElement::setAttributeNS(LxName namespaceUri, LxName prefix, LxName localName, const LxValue& value) {
    LxPtr<LxAttr> attr(asAttr(AttrNodeMap::findNamedNS(lastAttribute(), namespaceUri, localName)));
    if (attr) {
        // The prefix takes no part in the match. Setting q:x where p:x has the same namespace
        // leaves one attribute, now named q:x.
        attr->setPrefix(prefix);
    } else {
        attr = ownerDocument()->createAttributeNS(namespaceUri, prefix, localName);
        AttrNodeMap::append(this, attr.get());
    }
    attr->setValue(value);
}

// Does not search, which saves time on tags with many attributes. The caller must know that the
// namespace and local name are not there yet: a second attribute of the same name would be hidden
// from lookups by the first.
void LxElement::appendAttributeNS(LxName namespaceUri, LxName prefix, LxName localName,
                                  const LxValue& value) {
    LxPtr<LxAttr> attr = ownerDocument()->createAttributeNS(namespaceUri, prefix, localName);
    AttrNodeMap::append(this, attr.get());
    attr->setValue(value);
}

void LxElement::setAttributeNS(LxName namespaceUri, LxName qualifiedName, const LxValue& value) {
    setAttributeNS(namespaceUri, LxXmlUtil::getPrefixFromQName(qualifiedName),
                   LxXmlUtil::getLocalPartFromQName(qualifiedName), value);
}

void LxElement::removeAttribute(LxName name) {
    // The removed node comes back in a temporary LxPtr, so dropping the result gives up the ring's
    // reference.
    AttrNodeMap::removeNamed(this, name);
}

void LxElement::removeAttributeNS(LxName namespaceUri, LxName localName) {
    AttrNodeMap::removeNamedNS(this, namespaceUri, localName);
}

LxAttr* LxElement::getAttributeNode(LxName name) const {
    return asAttr(AttrNodeMap::findNamed(lastAttribute(), name));
}

LxAttr* LxElement::getAttributeNodeNS(LxName namespaceUri, LxName localName) const {
    return asAttr(AttrNodeMap::findNamedNS(lastAttribute(), namespaceUri, localName));
}

void LxElement::getAttributeNodeLocal(LxName localName, std::vector<LxPtr<LxAttr>>* out) const {
    AttrNodeMap::collectLocal(lastAttribute(), localName, out);
}

// Matches by full node name, where setAttributeNodeNS matches by namespace and local name. Both
// return the attribute replaced, null if there was none, or newAttr itself if it was already on
// this element.
LxPtr<LxAttr> LxElement::setAttributeNode(LxAttr* newAttr) {
    LxPtr<LxNode> old = AttrNodeMap::setItem(this, newAttr, false, SOURCE_SET_NAMED_ITEM);
    return LxPtr<LxAttr>(asAttr(old.get()));
}

LxPtr<LxAttr> LxElement::setAttributeNodeNS(LxAttr* newAttr) {
    LxPtr<LxNode> old = AttrNodeMap::setItem(this, newAttr, true, SOURCE_SET_NAMED_ITEM_NS);
    return LxPtr<LxAttr>(asAttr(old.get()));
}

LxPtr<LxAttr> LxElement::removeAttributeNode(LxAttr* oldAttr) {
    // Null is an error, but an attribute that is not on this element just gives a null result.
    if (!oldAttr) throwLibError(LIB_NULL_ARGUMENT, SOURCE_REMOVE_ATTRIBUTE_NODE, u"oldAttr");
    LxPtr<LxNode> removed = AttrNodeMap::removeFrom(this, oldAttr);
    return LxPtr<LxAttr>(asAttr(removed.get()));
}

bool LxElement::hasAttribute(LxName name) const {
    return AttrNodeMap::findNamed(lastAttribute(), name) != nullptr;
}

bool LxElement::hasAttributeNS(LxName namespaceUri, LxName localName) const {
    return AttrNodeMap::findNamedNS(lastAttribute(), namespaceUri, localName) != nullptr;
}

// Ignores namespaces: both "x" and "p:x" answer to "x".
bool LxElement::hasAttributeLocal(LxName localName) const {
    LxNode* last = lastAttribute();
    for (LxNode* a = AttrNodeMap::firstIn(last); a; a = AttrNodeMap::nextIn(last, a))
        if (a->getLocalName() == localName) return true;
    return false;
}

void LxElement::setAttributeEx(LxName namespaceUri, LxName prefix, LxName localName,
                               const UnicodeString& text) {
    // The value refers to text for the call; an attribute, or a host's node, takes a copy.
    setAttributeNS(namespaceUri, prefix, localName, LxValueTextAccess::borrow(text, UNIT_NONE));
}

void LxElement::getAttributeLocal(LxName localName, std::vector<LxValue>* out) const {
    if (!out) return;
    std::vector<LxPtr<LxAttr>> attributes;
    // The attributes are collected and held first, so a getValue that changes the ring cannot
    // upset the walk. The values are added to what out already holds.
    getAttributeNodeLocal(localName, &attributes);
    for (const LxPtr<LxAttr>& attr : attributes) out->push_back(attr->getValue());
}

Element::~Element() = default;

void Element::setPrefix(LxName prefix) {
    // The namespace follows the prefix, and lists by namespace with it.
    TreeEdits::noteChange();
    m_prefix = prefix;
}

LxName Element::getNamespaceUri() const {
    // Looked up at each call and not stored, so the answer can change when the element is moved.
    return lookupNamespaceUri(m_prefix);
}

ElementNS::~ElementNS() = default;

}  // namespace VexoCommon
