// DocumentLoader: the loading state of a document and the steps that turn parser events into nodes.
#pragma once

#include "xml/dom/NodeArena.h"

#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/xml/LxXmlParser.h>

namespace VexoCommon {

class LxDocument;
class LxNode;
class XmlParserImpl;

/// The loader of one document, made with it and gone with it, and the arena of the nodes that the
/// document's factories make. It builds the document's tree from
/// the document's parser through the document's hooks (the factories and the nodes' appendChildEx,
/// appendChildText and setAttributeEx), one node per step; LxDocument's loading members forward
/// here. One step at a time runs, whichever thread asks.
class DocumentLoader {
public:
    explicit DocumentLoader(LxDocument& document) : m_document(document) {}
    DocumentLoader(const DocumentLoader&) = delete;
    DocumentLoader& operator=(const DocumentLoader&) = delete;

    bool pullMode() const { return m_pullMode; }
    void setPullMode(bool pull) { m_pullMode = pull; }
    LxNode* loadingNode() const { return m_loadingNode; }
    /// Where the document's factories make the library's own nodes.
    NodeArena& arena() { return m_arena; }
    /// Called whenever the document's parser changes: the library's own parser hands its text over
    /// in place, every other through getText().
    void parserChanged(LxXmlParser* parser);

    /// Starts a load into node (null: the document) from the parser's input: its children go,
    /// and unless pull, the whole input is loaded before this returns.
    void start(LxNode* node, bool pull);
    /// One step under the lock: at most one node made, and returned; null once the load has ended.
    LxNode* loadNextNode();
    /// Steps to the end of the load in progress; on an error the load is ended, and the error
    /// passes on.
    void finish();
    /// Ends a load in progress: every later step returns null at once.
    void endEarly();
    /// For the document's destructor, before its tree goes: every node left loading is done, so
    /// that its accessors no longer pull, and the loader lets go of the nodes it holds.
    void release();

private:
    class StepHold;

    void setLoadingNode(LxNode* node);
    /// Steps to the end of the load in progress, holding the lock throughout.
    void loadRest();
    /// One loading step under the lock; parser is the caller's hold, set to the present parser.
    LxNode* loadStep(LxPtr<LxXmlParser>& parser);
    /// While an element is skipped: whether the event is passed over, ending the skipping at its end.
    bool passesOver(LxXmlParser::EventType event, LxXmlParser& parser);
    /// Makes, attaches and goes into the element of the start tag; null when it is skipped instead.
    LxNode* loadElement(LxXmlParser& parser, LxNode* current);
    /// Appends the text the parser stands on to current through its appendChildText.
    LxNode* loadText(LxXmlParser& parser, LxNode* current);

    LxDocument& m_document;
    LxNode* m_loadingNode = nullptr;
    // Keeps m_loadingNode alive unless it is the document itself, or a step holds it meanwhile.
    LxPtr<LxNode> m_loadingHold;
    // The node where a load that ended early stopped, kept so that its flags can be cleared
    // before the document goes: its chain of ancestors is left loading until then.
    LxPtr<LxNode> m_endedHold;
    // The document's parser as last changed, and the same as the library's own class, or null.
    LxXmlParser* m_parser = nullptr;
    XmlParserImpl* m_ownParser = nullptr;
    int m_skipDepth = 0;
    bool m_pullMode = false;
    LxLock m_lock;
    NodeArena m_arena;
};

}  // namespace VexoCommon
