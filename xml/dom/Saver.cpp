// Saving: the tree walked once and written through the document's serializer.
#include "xml/dom/Loader.h"
#include "xml/dom/OwnNodes.h"

#include "foundation/ErrorRaise.h"
#include "foundation/TextMemory.h"

#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/xml/LxDocument.h>

#include <new>
#include <sstream>

namespace VexoCommon {

namespace {

// A stream that has failed and outlives every serializer. Given to a serializer as its output,
// it makes the serializer let go of the one it had, which the caller may destroy next, and close
// a file that it opened for the save.
std::ostream& detachedOutput() {
    // Built in place and never destroyed, so that a serializer destroyed at exit may still flush it.
    alignas(std::ostream) static unsigned char storage[sizeof(std::ostream)];
    static std::ostream* const out = new (storage) std::ostream(nullptr);
    return *out;
}

// Runs steps of a save; when one fails, the serializer lets go of the output, the document drops
// the serializer when asked to, and the error passes on.
template <class Steps>
void runSave(LxDocument* document, LxXmlSerializer* serializer, bool dropOnError, const Steps& steps) {
    try {
        steps();
    } catch (...) {
        try {
            serializer->setOutput(detachedOutput(), UnicodeString());
        } catch (...) {
            // A serializer refuses a failed stream; the error to report is the one that ended the save.
        }
        if (dropOnError) document->setSerializer(nullptr);
        throw;
    }
}

}  // namespace

template <class Output>
void LxDocument::saveTo(Output& output, LxNode* node, const UnicodeString& encoding,
                        const UnicodeString& comment, const UnicodeString& doctype, const UnicodeString& pi) {
    // The output may be the very file that a pull load still reads.
    m_loader->finish();
    LxXmlSerializer* serializer = getSerializer();
    LxPtr<LxXmlSerializer> hold(serializer);
    runSave(this, serializer, false, [&] { serializer->setOutput(output, encoding); });
    runSave(this, serializer, true, [&] {
        serializer->startDocument(UnicodeString(), UnicodeString());
        if (comment.length() != 0) serializer->comment(comment);
        if (doctype.length() != 0) serializer->docdecl(doctype);
        if (pi.length() != 0) serializer->processingInstruction(pi);
        doSave(node ? node : this);
        serializer->endDocument();
    });
}

void LxDocument::save(const UnicodeString& path, LxNode* node) {
    save(path, node, UnicodeString());
}

void LxDocument::save(const UnicodeString& path, LxNode* node, const UnicodeString& encoding) {
    save(path, node, encoding, UnicodeString());
}

void LxDocument::save(const UnicodeString& path, LxNode* node, const UnicodeString& encoding,
                      const UnicodeString& pi) {
    saveTo(path, node, encoding, UnicodeString(), UnicodeString(), pi);
}

void LxDocument::save(std::ostream& out, LxNode* node, const UnicodeString& encoding) {
    save(out, node, encoding, UnicodeString());
}

void LxDocument::save(std::ostream& out, LxNode* node, const UnicodeString& encoding,
                      const UnicodeString& pi) {
    saveTo(out, node, encoding, UnicodeString(), UnicodeString(), pi);
}

void LxDocument::save(const UnicodeString& comment, const UnicodeString& doctype, std::ostream& out,
                      LxNode* node, const UnicodeString& encoding) {
    saveTo(out, node, encoding, comment, doctype, UnicodeString());
}

UnicodeString LxDocument::saveXml(LxNode* node) {
    LxNode* target = node ? node : this;
    std::ostringstream out;
    // A string stream fails only when memory runs out; that reaches the caller as std::bad_alloc,
    // not as an output error.
    out.exceptions(std::ios::badbit);
    LxXmlSerializer* serializer = getSerializer();
    LxPtr<LxXmlSerializer> hold(serializer);
    runSave(this, serializer, true, [&] {
        serializer->setOutput(out, UnicodeString(u"UTF-8"));
        if (target == this) serializer->startDocument(UnicodeString(), UnicodeString());
        doSave(target);
        serializer->endDocument();
    });
    std::string bytes = out.str();
    UnicodeString text = UnicodeString::fromUTF8(bytes);
    requireText(text);
    return text;
}

template <class Output>
void LxDocument::startDocumentElement(Output& output) {
    m_loader->finish();
    LxXmlSerializer* serializer = getSerializer();
    LxPtr<LxXmlSerializer> hold(serializer);
    // A streamed document that did not begin holds no output: the caller's stream may go.
    runSave(this, serializer, false, [&] {
        serializer->setOutput(output, UnicodeString());
        serializer->startDocument(UnicodeString(), UnicodeString());
        if (LxElement* root = getDocumentElement()) doSave(root, true);
    });
}

void LxDocument::saveDocumentElement(const UnicodeString& path) {
    startDocumentElement(path);
}

void LxDocument::saveDocumentElement(std::ostream& out) {
    startDocumentElement(out);
}

void LxDocument::saveChildElement(LxNode* node) {
    doSave(node);
}

void LxDocument::closeDocumentElement() {
    LxXmlSerializer* serializer = getSerializer();
    LxPtr<LxXmlSerializer> hold(serializer);
    // Finished or failed, the streamed document ends here, and with it the caller's stream.
    runSave(this, serializer, false, [&] {
        if (LxElement* root = getDocumentElement())
            serializer->endTag(root->getNamespaceUri(), root->getLocalName());
        serializer->endDocument();
    });
}

void LxDocument::doSave(LxNode* node) {
    doSave(node, false);
}

namespace {

// Writes one attribute by its value's type: nothing for null and object values, colours in their
// colour syntax, a compound as one attribute per item, anything else as its text form.
void writeAttribute(LxXmlSerializer* serializer, const LxNode* attr, bool colorNames) {
    if (const UnicodeString* text = OwnNodes::attributeText(attr)) {
        serializer->attribute(attr->getNamespaceUri(), attr->getPrefix(), attr->getLocalName(), *text);
        return;
    }
    LxValue value = attr->getNodeValue();
    if (value.isNull() || value.getValueType() == VALUE_RCOBJECT) return;
    LxName namespaceUri = attr->getNamespaceUri();
    LxName prefix = attr->getPrefix();
    LxName localName = attr->getLocalName();
    if (value.getUnitType() == UNIT_COLOR && (value.isInteger() || value.isCompound())) {
        serializer->attribute(namespaceUri, prefix, localName, value.getColorValue().toString(colorNames));
    } else if (value.isCompound()) {
        LxNamedValueMapIterator items(value.getNamedValueMap());
        while (items.hasNext()) {
            const LxNamedValue& item = items.next();
            LxName itemName = item.getName();
            LxName name = itemName.isEmpty()
                              ? localName
                              : LxName(localName.toString() + UnicodeString(u".") + itemName.toString());
            serializer->attribute(namespaceUri, prefix, name, item.toString());
        }
    } else {
        serializer->attribute(namespaceUri, prefix, localName, value.toString());
    }
}

// The links of the tree as getFirstChild, getNextSibling and getParentNode give them, for the
// walk of a save: read in place on a marked node that no load is still filling, and asked
// through the hooks on every other. A marked attribute, whose hooks read its links otherwise, is
// never reached: the walk begins at an attribute only to refuse it.
LxNode* firstChild(const LxNode* n) {
    return OwnNodes::isMarked(n) && !n->isLoading() ? n->getFirstChildFast() : n->getFirstChild();
}

LxNode* nextSibling(const LxNode* n) {
    if (!OwnNodes::isMarked(n) || n->isLoading()) return n->getNextSibling();
    const LxNode* parent = n->getParentNodeFast();
    return parent && parent->isLoading() ? n->getNextSibling() : n->getNextSiblingFast();
}

LxNode* parentNode(const LxNode* n) {
    return OwnNodes::isMarked(n) ? n->getParentNodeFast() : n->getParentNode();
}

// Writes a node that is not an element, as its visit before its children does (and after them:
// only a host's class of another type holds children).
void writeNonElement(LxXmlSerializer* serializer, LxNode* n, LxNodeType type) {
    switch (type) {
        case TEXT_NODE:
            if (const UnicodeString* text = OwnNodes::text(n))
                serializer->text(*text);
            else
                serializer->text(n->getText());
            break;
        case PROCESSING_INSTRUCTION_NODE: serializer->processingInstruction(n->getText()); break;
        case DOCUMENT_NODE:
        case DOCUMENT_FRAGMENT_NODE: break;
        default: throwLibError(LIB_UNSUPPORTED_NODE_TYPE, SOURCE_DO_SAVE);
    }
}

// Writes what the visit of a node after its children writes: an element's end tag.
void writeAfter(LxXmlSerializer* serializer, LxNode* n, LxNodeType type) {
    if (type == ELEMENT_NODE)
        serializer->endTag(n->getNamespaceUri(), n->getLocalName());
    else
        writeNonElement(serializer, n, type);
}

// Writes an element's start tag and attributes; false, and the element as a text, when it is a
// text element, whose children are not written.
bool writeStart(LxXmlSerializer* serializer, LxNode* n, bool colorNames) {
    const LxElement* element = OwnNodes::plainElement(n);
    // No element of the library's own classes is a text, and their finishAttributes() does nothing.
    if (!element && n->isText() && n->getLocalName() == NAME_hash_text) {
        serializer->text(n->getText());
        return false;
    }
    serializer->startTag(n->getNamespaceUri(), n->getPrefix(), n->getLocalName());
    if (element) {
        for (LxNode* a = OwnNodes::firstAttribute(element); a; a = OwnNodes::nextAttribute(element, a))
            writeAttribute(serializer, a, colorNames);
        return true;
    }
    n->finishAttributes();
    if (LxNamedNodeMap* map = n->getAttributes()) {
        LxPtr<LxNamedNodeMap> hold(map);
        for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
            writeAttribute(serializer, a, colorNames);
    }
    return true;
}

}  // namespace

// The walk visits the nodes as an LxTreeIterator in PRE_AND_POST_ORDER from node does, and asks
// every node that is not marked the hooks that the iterator and the visits ask.
void LxDocument::doSave(LxNode* node, bool startOnly) {
    if (!node) return;
    LxElement* root = getDocumentElement();
    const bool colorNames = root && root->getNamespaceUri() == NAME_NS_SVG;
    LxXmlSerializer* serializer = getSerializer();
    LxNode* n = node;
    for (;;) {
        const LxNodeType type = n->getNodeType();
        bool descend = true;
        if (type == ELEMENT_NODE) {
            descend = writeStart(serializer, n, colorNames);
            if (descend && startOnly) return;
        } else {
            writeNonElement(serializer, n, type);
        }
        if (descend) {
            if (LxNode* child = firstChild(n)) {
                n = child;
                continue;
            }
            // A leaf is visited after as well when it is an element; a marked node is one exactly
            // when its type says so.
            if (OwnNodes::isMarked(n) ? type == ELEMENT_NODE : n->isElementNode())
                writeAfter(serializer, n, OwnNodes::isMarked(n) ? type : n->getNodeType());
        }
        // On to the next node not yet visited, visiting each parent left after its last child.
        for (;;) {
            if (n == node) return;
            if (LxNode* next = nextSibling(n)) {
                n = next;
                break;
            }
            n = parentNode(n);
            if (!n) return;
            writeAfter(serializer, n, n->getNodeType());
        }
    }
}

}  // namespace VexoCommon
