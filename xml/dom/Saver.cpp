// Saving: the tree walked once and written through the document's serializer.
#include "xml/dom/Loader.h"
#include "xml/dom/OwnNodes.h"

#include "foundation/ErrorRaise.h"
#include "foundation/TextMemory.h"

#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxTreeIterator.h>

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

}  // namespace

void LxDocument::doSave(LxNode* node, bool startOnly) {
    LxElement* root = getDocumentElement();
    bool colorNames = root && root->getNamespaceUri() == NAME_NS_SVG;
    LxXmlSerializer* serializer = getSerializer();
    LxTreeIterator walk(node, nullptr, false, LxTreeIterator::PRE_AND_POST_ORDER);
    while (const LxNode* visited = walk.nextNode()) {
        LxNode* n = const_cast<LxNode*>(visited);
        switch (n->getNodeType()) {
            case ELEMENT_NODE:
                if (walk.atPostVisit()) {
                    serializer->endTag(n->getNamespaceUri(), n->getLocalName());
                    break;
                }
                if (n->isText() && n->getLocalName() == NAME_hash_text) {
                    serializer->text(n->getText());
                    walk.setCurrentNode(n, true);  // its children are not written
                    break;
                }
                serializer->startTag(n->getNamespaceUri(), n->getPrefix(), n->getLocalName());
                n->finishAttributes();
                if (const LxElement* element = OwnNodes::plainElement(n)) {
                    for (LxNode* a = OwnNodes::firstAttribute(element); a;
                         a = OwnNodes::nextAttribute(element, a))
                        writeAttribute(serializer, a, colorNames);
                } else if (LxNamedNodeMap* map = n->getAttributes()) {
                    LxPtr<LxNamedNodeMap> hold(map);
                    for (LxNode* a = map->getFirstNode(); a; a = map->getNextNode(a))
                        writeAttribute(serializer, a, colorNames);
                }
                if (startOnly) return;
                break;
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
}

}  // namespace VexoCommon
