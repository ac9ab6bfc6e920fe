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

#include <memory>
#include <new>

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
    bool haveError = false;
    bool outOfMemory = false;
    OutsideParseError error;
};

int readInput(void* state, char* buffer, int size) {
    auto* s = static_cast<ParseState*>(state);
    return s->read(s->context, buffer, size);
}

int closeInput(void*) {
    return 0;
}

ParseState* stateOf(void* ctx) {
    return static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

// The engine's callbacks run inside its C frames, which nothing may be thrown through: what a
// callback throws is kept in the parse's state (running out of memory as such) and the engine is
// stopped; the parse then reports it.
template <class Result, class Body>
Result guarded(void* ctx, Result failed, Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        if (ParseState* state = stateOf(ctx)) state->outOfMemory = true;
    } catch (...) {
        if (ParseState* state = stateOf(ctx)) state->haveError = true;
    }
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    return failed;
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

// The first error decides, as a single parse error does; memory that ran out is remembered
// whatever came first, since the engine goes on after it with parts of the document missing.
void onError(void* ctx, xmlErrorPtr error) {
    ParseState* state = stateOf(ctx);
    if (state && error->code == XML_ERR_NO_MEMORY) state->outOfMemory = true;
    if (!state || state->haveError || error->level < XML_ERR_ERROR) return;
    state->haveError = true;
    guarded(ctx, 0, [&] {
        state->error = describe(error, "");
        return 0;
    });
}

// Without a fetcher an external entity is declared empty, so that nothing is read for it and its
// references expand to nothing.
void onEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId, const xmlChar* systemId,
                  xmlChar* content) {
    ParseState* state = stateOf(ctx);
    if (state && state->outOfMemory) return;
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

// The address of a reference made by the text being read.
std::string resolveAgainstInput(xmlParserCtxtPtr ctxt, const xmlChar* systemId) {
    const char* base = ctxt->input && ctxt->input->filename ? ctxt->input->filename : ctxt->directory;
    xmlChar* uri = xmlBuildURI(systemId, BAD_CAST base);
    std::string url = uri ? reinterpret_cast<const char*>(uri) : reinterpret_cast<const char*>(systemId);
    if (uri) xmlFree(uri);
    return url;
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
void fetchEntity(xmlParserCtxtPtr ctxt, xmlEntityPtr entity) {
    ParseState* state = stateOf(ctxt);
    if (!state || !state->fetch || !entity || entity->content) return;
    bool general = entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY;
    if (!general && entity->etype != XML_EXTERNAL_PARAMETER_ENTITY) return;
    std::string url = entity->URI ? reinterpret_cast<const char*>(entity->URI) : std::string();
    std::string text;
    if (url.empty() || !state->fetch(state->fetchContext, url, &text)) {
        failParse(ctxt, state, "The external entity cannot be read: " + url);
        text.clear();
    }
    entity->content = xmlStrndup(BAD_CAST text.data(), static_cast<int>(text.size()));
    entity->length = static_cast<int>(text.size());
    entity->etype = general ? XML_INTERNAL_GENERAL_ENTITY : XML_INTERNAL_PARAMETER_ENTITY;
}

xmlEntityPtr onGetEntity(void* ctx, const xmlChar* name) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    if (ctxt->myDoc && !xmlGetPredefinedEntity(name)) {
        xmlEntityPtr entity = xmlGetDocEntity(ctxt->myDoc, name);
        // An attribute value may not refer to an external entity: the engine reports that itself
        // when it is handed the entity as declared.
        if (entity && entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY &&
            ctxt->instate == XML_PARSER_ATTRIBUTE_VALUE)
            return entity;
        if (!guarded(ctx, false, [&] {
                fetchEntity(ctxt, entity);
                return true;
            }))
            return nullptr;
    }
    return xmlSAX2GetEntity(ctx, name);
}

xmlEntityPtr onGetParameterEntity(void* ctx, const xmlChar* name) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    xmlEntityPtr entity = ctxt->myDoc ? xmlGetParameterEntity(ctxt->myDoc, name) : nullptr;
    return guarded(ctx, static_cast<xmlEntityPtr>(nullptr), [&] {
        fetchEntity(ctxt, entity);
        return entity;
    });
}

// The external DTD subset, read through the fetcher. A subset that cannot be read fails the
// parse, as an entity does: what it would have declared is missing.
xmlParserInputPtr resolveEntity(void* ctx, const xmlChar* systemId) {
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    ParseState* state = stateOf(ctx);
    if (!state || !state->fetch || !systemId) return nullptr;
    std::string url = resolveAgainstInput(ctxt, systemId);
    std::string text;
    if (!state->fetch(state->fetchContext, url, &text)) {
        failParse(ctxt, state, "The external DTD cannot be read: " + url);
        return nullptr;
    }
    xmlParserInputBufferPtr buffer =
        xmlParserInputBufferCreateMem(text.data(), static_cast<int>(text.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer) return nullptr;
    xmlParserInputPtr input = xmlNewIOInputStream(ctxt, buffer, XML_CHAR_ENCODING_NONE);
    if (!input) {
        xmlFreeParserInputBuffer(buffer);
        return nullptr;
    }
    input->filename = reinterpret_cast<char*>(xmlStrdup(BAD_CAST url.c_str()));
    return input;
}

// Frees what the engine allocated for the caller.
struct EngineFree {
    void operator()(xmlChar* value) const { xmlFree(value); }
};

xmlParserInputPtr onResolveEntity(void* ctx, const xmlChar*, const xmlChar* systemId) {
    return guarded(ctx, static_cast<xmlParserInputPtr>(nullptr),
                   [&] { return resolveEntity(ctx, systemId); });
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
    // Entities are expanded by the engine, within its own limits; whatever is external comes
    // through the fetcher, so the engine is kept off the network and off the catalogs too.
    int options = XML_PARSE_NOENT | XML_PARSE_NONET;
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

// The engine's tree and buffer modules report running out of memory to the thread's handler,
// not the context's: while a parse runs, that handler is this one, and the host's comes back after.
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

// A context reading through readInput, made step by step, since the engine's own maker keeps the
// input buffer when a later step runs out of memory. Null when a step fails.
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
                                                        OutsideParseError* error) {
    ParseState state;
    state.read = read;
    state.context = context;
    state.fetch = fetch;
    state.fetchContext = fetchContext;
    ThreadErrorsTo threadErrors(&state);
    auto impl = std::make_unique<Impl>();
    xmlParserCtxtPtr ctxt = newContext(&state);
    if (!ctxt) {
        if (state.outOfMemory) throw std::bad_alloc();
        if (error) *error = OutsideParseError{"The parser could not be created.", -1, -1};
        return nullptr;
    }
    configure(ctxt, &state, url, decodedText);
    xmlParseDocument(ctxt);
    impl->doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    if (ctxt->errNo == XML_ERR_NO_MEMORY) state.outOfMemory = true;
    if (state.outOfMemory) {
        // What the engine built without the memory it lacked is no document.
        xmlFreeParserCtxt(ctxt);
        throw std::bad_alloc();
    }
    bool ok = impl->doc && ctxt->wellFormed && ctxt->nsWellFormed && !state.haveError;
    if (!ok && !state.haveError)
        state.error = describe(xmlCtxtGetLastError(ctxt), "The document is not well-formed.");
    xmlFreeParserCtxt(ctxt);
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
        const std::unique_ptr<xmlChar, EngineFree> value(xmlNodeListGetString(a->doc, a->children, 1));
        if (!value && a->children) throw std::bad_alloc();  // the engine could not join the value
        out->push_back({text(a->name), a->ns ? text(a->ns->prefix) : std::string(),
                        a->ns ? text(a->ns->href) : std::string(), text(value.get())});
    }
}

}  // namespace platform
}  // namespace VexoCommon
