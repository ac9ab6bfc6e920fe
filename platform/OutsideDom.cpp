// The outside DOM on libxml2. Each parse has a context of its own whose every setting is made
// here, so the process-wide defaults that a host may have changed do not reach it, and errors go
// to a handler of the context instead of being printed.
#include "platform/OutsideDom.h"

#include <libxml/SAX2.h>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <exception>
#include <new>
#include <unordered_map>

namespace VexoCommon {
namespace platform {

struct OutsideDocument::Impl {
    xmlDocPtr doc = nullptr;
    ~Impl() {
        if (doc) xmlFreeDoc(doc);
    }
};

namespace {

struct ParseState {
    OutsideReader read = nullptr;
    void* context = nullptr;
    OutsideFetcher fetch = nullptr;
    void* fetchContext = nullptr;
    OutsideExpansionBound bound{};
    bool haveError = false;
    OutsideParseError error;
    // Set once the parse is to end: every later call from the engine returns at once.
    bool stopped = false;
    bool outOfMemory = false;
    std::exception_ptr exception;  // thrown by read or fetch, thrown on once the engine is done
    // The bytes of the document and of its external DTD subset, and the units that entity
    // expansion has produced, checked against the bound.
    long long inputBytes = 0;
    long long expandedUnits = 0;
    // The whole expansion of a general entity, once measured.
    std::unordered_map<const xmlEntity*, long long> entityUnits;
};

ParseState* stateOf(void* ctx) {
    return static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// Ends the parse at the engine's next step; what the engine calls from here on does nothing.
void stopParse(xmlParserCtxtPtr ctxt, ParseState* state) {
    state->stopped = true;
    xmlStopParser(ctxt);
}

// No exception may pass through the engine's frames: one thrown by a call from the engine is
// kept, the parse is stopped, and parse() throws it once the engine has returned.
template <typename Result, typename Call>
Result guarded(xmlParserCtxtPtr ctxt, ParseState* state, Result failed, Call call) {
    if (!state || state->stopped) {
        if (state) xmlStopParser(ctxt);
        return failed;
    }
    try {
        return call();
    } catch (...) {
        if (!state->exception) state->exception = std::current_exception();
        stopParse(ctxt, state);
        return failed;
    }
}

int readInput(void* state, char* buffer, int size) {
    auto* s = static_cast<ParseState*>(state);
    if (s->stopped) return -1;
    try {
        int count = s->read(s->context, buffer, size);
        if (count > 0) s->inputBytes += count;
        return count;
    } catch (...) {
        if (!s->exception) s->exception = std::current_exception();
        s->stopped = true;
        return -1;
    }
}

int closeInput(void*) {
    return 0;
}

// The engine's report, without the line end that its messages carry; fallback when it has none.
OutsideParseError describe(const xmlError* error, const char* fallback) {
    OutsideParseError described{error && error->message ? error->message : fallback, -1, -1};
    std::string& reason = described.reason;
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    if (error && error->line > 0) described.line = error->line;
    if (error && error->int2 > 0) described.column = error->int2;
    return described;
}

// The first error decides, as a single parse error does. The engine's report of memory that it
// could not get becomes std::bad_alloc.
void onError(void* ctx, xmlErrorPtr error) {
    ParseState* state = stateOf(ctx);
    if (!state || error->level < XML_ERR_ERROR) return;
    if (error->code == XML_ERR_NO_MEMORY) state->outOfMemory = true;
    if (state->haveError || state->stopped) return;
    // The engine is not stopped from inside its report: it may go on to read the input it is in.
    try {
        state->error = describe(error, "");
        state->haveError = true;
    } catch (...) {
        state->exception = std::current_exception();
        state->stopped = true;
    }
}

// Without a fetcher an external entity is declared empty, so that nothing is read for it and its
// references expand to nothing.
void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    ParseState* state = stateOf(ctx);
    if (state && !state->fetch) {
        if (type == XML_EXTERNAL_GENERAL_PARSED_ENTITY) {
            xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_GENERAL_ENTITY, nullptr, nullptr, BAD_CAST "");
            return;
        }
        if (type == XML_EXTERNAL_PARAMETER_ENTITY) {
            xmlSAX2EntityDecl(ctx, name, XML_INTERNAL_PARAMETER_ENTITY, nullptr, nullptr, BAD_CAST "");
            return;
        }
    }
    xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
}

// A string that the engine allocated, freed however the holder is left.
struct EngineFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using EngineString = std::unique_ptr<xmlChar, EngineFree>;

// The address of a reference made by the text being read.
std::string resolveAgainstInput(xmlParserCtxtPtr ctxt, const xmlChar* systemId) {
    const char* base = ctxt->input && ctxt->input->filename ? ctxt->input->filename : ctxt->directory;
    EngineString uri(xmlBuildURI(systemId, BAD_CAST base));
    return uri ? reinterpret_cast<const char*>(uri.get()) : reinterpret_cast<const char*>(systemId);
}

void failParse(xmlParserCtxtPtr ctxt, ParseState* state, const std::string& reason) {
    if (state->haveError) return;
    state->haveError = true;
    state->error.reason = reason;
    state->error.line = ctxt->input && ctxt->input->line > 0 ? ctxt->input->line : -1;
    state->error.column = ctxt->input && ctxt->input->col > 0 ? ctxt->input->col : -1;
}

// An external entity is read through the fetcher when it is first referenced, and becomes an
// internal one holding what was read, so that the engine never opens anything itself.
void fetchEntity(xmlParserCtxtPtr ctxt, ParseState* state, xmlEntityPtr entity) {
    if (!state->fetch || !entity || entity->content) return;
    bool general = entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY;
    if (!general && entity->etype != XML_EXTERNAL_PARAMETER_ENTITY) return;
    std::string url = entity->URI ? reinterpret_cast<const char*>(entity->URI) : std::string();
    std::string text;
    if (url.empty() || !state->fetch(state->fetchContext, url, &text)) {
        failParse(ctxt, state, "The external entity cannot be read: " + url);
        text.clear();
    }
    xmlChar* content = xmlStrndup(BAD_CAST text.data(), static_cast<int>(text.size()));
    if (!content) throw std::bad_alloc();
    entity->content = content;
    entity->length = static_cast<int>(text.size());
    entity->etype = general ? XML_INTERNAL_GENERAL_ENTITY : XML_INTERNAL_PARAMETER_ENTITY;
}

// Expansion is counted in UTF-16 units, as the library's own parser counts it: one for each
// character of the UTF-8 text, two for a character beyond the BMP.
long long utf16Units(const xmlChar* text, int length) {
    long long units = 0;
    for (int i = 0; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) ++units;
        if (text[i] >= 0xF0) ++units;
    }
    return units;
}

// Far beyond any bound; sums stop growing there.
constexpr long long UNITS_CEILING = 1LL << 60;
// Measuring follows references this deep at most; the engine refuses deeper nesting of entities.
constexpr int MEASURED_NESTING = 1100;

// The units of a general entity's whole expansion: its replacement text with the expansion of
// each general entity it refers to in place. A reference back to an entity being measured counts
// as nothing more (the engine refuses it).
long long measureEntity(ParseState* state, xmlDocPtr doc, const xmlEntity* entity, int depth) {
    auto known = state->entityUnits.find(entity);
    if (known != state->entityUnits.end()) return known->second;
    const xmlChar* text = entity->content;
    long long total = utf16Units(text, entity->length);
    state->entityUnits[entity] = total;
    if (depth >= MEASURED_NESTING) return total;
    std::string name;
    for (int i = 0; i < entity->length && total < UNITS_CEILING; ++i) {
        if (text[i] != '&' || i + 1 >= entity->length || text[i + 1] == '#') continue;
        int end = i + 1;
        while (end < entity->length && text[end] != ';') ++end;
        if (end >= entity->length) break;
        name.assign(reinterpret_cast<const char*>(text) + i + 1, static_cast<size_t>(end - i - 1));
        const xmlEntity* inner = xmlGetDocEntity(doc, BAD_CAST name.c_str());
        if (inner && inner->etype != XML_INTERNAL_PREDEFINED_ENTITY && inner->content)
            total = std::min(UNITS_CEILING, total + measureEntity(state, doc, inner, depth + 1));
        i = end;
    }
    state->entityUnits[entity] = total;
    return total;
}

// Counts units of expansion against the bound; false, with the parse stopped, beyond it.
bool expand(xmlParserCtxtPtr ctxt, ParseState* state, long long units) {
    state->expandedUnits = std::min(UNITS_CEILING, state->expandedUnits + units);
    const OutsideExpansionBound& bound = state->bound;
    if (state->expandedUnits <= bound.freeUnits || state->expandedUnits <= bound.ratio * state->inputBytes)
        return true;
    failParse(ctxt, state,
              "Entity expansion exceeds " + std::to_string(bound.ratio) + " times the size of the input.");
    stopParse(ctxt, state);
    return false;
}

// A reference is counted each time it is expanded. The engine expands a general entity in
// content once and copies that expansion for every later reference, without asking for the
// entities inside it again: such a copy counts the entity's whole expansion. Everything else
// (the first expansion, attribute values, parameter entities) asks again for each entity inside,
// and counts the entity's own text.
bool countReference(xmlParserCtxtPtr ctxt, ParseState* state, const xmlEntity* entity) {
    if (!entity || !entity->content || entity->etype == XML_INTERNAL_PREDEFINED_ENTITY) return true;
    bool copied = entity->children && ctxt->instate != XML_PARSER_ATTRIBUTE_VALUE;
    long long units =
        copied ? measureEntity(state, ctxt->myDoc, entity, 0) : utf16Units(entity->content, entity->length);
    return expand(ctxt, state, units);
}

xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState* state = stateOf(ctx);
    return guarded(ctxt, state, static_cast<xmlEntityPtr>(nullptr), [&]() -> xmlEntityPtr {
        if (ctxt->myDoc && !xmlGetPredefinedEntity(name)) {
            xmlEntityPtr entity = xmlGetDocEntity(ctxt->myDoc, name);
            // An attribute value may not refer to an external entity: the engine reports that
            // itself when it is handed the entity as declared.
            if (entity && entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY &&
                ctxt->instate == XML_PARSER_ATTRIBUTE_VALUE)
                return entity;
            fetchEntity(ctxt, state, entity);
            if (!countReference(ctxt, state, entity)) return nullptr;
        }
        return xmlSAX2GetEntity(ctx, name);
    });
}

xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState* state = stateOf(ctx);
    return guarded(ctxt, state, static_cast<xmlEntityPtr>(nullptr), [&]() -> xmlEntityPtr {
        xmlEntityPtr entity = ctxt->myDoc ? xmlGetParameterEntity(ctxt->myDoc, name) : nullptr;
        fetchEntity(ctxt, state, entity);
        if (!countReference(ctxt, state, entity)) return nullptr;
        return entity;
    });
}

// The external DTD subset, read through the fetcher. A subset that cannot be read fails the
// parse, as an entity does: what it would have declared is missing. Its bytes count as input.
xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar* systemId) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState* state = stateOf(ctx);
    return guarded(ctxt, state, static_cast<xmlParserInputPtr>(nullptr), [&]() -> xmlParserInputPtr {
        if (!state->fetch || !systemId) return nullptr;
        std::string url = resolveAgainstInput(ctxt, systemId);
        std::string text;
        if (!state->fetch(state->fetchContext, url, &text)) {
            failParse(ctxt, state, "The external DTD cannot be read: " + url);
            return nullptr;
        }
        state->inputBytes += static_cast<long long>(text.size());
        xmlParserInputBufferPtr buffer =
            xmlParserInputBufferCreateMem(text.data(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
        if (!buffer) throw std::bad_alloc();
        xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
        if (!input) {
            xmlFreeParserInputBuffer(buffer);
            throw std::bad_alloc();
        }
        input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST url.c_str()));
        if (!input->filename) {
            xmlFreeInputStream(input);
            throw std::bad_alloc();
        }
        return input;
    });
}

std::string text(const xmlChar* value) {
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
}

const xmlNode* asNode(OutsideNode node) {
    return static_cast<const xmlNode*>(node);
}

// Every setting of the parse is made here, none taken from the engine's process-wide defaults.
void configure(xmlParserCtxtPtr ctxt, ParseState* state, const std::string& url, bool decodedText) {
    bool resolveExternals = state->fetch != nullptr;
    // Entities are expanded by the engine; whatever is external comes through the fetcher, so the
    // engine is kept off the network and off the catalogs too. Its fixed limits are lifted: the
    // expansion bound of the parse and the fetcher's bound on external resources stand in for
    // them.
    int options = XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_HUGE;
    if (resolveExternals) options |= XML_PARSE_DTDLOAD;
    if (decodedText) options |= XML_PARSE_IGNORE_ENC;
    xmlCtxtUseOptions(ctxt, options);
    ctxt->_private = state;
    ctxt->keepBlanks = 1;
    ctxt->replaceEntities = 1;
    ctxt->loadsubset = resolveExternals ? XML_DETECT_IDS : 0;
    ctxt->validate = 0;
    ctxt->pedantic = 0;
    ctxt->linenumbers = 1;
    ctxt->sax->ignorableWhitespace = xmlSAX2Characters;
    ctxt->sax->serror = onError;
    ctxt->sax->entityDecl = onEntityDecl;
    ctxt->sax->resolveEntity = onResolveEntity;
    ctxt->sax->getEntity = onGetEntity;
    ctxt->sax->getParameterEntity = onGetParameterEntity;
    ctxt->vctxt.error = nullptr;
    ctxt->vctxt.warning = nullptr;
    if (ctxt->input && !url.empty()) {
        if (ctxt->input->filename) xmlFree(const_cast<char*>(ctxt->input->filename));
        ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST url.c_str()));
    }
}

// Memory that the engine could not get is also reported outside any parser context (when a
// namespace or an input is made, say), to the thread's handler: while a parse runs, that handler
// is the parse's.
void onThreadError(void* state, xmlErrorPtr error) {
    if (error && error->code == XML_ERR_NO_MEMORY) static_cast<ParseState*>(state)->outOfMemory = true;
}

class ThreadErrorsTo {
public:
    explicit ThreadErrorsTo(ParseState* state)
        : m_handler(xmlStructuredError), m_context(xmlStructuredErrorContext) {
        xmlSetStructuredErrorFunc(state, onThreadError);
    }
    ThreadErrorsTo(const ThreadErrorsTo&) = delete;
    ThreadErrorsTo& operator=(const ThreadErrorsTo&) = delete;
    ~ThreadErrorsTo() { xmlSetStructuredErrorFunc(m_context, m_handler); }

private:
    xmlStructuredErrorFunc m_handler;
    void* m_context;
};

// A context that reads through readInput, built step by step: the engine's own constructor of
// such a context loses its input buffer when a later step runs out of memory.
xmlParserCtxtPtr newContext(ParseState* state) {
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    if (!ctxt) return nullptr;
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateIO(readInput, closeInput, state, XML_CHAR_ENCODING_NONE);
    xmlParserInputPtr input = buffer ? xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE) : nullptr;
    if (!input) {
        if (buffer) xmlFreeParserInputBuffer(buffer);
        xmlFreeParserCtxt(ctxt);
        return nullptr;
    }
    if (inputPush(ctxt, input) < 0) {  // the engine has freed the input
        xmlFreeParserCtxt(ctxt);
        return nullptr;
    }
    return ctxt;
}

}  // namespace

OutsideDocument::OutsideDocument(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

OutsideDocument::~OutsideDocument() = default;

std::unique_ptr<OutsideDocument> OutsideDocument::parse(OutsideReader read, void* context,
                                                        const std::string& url, OutsideFetcher fetch,
                                                        void* fetchContext, bool decodedText,
                                                        const OutsideExpansionBound& bound,
                                                        OutsideParseError* error) {
    ParseState state;
    state.read = read;
    state.context = context;
    state.fetch = fetch;
    state.fetchContext = fetchContext;
    state.bound = bound;
    auto impl = std::make_unique<Impl>();
    ThreadErrorsTo threadErrors(&state);
    xmlParserCtxtPtr ctxt = newContext(&state);
    if (!ctxt) throw std::bad_alloc();
    configure(ctxt, &state, url, decodedText);
    xmlParseDocument(ctxt);
    impl->doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (ctxt->errNo == XML_ERR_NO_MEMORY) state.outOfMemory = true;
    bool ok = impl->doc && ctxt->wellFormed && ctxt->nsWellFormed && !state.haveError && !state.stopped;
    if (!ok && !state.haveError && !state.exception && !state.outOfMemory)
        state.error = describe(xmlCtxtGetLastError(ctxt), "The document is not well-formed.");
    xmlFreeParserCtxt(ctxt);
    if (state.exception) std::rethrow_exception(state.exception);
    if (state.outOfMemory) throw std::bad_alloc();
    if (!ok) {
        if (error) *error = state.error;
        return nullptr;
    }
    return std::unique_ptr<OutsideDocument>(new OutsideDocument(std::move(impl)));
}

OutsideNode OutsideDocument::documentElement() const {
    return xmlDocGetRootElement(m_impl->doc);
}

OutsideNode OutsideDocument::firstChild(OutsideNode node) {
    return node ? asNode(node)->children : nullptr;
}

OutsideNode OutsideDocument::nextSibling(OutsideNode node) {
    return node ? asNode(node)->next : nullptr;
}

OutsideNode OutsideDocument::parent(OutsideNode node) {
    return node ? asNode(node)->parent : nullptr;
}

bool OutsideDocument::hasChildNodes(OutsideNode node) {
    return node && asNode(node)->children != nullptr;
}

OutsideNodeType OutsideDocument::nodeType(OutsideNode node) {
    switch (asNode(node)->type) {
        case XML_ELEMENT_NODE: return OUTSIDE_ELEMENT;
        case XML_ATTRIBUTE_NODE: return OUTSIDE_ATTRIBUTE;
        case XML_TEXT_NODE: return OUTSIDE_TEXT;
        case XML_CDATA_SECTION_NODE: return OUTSIDE_CDATA;
        case XML_ENTITY_REF_NODE: return OUTSIDE_ENTITY_REFERENCE;
        case XML_ENTITY_NODE: return OUTSIDE_ENTITY;
        case XML_PI_NODE: return OUTSIDE_PROCESSING_INSTRUCTION;
        case XML_COMMENT_NODE: return OUTSIDE_COMMENT;
        case XML_DOCUMENT_NODE: return OUTSIDE_DOCUMENT;
        case XML_DOCUMENT_TYPE_NODE: return OUTSIDE_DOCUMENT_TYPE;
        case XML_DOCUMENT_FRAG_NODE: return OUTSIDE_FRAGMENT;
        case XML_NOTATION_NODE: return OUTSIDE_NOTATION;
        default: return OUTSIDE_OTHER;
    }
}

bool OutsideDocument::nodeValue(OutsideNode node, std::string* value) {
    const xmlNode* n = asNode(node);
    switch (n->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE: *value = text(n->content); return true;
        default: return false;
    }
}

std::string OutsideDocument::baseName(OutsideNode node) {
    return text(asNode(node)->name);
}

std::string OutsideDocument::prefix(OutsideNode node) {
    const xmlNode* n = asNode(node);
    return n->type == XML_ELEMENT_NODE && n->ns ? text(n->ns->prefix) : std::string();
}

std::string OutsideDocument::namespaceUri(OutsideNode node) {
    const xmlNode* n = asNode(node);
    return n->type == XML_ELEMENT_NODE && n->ns ? text(n->ns->href) : std::string();
}

void OutsideDocument::attributes(OutsideNode element, std::vector<OutsideAttribute>* out) {
    const xmlNode* n = asNode(element);
    out->clear();
    if (n->type != XML_ELEMENT_NODE) return;
    static const char XMLNS_NAMESPACE[] = "http://www.w3.org/2000/xmlns/";
    for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) {
        if (ns->prefix)
            out->push_back({text(ns->prefix), "xmlns", XMLNS_NAMESPACE, text(ns->href)});
        else
            out->push_back({"xmlns", "", XMLNS_NAMESPACE, text(ns->href)});
    }
    for (const xmlAttr* a = n->properties; a; a = a->next) {
        EngineString value(xmlNodeListGetString(a->doc, a->children, 1));
        if (!value && a->children) throw std::bad_alloc();  // the engine could not join the value
        out->push_back({text(a->name), a->ns ? text(a->ns->prefix) : std::string(),
                        a->ns ? text(a->ns->href) : std::string(), text(value.get())});
    }
}

}  // namespace platform
}  // namespace VexoCommon
