// The loader: parser events turned into nodes, one node per step.
#include "xml/dom/Loader.h"
#include "foundation/ErrorRaise.h"

#include "xml/dom/OwnNodes.h"
#include "xml/parser/XmlParserImpl.h"

#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxDocument.h>

#include <cstdint>
#include <unordered_set>

namespace VexoCommon {

namespace {

// A load under a node of another document would fail at its first node, after the node's
// children were gone and the parser's input replaced: it is refused before anything changes.
void refuseForeignTarget(const LxDocument* document, const LxNode* node) {
    if (node && node != document && node->getOwnerDocument() != document)
        throwLibError(LIB_WRONG_DOCUMENT, SOURCE_LOAD_NEXT_NODE, u"node");
}

// Up to this many attributes on a tag, each is stored through setAttributeEx, which looks for an
// attribute of the same name among those before it; beyond, that search would cost the square of
// their number, and for the library's own elements a table of the names seen replaces it.
constexpr int SEARCHED_ATTRIBUTES = 16;

// Stores the many attributes of a tag on one of the library's own elements. Their names are
// seldom the same (the library's parser reports that as an error), but a host's error handler may
// go on past it, and a host's parser need not check: a name seen before still goes through
// setAttributeEx, which puts the later value in the place of the earlier as it always has. So does
// every attribute from the first one whose namespace is left to be looked up from its prefix (none
// given, a prefix is), as the names of such an attribute are not known until it is in place.
void storeAttributesUnsearched(LxXmlParser* parser, LxElement* element, int count) {
    std::unordered_set<std::uint64_t> seen(static_cast<size_t>(count));
    bool search = false;
    for (int i = 0; i < count; ++i) {
        LxName namespaceUri = parser->getAttributeNamespace(i);
        LxName prefix = parser->getAttributePrefix(i);
        LxName localName = parser->getAttributeName(i);
        if (namespaceUri.isEmpty() && !prefix.isEmpty()) search = true;
        const std::uint64_t key = std::uint64_t(std::uint32_t(LxNameEnum(localName))) << 32 |
                                  std::uint32_t(LxNameEnum(namespaceUri));
        if (!search && seen.insert(key).second)
            OwnNodes::appendAttribute(element, namespaceUri, prefix, localName, parser->getAttributeValue(i));
        else
            element->setAttributeEx(namespaceUri, prefix, localName, parser->getAttributeValue(i));
    }
}

// Stores the attributes of the tag the parser stands on, each through setAttributeEx but where
// that would cost the square of their number.
void storeAttributes(LxXmlParser* parser, LxElement* element) {
    int count = parser->getAttributeCount();
    if (count > SEARCHED_ATTRIBUTES && OwnNodes::plainElement(element))
        return storeAttributesUnsearched(parser, element, count);
    for (int i = 0; i < count; ++i)
        element->setAttributeEx(parser->getAttributeNamespace(i), parser->getAttributePrefix(i),
                                parser->getAttributeName(i), parser->getAttributeValue(i));
}

}  // namespace

bool LxDocument::getPullMode() const {
    return m_loader->pullMode();
}

void LxDocument::setPullMode(bool pull) {
    m_loader->setPullMode(pull);
}

LxNode* LxDocument::getLastLoadingNode() const {
    return m_loader->loadingNode();
}

void LxDocument::load(LxUri& uri, LxNode* node) {
    refuseForeignTarget(this, node);
    getParser()->setInput(uri, UnicodeString(), m_baseUri);
    if (!node || node == this) m_documentUri = uri.toString();
    m_loader->start(node, m_loader->pullMode());
}

void LxDocument::load(const UnicodeString& uri, LxNode* node) {
    LxUri normalised(uri, LxUri::URISTR_CSS);
    load(normalised, node);
}

void LxDocument::load(std::istream& in, LxNode* node) {
    refuseForeignTarget(this, node);
    if (!node || node == this) m_documentUri.remove();
    getParser()->setInput(in, UnicodeString(), m_baseUri);
    m_loader->start(node, m_loader->pullMode());
}

void LxDocument::load() {
    getParser();
    m_loader->start(nullptr, m_loader->pullMode());
}

void LxDocument::loadXml(const UnicodeString& xml, LxNode* node) {
    refuseForeignTarget(this, node);
    if (!node || node == this) m_documentUri.remove();
    LxArrayIStream in(xml);
    LxXmlParser* parser = getParser();
    // The stream dies with this call: whatever happens, the load ends here and the parser lets go
    // of the stream, so that no later step reads it.
    struct EndLoad {
        DocumentLoader* loader;
        LxXmlParser* parser;
        ~EndLoad() {
            loader->endEarly();
            try {
                parser->closeStream();
            } catch (...) {
            }
        }
    } end{m_loader.get(), parser};
    LxPtr<LxXmlParser> hold(parser);
    parser->setInput(in, UnicodeString(u"UTF-16"), m_baseUri);
    m_loader->start(node, false);
}

LxNode* LxDocument::loadNextNode() {
    return m_loader->loadNextNode();
}

void LxDocument::abort() {
    m_loader->endEarly();
}

void DocumentLoader::start(LxNode* node, bool pull) {
    LxNode* target = node ? node : &m_document;
    setLoadingNode(target);
    m_skipDepth = 0;
    target->setFlag(LxNode::FLAG_LOADING, true);
    target->removeAllChildNodes();
    if (!pull) loadRest();
}

void DocumentLoader::setLoadingNode(LxNode* node) {
    m_loadingNode = node;
    // A reference on the document itself would keep it alive forever.
    m_loadingHold = node == &m_document ? nullptr : node;
}

void DocumentLoader::endEarly() {
    if (!m_loadingNode) return;
    // A chain left by an earlier early end is no longer the document's to pull: below the nodes it
    // shares with this one, it is done.
    if (m_endedHold) {
        LxNode* shared = m_loadingNode->getCommonAncestorOrSelf(m_endedHold);
        for (LxNode* n = m_endedHold; n && n != shared && n != &m_document; n = n->getParentNodeFast())
            n->setLoadDone();
    }
    m_endedHold = m_loadingNode == &m_document ? nullptr : m_loadingNode;
    setLoadingNode(nullptr);
}

void DocumentLoader::release() {
    // A node left loading may outlive the document; once done, its accessors no longer pull.
    for (LxNode* end : {m_loadingNode, m_endedHold.get()})
        for (LxNode* n = end; n && n != &m_document; n = n->getParentNodeFast()) n->setLoadDone();
    m_loadingNode = nullptr;
    m_loadingHold = nullptr;
    m_endedHold = nullptr;
}

void DocumentLoader::finish() {
    try {
        loadRest();
    } catch (...) {
        endEarly();
        throw;
    }
}

LxNode* DocumentLoader::loadNextNode() {
    LxMutex guard(m_lock);
    LxPtr<LxXmlParser> parser;
    return loadStep(parser);
}

void DocumentLoader::loadRest() {
    // One hold of the lock and of the parser serves every step, instead of one each.
    LxMutex guard(m_lock);
    LxPtr<LxXmlParser> parser;
    while (loadStep(parser)) {
    }
}

// A step's hold on the node it loads into, kept while the hooks run: they may remove nodes, or
// step the loader themselves. When that node is the one the loader stands on and holds, the step
// takes the loader's reference over instead of adding its own, and hands it back at its end (by
// an error too) if the loader still stands there; meanwhile the step's hold keeps the loading node
// alive.
class DocumentLoader::StepHold {
public:
    StepHold(DocumentLoader& loader, LxNode* node) : m_loader(loader) { take(node); }
    StepHold(const StepHold&) = delete;
    StepHold& operator=(const StepHold&) = delete;
    ~StepHold() {
        if (m_hold && m_loader.m_loadingNode == m_hold.get() && !m_loader.m_loadingHold)
            m_loader.m_loadingHold = std::move(m_hold);
    }

    /// Holds node in the place of the node held before.
    void take(LxNode* node) {
        if (node == m_loader.m_loadingNode && m_loader.m_loadingHold)
            m_hold = std::move(m_loader.m_loadingHold);
        else
            m_hold = node == &m_loader.m_document ? nullptr : node;
    }

private:
    DocumentLoader& m_loader;
    LxPtr<LxNode> m_hold;
};

// While an element is skipped, its events are passed over up to its own end tag, which ends the
// skipping; the end of the document ends it too, and is handled.
bool DocumentLoader::passesOver(LxXmlParser::EventType event, LxXmlParser& parser) {
    if (event == LxXmlParser::END_DOCUMENT) {
        m_skipDepth = 0;
        return false;
    }
    if (event == LxXmlParser::END_TAG && parser.getDepth() == m_skipDepth) m_skipDepth = 0;
    return true;
}

// The element of the start tag the parser stands on, made with its attributes, appended to current
// and loaded next. When no element is made, or what is attached in its place is no element, null,
// and the tag's element is skipped.
LxNode* DocumentLoader::loadElement(LxXmlParser& parser, LxNode* current) {
    LxPtr<LxElement> element =
        m_document.createElementNS(parser.getNamespace(), parser.getPrefix(), parser.getName());
    if (element) {
        element->setFlag(LxNode::FLAG_LOADING, true);
        element->setSourceLineNumber(parser.getLineNumber());
        element->setSourceColumnNumber(parser.getColumnNumber());
        storeAttributes(&parser, element.get());
        LxNode* attached = current->appendChildEx(element.get());
        if (attached == element.get()) {
            // The factory's reference becomes the loader's hold, without a count added and dropped.
            m_loadingNode = attached;
            m_loadingHold = LxPtr<LxNode>(std::move(element));
            return attached;
        }
        if (attached && attached->isA(LxElement::TYPE_ID)) {
            setLoadingNode(attached);  // held before the element's own hold goes
            return attached;
        }
    }
    m_skipDepth = parser.getDepth();
    return nullptr;
}

void DocumentLoader::parserChanged(LxXmlParser* parser) {
    m_parser = parser;
    m_ownParser = dynamic_cast<XmlParserImpl*>(parser);
}

LxNode* DocumentLoader::loadText(LxXmlParser& parser, LxNode* current) {
    if (&parser == m_parser && m_ownParser) return current->appendChildText(m_ownParser->textInPlace());
    return current->appendChildText(parser.getText());
}

LxNode* DocumentLoader::loadStep(LxPtr<LxXmlParser>& parser) {
    if (!m_loadingNode) return nullptr;
    if (!m_document.m_parser) {
        endEarly();
        return nullptr;
    }
    // The hooks below are the host's: they may replace the parser or remove nodes meanwhile.
    parser = m_document.m_parser.get();
    LxNode* current = m_loadingNode;
    if (current->isText() && !current->isLoading()) current = current->getParentNode();
    StepHold currentHold(*this, current);

    while (true) {
        LxXmlParser::EventType event = parser->next();
        if (m_skipDepth != 0 && passesOver(event, *parser)) continue;
        // Each end tag closes the current node and moves up; the event after it is handled here
        // too, without the skipping test.
        while (true) {
            if (!current) {
                setLoadingNode(nullptr);
                return nullptr;
            }
            if (event != LxXmlParser::END_TAG) break;
            current->setLoadDone();
            current = current->getParentNodeUncomplemental();
            setLoadingNode(current);
            currentHold.take(current);
            event = parser->next();
        }

        switch (event) {
            case LxXmlParser::END_DOCUMENT:
                current->setLoadDone();
                setLoadingNode(nullptr);
                return nullptr;
            case LxXmlParser::START_TAG:
                if (LxNode* attached = loadElement(*parser, current)) return attached;
                continue;
            case LxXmlParser::TEXT:
                if (LxNode* text = loadText(*parser, current)) {
                    setLoadingNode(text);
                    return text;
                }
                continue;
            default: throwLibError(LIB_WRONG_STATE, SOURCE_LOAD_NEXT_NODE, UnicodeString());
        }
    }
}

}  // namespace VexoCommon
