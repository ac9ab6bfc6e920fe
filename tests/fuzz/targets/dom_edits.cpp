// Sequences of tree edits and walks on a loaded document, whole or still loading in pull mode:
// nodes moved, inserted, replaced, removed, cloned and made, attributes set and removed, and
// every kind of walk in between. After each step the links must still agree: each child's
// parent is the node whose child list holds it, siblings point at each other, and no walk meets
// a node twice.
// Input: one byte of choices, the document up to "]]OPS[[", then two bytes per step.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxDocumentFragment.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxNodeList.h>
#include <PavoCommon/xml/LxPINode.h>
#include <PavoCommon/xml/LxTextNode.h>
#include <PavoCommon/xml/LxTreeIterator.h>

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

using namespace VexoCommon;

namespace {

constexpr int MAX_NODES = 5000;  // a walk that meets more has gone round in a circle

void broken(const char* what) {
    std::fprintf(stderr, "links broken: %s\n", what);
    std::abort();
}

// Checks the links below node with the accessors that never load, and collects the nodes.
void checkLinks(LxNode* top, std::vector<LxNode*>& nodes) {
    std::set<LxNode*> seen;
    std::vector<LxNode*> pending{top};
    while (!pending.empty()) {
        LxNode* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second) broken("a node is reached twice");
        if (static_cast<int>(seen.size()) > MAX_NODES) broken("the walk does not end");
        nodes.push_back(node);
        LxNode* previous = nullptr;
        int children = 0;
        for (LxNode* child = node->getFirstChildFast(); child; child = child->getNextSiblingFast()) {
            if (++children > MAX_NODES) broken("a sibling chain does not end");
            if (child->getParentNodeFast() != node) broken("a child names another parent");
            if (child->getPreviousSibling() != previous) broken("previous sibling");
            if (child->getOwnerDocument() != top->getOwnerDocument() && top->getOwnerDocument())
                broken("a child of another document");
            previous = child;
            pending.push_back(child);
        }
        if (node->getLastChildFast() != previous) broken("last child");
    }
}

// The walks that pull a loading document: child lists, the tree iterator, descendants.
void walk(LxNode* node) {
    LxPtr<LxNodeList> children = node->getChildNodes();
    for (int i = 0; i < children->getLength() && i < MAX_NODES; ++i) children->item(i);
    LxTreeIterator iterator(node, nullptr, false, LxTreeIterator::PRE_AND_POST_ORDER);
    for (int i = 0; iterator.nextNode() && i < 4 * MAX_NODES; ++i) {
    }
    node->getDescendantNodes();
    node->getElementsByTagName(LxName(UnicodeString(u"a")));
    node->getText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::string_view text = input.part("]]OPS[[");
    pavofuzz::ScopedResolver resolver("");

    LxPtr<LxDocument> document(new LxDocument());
    document->setPullMode(choices & 1);
    LxArrayIStream in(text.data(), static_cast<unsigned>(text.size()), false);
    try {
        document->load(in, nullptr);
    } catch (const LxError&) {
    }
    std::vector<LxPtr<LxNode>> loose;  // nodes made or removed, kept alive for later steps
    for (int step = 0; !input.empty() && step < 200; ++step) {
        const std::uint8_t op = input.byte();
        const std::uint8_t pick = input.byte();
        std::vector<LxNode*> nodes;
        checkLinks(document.get(), nodes);
        for (const LxPtr<LxNode>& node : loose)
            if (node) checkLinks(node.get(), nodes);
        LxNode* a = nodes[pick % nodes.size()];
        LxNode* b = nodes[(pick / 7 + op) % nodes.size()];
        try {
            switch (op % 16) {
                case 0: a->appendChild(b); break;
                case 1: a->insertBefore(b, a->getFirstChild()); break;
                case 2: a->insertBefore(b, nullptr); break;
                case 3: loose.push_back(a->replaceChild(b, a->getLastChild())); break;
                case 4:
                    if (LxNode* parent = a->getParentNode()) loose.push_back(parent->removeChild(a));
                    break;
                case 5: loose.push_back(a->cloneNode(op & 16)); break;
                case 6:
                    loose.push_back(
                        LxPtr<LxNode>(document->createElement(LxName(UnicodeString(u"a"))).get()));
                    break;
                case 7: loose.push_back(LxPtr<LxNode>(document->createTextNode(u"text]]>&<").get())); break;
                case 8:
                    loose.push_back(LxPtr<LxNode>(document->createProcessingInstruction(u"pi x").get()));
                    break;
                case 9: loose.push_back(LxPtr<LxNode>(document->createDocumentFragment().get())); break;
                case 10:
                    if (a->isElementNode())
                        static_cast<LxElement*>(a)->setAttribute(LxName(UnicodeString(op & 16 ? u"x" : u"y")),
                                                                 LxValue(UnicodeString(u"v\r\n")));
                    break;
                case 11:
                    if (a->isElementNode())
                        static_cast<LxElement*>(a)->removeAttribute(LxName(UnicodeString(u"x")));
                    break;
                case 12: a->setText(u"replaced"); break;
                case 13: walk(a); break;
                case 14:
                    a->hasChildNodes();
                    a->getNextSibling();
                    a->getLastChild();
                    break;
                default: document->saveXml(a); break;
            }
        } catch (const LxError&) {
        }
        if (loose.size() > 64) loose.erase(loose.begin());
    }
    try {
        walk(document.get());
        document->saveXml(nullptr);
    } catch (const LxError&) {
    }
    std::vector<LxNode*> nodes;
    checkLinks(document.get(), nodes);
    return 0;
}
