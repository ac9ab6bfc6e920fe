// LxMSXmlParser: a pull parser over a tree that the outside DOM parsed whole.
#include "foundation/ErrorRaise.h"
#include "foundation/TextMemory.h"
#include "platform/OutsideDom.h"
#include "xml/msxml/MSXmlClasses.h"
#include "xml/msxml/MSXmlTree.h"
#include "xml/namespaces/NamespaceManager.h"
#include "xml/parser/XmlEventNames.h"

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/xml/LxMSXmlParser.h>

namespace VexoCommon {

using platform::OutsideDocument;
using platform::OutsideNode;

// Turns a tree that the outside DOM has parsed whole into the pull events of LxXmlParser. The
// setInput() overloads lead into one another: a stream is copied to a temporary file, a URI is
// loaded into a document, and a document becomes the input at START_DOCUMENT. From there next()
// and nextToken() call step(), which takes the node that nextEvent() found and fills the text,
// attributes and namespace scope that the getters read. Searching newest first, searchMSXml()
// relies on the order of this table.
const MSXMLGUID LxMSXmlParser::VERSION_TABLE[4] = {
    {&DOCUMENT_CLASS_60, &TEMPLATE_CLASS_60, MSXML_6_0},
    {&DOCUMENT_CLASS_50, &TEMPLATE_CLASS_50, MSXML_5_0},
    {&DOCUMENT_CLASS_40, &TEMPLATE_CLASS_40, MSXML_4_0},
    {&DOCUMENT_CLASS_30, &TEMPLATE_CLASS_30, MSXML_3_0},
};

// The position of the walk, and the parse error of the last load that failed.
struct LxMSXmlParser::Walk {
    // The node that m_event stands for; null at the start and at the end of the document.
    OutsideNode current = nullptr;
    // The node that nextEvent() found and step() has not taken yet, its event being in
    // m_lookAheadEvent. Null means that the search has to be made.
    OutsideNode lookAhead = nullptr;
    bool parseError = false;
    int errorLine = -1;
    int errorColumn = -1;

    // Forgets the parse error along with the position, so the line and column read as -1 again.
    void clear() { *this = Walk(); }
};

namespace {

// The engine's UTF-8 as a text; std::bad_alloc when the text cannot be made.
UnicodeString fromEngine(const std::string& utf8) {
    UnicodeString text = UnicodeString::fromUTF8(utf8);
    requireText(text);
    return text;
}

LxName intern(const std::string& utf8) {
    // An empty string becomes the empty name, which step() relies on when it tests for an
    // attribute without a prefix.
    if (utf8.empty()) return LxName();
    return LxName(LxNameTable::getSharedNameEnum(fromEngine(utf8)));
}

bool isTag(LxXmlParser::EventType event) {
    return event == LxXmlParser::START_TAG || event == LxXmlParser::END_TAG;
}

// Events that a run of text may span in next().
bool continuesText(LxXmlParser::EventType event) {
    switch (event) {
        case LxXmlParser::TEXT:
        case LxXmlParser::CDSECT:
        case LxXmlParser::PROCESSING_INSTRUCTION:
        case LxXmlParser::COMMENT:
        case LxXmlParser::IGNORABLE_WHITESPACE:
        case LxXmlParser::DOCDECL: return true;
        default: return false;
    }
}

// A text node's value with its line ends as LF: CR LF pairs first, then lone CRs.
UnicodeString textOf(OutsideNode node) {
    std::string value;
    OutsideDocument::nodeValue(node, &value);
    UnicodeString text = fromEngine(value);
    if (text.indexOf(u'\r') != -1) {
        // The pairs must go first: "a\r\nb\rc" becomes "a\nb\nc", while replacing lone CRs first
        // would turn the pair into two line ends.
        text.findAndReplace(UnicodeString(u"\r\n"), UnicodeString(u"\n"));
        text.findAndReplace(UnicodeString(u"\r"), UnicodeString(u"\n"));
    }
    return text;
}

}  // namespace

LxMSXmlParser::LxMSXmlParser() : m_walk(std::make_unique<Walk>()), m_namespaces(new NamespaceManager) {
    m_namespaces->addRef();
    // Leaves a new parser at END_DOCUMENT, where next() and nextToken() return at once until an
    // input is set.
    closeStream();
}

// The temporary file is left to its holder's destructor, which removes it and throws nothing.
LxMSXmlParser::~LxMSXmlParser() {
    releaseInput();
    m_namespaces->release();
}

// Any other feature is ignored without an error, and getFeature() reports it as false. A change
// takes effect at the next load, since only loadInto() acts on these flags.
void LxMSXmlParser::setFeature(Feature feature, bool value) {
    if (feature == IGNORE_EXTERNAL_DTD) m_ignoreExternalDtd = value;
    if (feature == IGNORE_EXTERNAL_DTD_ERROR) m_ignoreExternalDtdError = value;
}

bool LxMSXmlParser::getFeature(Feature feature) {
    if (feature == IGNORE_EXTERNAL_DTD) return m_ignoreExternalDtd;
    if (feature == IGNORE_EXTERNAL_DTD_ERROR) return m_ignoreExternalDtdError;
    return false;
}

// Tries the versions up to maxVersion and stops at the first whose document can be created. On
// success document holds the new instance; when every version tried fails, the result is null and
// document is left null.
const MSXMLGUID* LxMSXmlParser::searchMSXml(LxPtr<LxMSXmlDocument>& document, MSXMLTYPE maxVersion) {
    for (const MSXMLGUID& entry : VERSION_TABLE) {
        if (entry.version > maxVersion) continue;
        document = nullptr;
        document = LxMSXmlDocument::createInstance(*entry.documentClass);
        if (document) return &entry;
    }
    return nullptr;
}

// The copy of a stream input: its file, the URI that names it, and whether it holds UTF-16 text
// decoded already.
struct LxMSXmlParser::StreamCopy {
    UnicodeString path;
    UnicodeString uri;
    bool decoded = false;
};

// Returns only when the document is loaded; otherwise it records the error position and throws.
// The options are set before load(), because the parse reads them.
void LxMSXmlParser::loadInto(LxPtr<LxMSXmlDocument>& document, const UnicodeString& uri,
                             const StreamCopy* copy) {
    document->m_decodedText = copy && copy->decoded;
    document->put_async(false);
    document->setProperty(u"ServerHTTPRequest", true);
    // Keeps white space between elements as text nodes, so that it reaches the caller as TEXT and
    // isWhitespace() can tell it apart.
    document->put_preserveWhiteSpace(true);
    document->put_validateOnParse(false);
    document->put_resolveExternals(!m_ignoreExternalDtd);
    std::u16string source = LxCStr(uri).toVariant();
    std::u16string path = copy ? LxCStr(copy->path).toVariant() : std::u16string();
    // Opens its source anew at each call, so the second attempt below reads from the first byte
    // again.
    auto load = [&] { return copy ? document->loadFile(path, source) : document->load(source); };
    bool loaded = load();
    // With errors of external DTDs to be ignored, a failed load is tried once more without
    // external resources. A document that is itself malformed fails again, and the error reported
    // is that of the second attempt.
    if (!loaded && !m_ignoreExternalDtd && m_ignoreExternalDtdError) {
        document->put_resolveExternals(false);
        loaded = load();
    }
    if (!loaded) {
        m_walk->parseError = true;
        m_walk->errorLine = document->getParseErrorLine();
        m_walk->errorColumn = document->getParseErrorColumn();
        // m_text only carries the reason to parseError(), which takes it out again before
        // throwing.
        m_text = LxCStr(document->getParseErrorReason());
        parseError();
    }
}

// A copy made by the stream overload is used only when its URI is the one asked for; the file is
// then opened by its path instead of through the URI.
void LxMSXmlParser::setInput(LxUri& uri, const UnicodeString&, const UnicodeString&) {
    closeStream();
    LxPtr<LxMSXmlDocument> document;
    if (!searchMSXml(document, MSXML_4_0)) throwError(MSXML_CREATE_INSTANCE_FAILED, UnicodeString());
    const UnicodeString& text = uri.toString();
    loadInto(document, text, m_copy && m_copy->uri == text ? m_copy : nullptr);
    setInput(document.get());
    // Must follow the call above, whose closeStream() empties m_uri.
    m_uri = uri.toString();
}

void LxMSXmlParser::setInput(std::istream& stream, const UnicodeString& encoding,
                             const UnicodeString& baseUri) {
    closeStream();
    // Held locally during the load, because the nested setInput() calls run closeStream(), which
    // clears m_tempFile. If the load throws, the local holder still owns the file.
    LxTempFile local(nullptr, "xml", "xml");
    StreamCopy copy;
    copy.path = local.getFileName();
    {
        // The inner block ends the output before the load opens the same file for reading.
        LxOFileStream out(local.getFileName(), std::ios_base::out | std::ios_base::binary);
        // Text handed over as UTF-16 (as LxDocument::loadXml hands it) is decoded already: it
        // gets a byte-order mark when it has none, so that the outside parser does not take it
        // for UTF-8, and is marked so that an encoding named in its declaration is not applied
        // again.
        char head[UTF16LE_MARK.size()] = {};
        // Reads just enough to recognise a byte-order mark. These bytes are written back below,
        // after any mark that is added, so nothing of the input is lost.
        stream.read(head, sizeof head);
        std::streamsize got = stream.gcount();
        // A shorter input cannot hold a mark; it is copied as it is and not marked as decoded.
        bool complete = got == sizeof head;
        bool utf16 = encoding.caseCompare(UnicodeString(u"UTF-16"), 0) == 0;
        std::string_view start(head, sizeof head);
        bool bom = complete && (start == UTF16LE_MARK || start == UTF16BE_MARK);
        if (utf16 && complete && !bom) out.write(UTF16LE_MARK.data(), UTF16LE_MARK.size());
        copy.decoded = utf16 && complete;
        out.write(head, got);
        if (stream.rdbuf() && stream.good()) out << stream.rdbuf();
        out.close();
    }
    LxUri uri(copy.path, LxUri::URISTR_RAW);
    // Taken from the same LxUri that is passed on, so that the comparison in the URI overload
    // matches.
    copy.uri = uri.toString();
    m_copy = &copy;
    // m_copy points at a local of this method, so it must be cleared on every way out, including a
    // load that throws.
    struct Reset {
        const StreamCopy*& copy;
        ~Reset() { copy = nullptr; }
    } reset{m_copy};
    setInput(uri, encoding, baseUri);
    // The parser takes the file over; the local holder then holds nothing and removes nothing.
    m_tempFile = local;
    local = LxTempFile();
}

// Everything of the former input goes first, then the walk stands before the document element. No
// node is read until the first step or peek.
void LxMSXmlParser::setInput(LxMSXmlDocument* document) {
    closeStream();
    m_document = document;
    m_event = START_DOCUMENT;
}

// Does not touch m_copy, which has to outlast the nested setInput() calls of a stream input.
void LxMSXmlParser::closeStream() {
    releaseInput();
    m_tempFile.setFileName(static_cast<const char*>(nullptr));
}

// Everything of the input but its temporary file.
void LxMSXmlParser::releaseInput() {
    m_document = nullptr;
    m_uri.remove();
    // The walk's nodes belong to the tree of the document dropped above, so they must not outlive
    // it here.
    m_walk->clear();
    m_event = END_DOCUMENT;
    m_lookAheadEvent = END_DOCUMENT;
    // popScope() answers false once no scope is left, which ends the loop; scopes remain open when
    // an input is dropped in the middle of a document.
    while (m_namespaces->popScope()) {
    }
}

// Starts the same document again without loading it: the document, m_uri and the temporary file
// stay. m_lookAheadEvent may keep an old value, since with no lookAhead node and START_DOCUMENT
// set nextEvent() finds it afresh.
void LxMSXmlParser::rewind() {
    m_walk->clear();
    m_text.remove();
    m_attributes.clear();
    while (m_namespaces->popScope()) {
    }
    m_event = START_DOCUMENT;
}

UnicodeString LxMSXmlParser::getInputEncoding() const {
    return UnicodeString();
}

void LxMSXmlParser::defineEntityReplacementText(LxName, const UnicodeString&) {}

int LxMSXmlParser::getNamespaceCount(int depth) const {
    NamespaceMap* map = m_namespaces->getMap(depth);
    return map ? map->size() : 0;
}

LxName LxMSXmlParser::getNamespacePrefix(int index) const {
    return m_namespaces->getNamespacePrefix(index);
}

LxName LxMSXmlParser::getNamespaceUri(int index) const {
    return m_namespaces->getNamespaceUri(index);
}

// Also answers at END_TAG, because the element's scope stays open until the step that leaves the
// tag.
LxName LxMSXmlParser::getNamespace() const {
    return isTag(m_event) ? m_namespaces->getElementNamespace() : LxName();
}

LxName LxMSXmlParser::getNamespace(LxName prefix) const {
    return m_namespaces->lookupNamespace(prefix);
}

int LxMSXmlParser::getDepth() const {
    return m_namespaces->getDepth();
}

UnicodeString LxMSXmlParser::getPositionDescription() const {
    UnicodeString description;
    if (const char16_t* name = xmlEventName(m_event)) description = name;
    // The name of a temporary file is left out, as it would mean nothing to a caller who handed
    // over a stream.
    if (m_uri.length() != 0 && !m_tempFile.isTempFile())
        description += UnicodeString(u", '") + m_uri + UnicodeString(u"'");
    description += u'.';
    return description;
}

// The tree's nodes give no positions here, so a line is known only after a failed load; during a
// normal walk the result is -1.
int LxMSXmlParser::getLineNumber() const {
    return m_walk->parseError ? m_walk->errorLine : -1;
}

int LxMSXmlParser::getColumnNumber() const {
    return m_walk->parseError ? m_walk->errorColumn : -1;
}

// Valid at TEXT only, and an empty text counts as white space. A CDATA section met through
// nextToken() has the event CDSECT and therefore throws.
bool LxMSXmlParser::isWhitespace() const {
    if (m_event != TEXT) throwLibError(LIB_WRONG_STATE, SOURCE_MSXML_PARSER, UnicodeString());
    for (int32_t i = 0; i < m_text.length(); ++i) {
        char16_t c = m_text.charAt(i);
        if (c != u'\t' && c != u'\n' && c != u'\r' && c != u' ') return false;
    }
    return true;
}

UnicodeString LxMSXmlParser::getText() {
    // A text from next() may be joined from several nodes, while the current node is only the last
    // of them, so the collected text is returned.
    if (m_event == TEXT) return m_text;
    std::string value;
    if (m_walk->current && OutsideDocument::nodeValue(m_walk->current, &value)) return fromEngine(value);
    return UnicodeString();
}

LxName LxMSXmlParser::getName() const {
    return isTag(m_event) ? m_namespaces->getElementLocalName() : LxName();
}

LxName LxMSXmlParser::getPrefix() const {
    return isTag(m_event) ? m_namespaces->getElementPrefix() : LxName();
}

// Judged by the tree, so <a></a> counts as empty just as <a/> does.
bool LxMSXmlParser::isEmptyElementTag() const {
    if (m_event != START_TAG) throwLibError(LIB_WRONG_STATE, SOURCE_MSXML_PARSER, UnicodeString());
    return !OutsideDocument::hasChildNodes(m_walk->current);
}

int LxMSXmlParser::getAttributeCount() const {
    // m_attributes keeps its records after the start tag has been left. The -1 hides them: with
    // it, recordAt() refuses every index.
    return m_event == START_TAG ? static_cast<int>(m_attributes.size()) : -1;
}

namespace {

const LxXmlParser::AttributeRecord& recordAt(const std::vector<LxXmlParser::AttributeRecord>& records,
                                             int count, int index) {
    if (index < 0 || index >= count) throwLibError(LIB_OUT_OF_RANGE, SOURCE_MSXML_PARSER, UnicodeString());
    return records[index];
}

}  // namespace

LxName LxMSXmlParser::getAttributeNamespace(int index) const {
    return recordAt(m_attributes, getAttributeCount(), index).namespaceUri;
}

LxName LxMSXmlParser::getAttributeName(int index) const {
    return recordAt(m_attributes, getAttributeCount(), index).localName;
}

LxName LxMSXmlParser::getAttributePrefix(int index) const {
    return recordAt(m_attributes, getAttributeCount(), index).prefix;
}

UnicodeString LxMSXmlParser::getAttributeValue(int index) const {
    return recordAt(m_attributes, getAttributeCount(), index).value;
}

UnicodeString LxMSXmlParser::getAttributeValue(LxName namespaceUri, LxName name) const {
    if (m_event != START_TAG) throwLibError(LIB_OUT_OF_RANGE, SOURCE_MSXML_PARSER, UnicodeString());
    for (const AttributeRecord& record : m_attributes)
        if (record.localName == name && m_namespaces->lookupNamespace(record.prefix) == namespaceUri)
            return record.value;
    // An absent attribute gives the bogus value, which lets a caller tell it from an attribute
    // whose value is empty.
    return LxBogusString::BOGUS_VALUE;
}

LxXmlParser::EventType LxMSXmlParser::getEventType() const {
    return m_event;
}

// Peeks at the event after the current one without moving: m_event, m_walk->current and the
// namespace scopes stay as they are. Repeated calls return the kept answer until step() takes it.
// It reads m_event to know where to go on, so step() must call it before changing that field.
LxXmlParser::EventType LxMSXmlParser::nextEvent() {
    Walk& walk = *m_walk;
    if (walk.lookAhead) return m_lookAheadEvent;
    if (m_event == END_DOCUMENT) return m_lookAheadEvent;

    // Where the search starts, and how: from a node's first child (descend) or its next sibling
    // (climb). Transparent nodes are descended into in their place.
    OutsideNode node = nullptr;
    bool descend = false;
    switch (m_event) {
        case START_DOCUMENT: {
            // The walk begins at the document element, so what stands before it gives no events;
            // what follows it is reached later as its sibling. A missing or unloaded document ends
            // at once.
            node =
                m_document && m_document->isLoaded() ? m_document->m_tree->dom->documentElement() : nullptr;
            if (!node) return m_lookAheadEvent = END_DOCUMENT;
            walk.lookAhead = node;
            break;
        }
        case START_TAG:
            if (!OutsideDocument::hasChildNodes(walk.current)) {
                // One node stands for both tags: an element without children is its own next node,
                // now as END_TAG.
                walk.lookAhead = walk.current;
                return m_lookAheadEvent = END_TAG;
            }
            node = walk.current;
            descend = true;
            break;
        // The children are done, so the search goes on to the sibling or the parent.
        case END_TAG: node = walk.current; break;
        default:
            node = walk.current;
            descend = true;
            break;
    }
    while (true) {
        if (walk.lookAhead) {  // classify
            switch (OutsideDocument::nodeType(walk.lookAhead)) {
                case platform::OUTSIDE_ELEMENT: return m_lookAheadEvent = START_TAG;
                case platform::OUTSIDE_TEXT: return m_lookAheadEvent = TEXT;
                case platform::OUTSIDE_CDATA: return m_lookAheadEvent = CDSECT;
                case platform::OUTSIDE_PROCESSING_INSTRUCTION:
                    return m_lookAheadEvent = PROCESSING_INSTRUCTION;
                case platform::OUTSIDE_COMMENT: return m_lookAheadEvent = COMMENT;
                // Any other type gives no event itself, but its children are reported in its
                // place. With a reference node holding "z" between the texts "x" and "y", the
                // texts come as x, z, y, and next() joins them to "xzy".
                default:
                    node = walk.lookAhead;
                    walk.lookAhead = nullptr;
                    descend = true;
                    break;
            }
        }
        if (descend && OutsideDocument::hasChildNodes(node)) {
            walk.lookAhead = OutsideDocument::firstChild(node);
            continue;
        }
        // Must be reset before climbing: otherwise a transparent parent taken up below would have
        // its children entered again, and the walk would never end.
        descend = false;
        if (OutsideNode sibling = OutsideDocument::nextSibling(node)) {
            walk.lookAhead = sibling;
            continue;
        }
        OutsideNode parent = OutsideDocument::parent(node);
        if (!parent) return m_lookAheadEvent = END_DOCUMENT;
        // Coming up to an element means that its last child is done, which is its END_TAG. A
        // transparent parent is passed silently and the search goes on from its own sibling.
        if (OutsideDocument::nodeType(parent) == platform::OUTSIDE_ELEMENT) {
            walk.lookAhead = parent;
            return m_lookAheadEvent = END_TAG;
        }
        node = parent;
    }
}

// Makes the peeked event the current one and loads what belongs to it. The scope of an element is
// closed here, on leaving its END_TAG, so that its name and namespaces can still be read while the
// parser stands on that tag.
void LxMSXmlParser::step() {
    if (m_event == END_TAG) m_namespaces->popScope();
    nextEvent();
    m_walk->current = m_walk->lookAhead;
    // Frees the place for the next search; left set, it would make nextEvent() return the same
    // event for ever.
    m_walk->lookAhead = nullptr;
    m_event = m_lookAheadEvent;
    if (m_event == START_TAG) {
        // Each START_TAG opens a scope, even without declarations, so that each END_TAG has
        // exactly one to close.
        m_namespaces->pushScope();
        m_attributes.clear();
        std::vector<platform::OutsideAttribute> attributes;
        OutsideDocument::attributes(m_walk->current, &attributes);
        for (const platform::OutsideAttribute& a : attributes) {
            AttributeRecord record{intern(a.prefix), intern(a.baseName), intern(a.namespaceUri),
                                   fromEngine(a.value)};
            // For xmlns:p="u" the prefix is xmlns and the local name p, so p is bound to u. For
            // xmlns="u" the prefix is empty and the empty name is bound. Both stay in the
            // attribute list, under the namespace of declarations.
            bool declaresPrefix = record.prefix == NAME_xmlns;
            bool declaresDefault = record.prefix.isEmpty() && record.localName == NAME_xmlns;
            if (declaresPrefix || declaresDefault) {
                m_namespaces->declareNamespace(declaresPrefix ? record.localName : LxName(), intern(a.value));
                record.namespaceUri = NAME_NS_XMLNS;
            }
            m_attributes.push_back(std::move(record));
        }
        OutsideNode element = m_walk->current;
        m_namespaces->setElementName(intern(OutsideDocument::namespaceUri(element)),
                                     intern(OutsideDocument::prefix(element)),
                                     intern(OutsideDocument::baseName(element)));
    } else if (m_event == TEXT) {
        // Adds to the text instead of replacing it: next() empties m_text once and then collects a
        // run over several steps.
        requireText(m_text += textOf(m_walk->current));
    } else if (m_event == CDSECT) {
        std::string value;
        OutsideDocument::nodeValue(m_walk->current, &value);
        requireText(m_text += fromEngine(value));
    }
}

// Reports each node by itself, without joining texts or skipping comments. END_DOCUMENT is final
// until rewind() or a new input.
LxXmlParser::EventType LxMSXmlParser::nextToken() {
    m_text.remove();
    if (m_event == END_DOCUMENT) return m_event;
    step();
    return m_event;
}

// Joins neighbouring texts and CDATA sections into one TEXT and drops the comments and processing
// instructions around or between them. For a<!--c-->b the steps are TEXT, COMMENT, TEXT, and the
// caller gets one TEXT "ab".
LxXmlParser::EventType LxMSXmlParser::next() {
    m_text.remove();
    if (m_event == END_DOCUMENT) return m_event;
    while (true) {
        step();
        switch (m_event) {
            case PROCESSING_INSTRUCTION:
            case COMMENT:
            case IGNORABLE_WHITESPACE:
            case DOCDECL:
                // Before any text has been collected such an event is skipped; within a run it
                // falls through, so that the run goes on or ends by what follows.
                if (m_text.length() == 0) continue;
                [[fallthrough]];
            case TEXT:
            case CDSECT:
                m_event = TEXT;
                // Only peeks, so the tag that ends the run is kept as the look-ahead and is
                // delivered by the following call.
                if (continuesText(nextEvent())) continue;
                return TEXT;
            default: return m_event;
        }
    }
}

// Adds the position description to the message for each code and always throws; an unknown code
// gets the general message, and its text is not used.
void LxMSXmlParser::throwError(unsigned short code, const UnicodeString& text) {
    UnicodeString message;
    switch (code) {
        case MSXML_CREATE_INSTANCE_FAILED: message = u"MSXML CreateInstance is failed."; break;
        case MSXML_COM_ERROR:
            message = u"MSXML COM interfase exception.";
            if (text.length() != 0) message += UnicodeString(u"\nDescription :") + text;
            break;
        case MSXML_PARSE_ERROR:
            message = u"MSXML parse error.";
            if (text.length() != 0) message += UnicodeString(u"\nReason :") + text;
            break;
        default: message = u"MSXML parser error."; break;
    }
    message += UnicodeString(u"\n") + getPositionDescription();
    throw LxError(code, message, getErrorSourceName(SOURCE_MSXML_PARSER), -1, -1, UnicodeString());
}

void LxMSXmlParser::parseError() {
    // Copied before m_text is emptied, so that the reason goes into the error and does not stay
    // behind as the parser's text.
    UnicodeString reason = m_text;
    m_text.remove();
    throwError(MSXML_PARSE_ERROR, reason);
}

}  // namespace VexoCommon
