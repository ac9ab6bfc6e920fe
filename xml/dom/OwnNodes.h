// OwnNodes: the state of the library's own node classes, read in place by the library's code.
#pragma once

#include "values/ValueTextAccess.h"
#include "xml/dom/NodeArena.h"

#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxTextNode.h>

namespace VexoCommon {

// The document's factories make and mark every Element, ElementNS, Attr, AttrNS and LxTextNode they make;
// nothing else in the library makes one, and a host's class is always made by the host itself,
// so a marked node is an object of exactly one of these classes and its hooks are the library's
// own. For it the saver reads the state those hooks would copy; any other node, a host's class
// that answers the library's type id included, is asked through its hooks.
struct OwnNodes {
    template <class Node>
    static Node* mark(Node* node) {
        node->markLibraryMade();
        return node;
    }
    /// A new marked Node made in the document's arena, freed there when it goes (outside the arena,
    /// with new, in sanitizer builds).
    template <class Node, class... Args>
    static Node* make(NodeArena& arena, Args&&... args) {
        if constexpr (NodeArena::ENABLED) {
            Node* node = arena.make<Node>(std::forward<Args>(args)...);
            node->markArenaMade();
            return mark(node);
        } else {
            return mark(new Node(std::forward<Args>(args)...));
        }
    }
    static bool isMarked(const LxNode* node) { return node->isLibraryMade(); }

    /// The text of a marked text node, what its getText() copies; null for every other node of the
    /// text type.
    static const UnicodeString* text(const LxNode* textNode) {
        if (!isMarked(textNode)) return nullptr;
        return &static_cast<const LxTextNode*>(textNode)->m_text;
    }

    /// The text of a marked attribute that holds a string value, what getNodeValue().toString()
    /// would give; null for every other attribute.
    static const UnicodeString* attributeText(const LxNode* attr) {
        if (!isMarked(attr)) return nullptr;
        const auto* held = static_cast<const Attr*>(attr);
        return held->m_text.isEmpty() ? nullptr : &held->m_text;
    }

    /// A marked element, whose getAttributes() is a view of its ring; null for any other element,
    /// whose map is asked for.
    static const LxElement* plainElement(const LxNode* element) {
        return isMarked(element) ? static_cast<const LxElement*>(element) : nullptr;
    }
    /// The first attribute of the ring and the one after attr, as the map's getFirstNode and
    /// getNextNode give them, reading the ring afresh at each step.
    static LxNode* firstAttribute(const LxElement* element) {
        return AttrNodeMap::firstIn(element->lastAttribute());
    }
    static LxNode* nextAttribute(const LxElement* element, LxNode* attr) {
        return AttrNodeMap::nextIn(element->lastAttribute(), attr);
    }
    /// What setAttributeEx does on a marked element when it holds no attribute of that namespace
    /// and local name: for the loader, once it knows that the element holds none.
    static void appendAttribute(LxElement* element, LxName namespaceUri, LxName prefix, LxName localName,
                                const UnicodeString& text) {
        element->appendAttributeNS(namespaceUri, prefix, localName,
                                   LxValueTextAccess::borrow(text, UNIT_NONE));
    }
};

}  // namespace VexoCommon
