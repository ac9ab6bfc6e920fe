// OwnNodes: the state of the library's own node classes, read in place by the library's code.
#pragma once

#include "values/ValueTextAccess.h"
#include "xml/dom/NodeArena.h"

#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxTextNode.h>

#include <cstdint>
#include <cstring>

namespace VexoCommon {

// The document's factories make and mark every Element, ElementNS, Attr, AttrNS and LxTextNode they make;
// nothing else in the library makes one, and a host's class is always made by the host itself,
// so a marked node is an object of exactly one of these classes and its hooks are the library's
// own. For it the saver reads the state those hooks would copy; any other node, a host's class
// that answers the library's type id included, is asked through its hooks.
struct OwnNodes {
    /// The longest text that a string object holds in its own storage, without a buffer.
    static constexpr int INLINE_UNITS =
        static_cast<int>((sizeof(UnicodeString) - sizeof(void*) - sizeof(std::int16_t)) / sizeof(char16_t));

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
    /// A new marked text node of the document. In the arena, a text too long for the string
    /// object's own storage (but not too long for a block) is copied behind the node, in the same
    /// block, and the node's string reads it there: one block instead of two.
    static LxTextNode* makeText(NodeArena& arena, LxDocument* document, const UnicodeString& text) {
        const int units = text.length();
        const std::size_t bytes = sizeof(LxTextNode) + sizeof(char16_t) * static_cast<std::size_t>(units);
        if (!NodeArena::ENABLED || units <= INLINE_UNITS || bytes > NodeArena::LARGEST_BLOCK)
            return make<LxTextNode>(arena, document, text);
        void* block = arena.allocate(bytes);
        auto* behind = reinterpret_cast<char16_t*>(static_cast<char*>(block) + sizeof(LxTextNode));
        std::memcpy(behind, text.getBuffer(), bytes - sizeof(LxTextNode));
        // A read-only alias, set in place: nothing here allocates or throws, and a copy of it is a
        // copy of the text.
        auto* node = ::new (block) LxTextNode(document);
        node->m_text.setTo(false, behind, units);
        node->markArenaMade();
        return mark(node);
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
