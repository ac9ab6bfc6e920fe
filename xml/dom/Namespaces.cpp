// The namespace lookups of DOM Level 3, walked up the ancestors as loops.
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>

namespace VexoCommon {

namespace {

// The element that answers for node, by node type: an element itself, an attribute's owner, a
// document's document element, a text's element parent; null for the types without namespaces.
const LxNode* answeringElement(const LxNode* node) {
    switch (node->getNodeType()) {
        case ELEMENT_NODE: return node;
        case ATTRIBUTE_NODE:
            return node->isA(LxAttr::TYPE_ID) ? static_cast<const LxAttr*>(node)->getOwnerElement() : nullptr;
        case DOCUMENT_NODE:
            return node->isA(LxDocument::TYPE_ID) ? static_cast<const LxDocument*>(node)->getDocumentElement()
                                                  : nullptr;
        case DOCUMENT_FRAGMENT_NODE:
        case ENTITY_NODE:
        case DOCUMENT_TYPE_NODE:
        case NOTATION_NODE: return nullptr;
        default: {
            const LxNode* parent = node->getParentNode();
            return parent && parent->getNodeType() == ELEMENT_NODE ? parent : nullptr;
        }
    }
}

const LxNode* parentElement(const LxNode* element) {
    const LxNode* parent = element->getParentNode();
    return parent && parent->getNodeType() == ELEMENT_NODE ? parent : nullptr;
}

// A plain Element computes its namespace by these very lookups, so its own names never decide.
bool isPlainElement(const LxNode* element) {
    return element->isA(Element::TYPE_ID) && !element->isA(ElementNS::TYPE_ID);
}

// Calls visit(attribute) for each attribute of element in map order until it answers true; the
// map is held meanwhile.
template <class Visit>
bool forEachDeclaration(const LxNode* element, Visit visit) {
    if (!element->hasAttributes()) return false;
    LxPtr<LxNamedNodeMap> map(element->getAttributes());
    for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
        if (visit(a)) return true;
    return false;
}

LxName lookupUriFrom(const LxNode* element, LxName prefix) {
    for (const LxNode* e = element; e; e = parentElement(e)) {
        if (!isPlainElement(e)) {
            LxName ns = e->getNamespaceUri();
            if (!ns.isEmpty() && e->getPrefix() == prefix) return ns;
        }
        LxName found;
        bool declared = forEachDeclaration(e, [&](const LxNode* a) {
            if ((a->getPrefix() == NAME_xmlns && a->getLocalName() == prefix) ||
                (a->getLocalName() == NAME_xmlns && prefix.isEmpty())) {
                found = LxName(a->getNodeValue());
                return true;
            }
            return false;
        });
        if (declared) return found;
    }
    return LxName();
}

}  // namespace

LxName LxNode::lookupNamespaceUri(LxName prefix) const {
    const LxNode* element = answeringElement(this);
    if (!element) return LxName();
    if (element != this) return element->lookupNamespaceUri(prefix);
    return lookupUriFrom(this, prefix);
}

bool LxNode::isDefaultNamespace(LxName namespaceUri) const {
    const LxNode* element = answeringElement(this);
    if (!element) return false;
    if (element != this) return element->isDefaultNamespace(namespaceUri);
    LxValue uri(namespaceUri);
    for (const LxNode* e = this; e; e = parentElement(e)) {
        if (e->getPrefix().isEmpty()) return e->getNamespaceUri() == namespaceUri;
        bool answer = false;
        bool declared = forEachDeclaration(e, [&](const LxNode* a) {
            if (a->getLocalName() != NAME_xmlns) return false;
            answer = a->getNodeValue() == uri;
            return true;
        });
        if (declared) return answer;
    }
    return false;
}

LxName LxNode::lookupPrefix(LxName namespaceUri) const {
    const LxNode* element = answeringElement(this);
    if (!element) return LxName();
    if (element != this) return element->lookupPrefix(namespaceUri);
    return lookupNamespacePrefix(namespaceUri, static_cast<const LxElement*>(this));
}

LxName LxNode::lookupNamespacePrefix(LxName namespaceUri, const LxElement* start) const {
    LxValue uri(namespaceUri);
    for (const LxNode* e = this; e; e = parentElement(e)) {
        if (!isPlainElement(e) && e->getNamespaceUri() == namespaceUri) {
            LxName prefix = e->getPrefix();
            if (!prefix.isEmpty() && start->lookupNamespaceUri(prefix) == namespaceUri) return prefix;
        }
        LxName found;
        bool declared = forEachDeclaration(e, [&](const LxNode* a) {
            if (a->getPrefix() != NAME_xmlns || !(a->getNodeValue() == uri)) return false;
            if (start->lookupNamespaceUri(a->getLocalName()) != namespaceUri) return false;
            found = a->getLocalName();
            return true;
        });
        if (declared) return found;
    }
    return LxName();
}

}  // namespace VexoCommon
