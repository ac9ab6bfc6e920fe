// Documents loaded and destroyed, saved as UTF-8, and the heap that a loaded document holds: the
// library beside libxml2, Xerces-C and pugixml. Every library keeps white space and, where it has
// them, namespaces; the tree is destroyed inside the timing.
#include "BenchSupport.h"

#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {
namespace {

// Each library's loaded document, and how it is saved.
struct PavoTree {
    explicit PavoTree(const std::string& path) : document(new LxDocument()) {
        document->load(UnicodeString::fromUTF8(path), nullptr);
    }
    void save(const std::string& path) { document->save(UnicodeString::fromUTF8(path), nullptr, u"UTF-8"); }
    LxPtr<LxDocument> document;
};

struct Libxml2Tree {
    explicit Libxml2Tree(const std::string& path) : document(xmlReadFile(path.c_str(), nullptr, 0)) {
        if (!document) throw std::runtime_error("libxml2 cannot load " + path);
    }
    ~Libxml2Tree() { xmlFreeDoc(document); }
    void save(const std::string& path) {
        if (xmlSaveFileEnc(path.c_str(), document, "UTF-8") < 0)
            throw std::runtime_error("libxml2 cannot save");
    }
    xmlDocPtr document;
};

struct XercesTree {
    explicit XercesTree(const std::string& path) {
        parser.setDoNamespaces(true);
        parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
        parser.setLoadExternalDTD(false);
        parser.parse(path.c_str());
        if (parser.getErrorCount() != 0 || !parser.getDocument())
            throw std::runtime_error("Xerces-C cannot load " + path);
    }
    xercesc::XercesDOMParser parser;  // owns the document
};

struct PugixmlTree {
    explicit PugixmlTree(const std::string& path) {
        if (!document.load_file(path.c_str(), pugi::parse_default | pugi::parse_ws_pcdata))
            throw std::runtime_error("pugixml cannot load " + path);
    }
    void save(const std::string& path) {
        if (!document.save_file(path.c_str(), "", pugi::format_raw, pugi::encoding_utf8))
            throw std::runtime_error("pugixml cannot save");
    }
    pugi::xml_document document;
};

template <class Tree>
void addLoad(const std::string& library, const Workload& workload) {
    add("load/" + workload.name + "/" + library, [&workload](benchmark::State& state) {
        for (auto _ : state) {
            auto tree = std::make_unique<Tree>(workload.path);
            keep(tree.get());
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(workload.bytes.size()));
    });
}

template <class Tree>
void addSave(const std::string& library, const Workload& workload) {
    add("save/" + workload.name + "/" + library, [&workload, library](benchmark::State& state) {
        Tree tree(workload.path);
        const std::string out = dataPath("saved-" + workload.name + "-" + library + ".xml");
        for (auto _ : state) tree.save(out);
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(workload.bytes.size()));
        std::remove(out.c_str());
    });
}

// The heap that the loaded tree holds, from before the load to after it, over one load.
template <class Tree>
void addHeap(const std::string& library, const Workload& workload) {
    add("heap/" + workload.name + "/" + library, [&workload](benchmark::State& state) {
        double held = 0;
        for (auto _ : state) {
            const size_t before = heapInUse();
            auto tree = std::make_unique<Tree>(workload.path);
            held = static_cast<double>(heapInUse() - before);
            tree.reset();
        }
        state.counters["heap"] = held;
        state.counters["file"] = static_cast<double>(workload.bytes.size());
    })->Iterations(1);
}

// The blocks that a tree of the document needs at the least: one for each node, of the public node
// size, with the UTF-16 text of a text or attribute value in the same block. Gathered by pulling
// the document once.
std::vector<size_t> nodeBlocks(const Workload& workload) {
    std::vector<size_t> blocks;
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    parser->setInput(UnicodeString::fromUTF8(workload.path), UnicodeString(), UnicodeString());
    for (LxXmlParser::EventType event; (event = parser->next()) != LxXmlParser::END_DOCUMENT;) {
        if (event == LxXmlParser::START_TAG) {
            blocks.push_back(sizeof(LxElement));
            for (int i = 0; i < parser->getAttributeCount(); ++i)
                blocks.push_back(sizeof(LxAttr) + 2 * size_t(parser->getAttributeValue(i).length()));
        } else if (event == LxXmlParser::TEXT) {
            blocks.push_back(sizeof(LxTextNode) + 2 * size_t(parser->getText().length()));
        }
    }
    return blocks;
}

// Allocating and freeing those blocks in document order, without parsing: the floor that loading
// stands on.
void addAllocation(const Workload& workload) {
    auto blocks = std::make_shared<std::vector<size_t>>(nodeBlocks(workload));
    add("alloc/" + workload.name + "/nodes", [&workload, blocks](benchmark::State& state) {
        std::vector<char*> held(blocks->size());
        for (auto _ : state) {
            for (size_t i = 0; i < held.size(); ++i) {
                held[i] = static_cast<char*>(std::malloc((*blocks)[i]));
                if (!held[i]) throw std::bad_alloc();
                held[i][0] = 1;
            }
            for (char* block : held) std::free(block);
        }
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(workload.bytes.size()));
    });
}

}  // namespace

void registerXmlDocuments() {
    for (const Workload& workload : workloads()) addAllocation(workload);
    for (const Workload& workload : workloads()) {
        addLoad<PavoTree>("pavo", workload);
        addLoad<Libxml2Tree>("libxml2", workload);
        addLoad<XercesTree>("xerces", workload);
        addLoad<PugixmlTree>("pugixml", workload);
    }
    for (const Workload& workload : workloads()) {
        addSave<PavoTree>("pavo", workload);
        addSave<Libxml2Tree>("libxml2", workload);
        addSave<PugixmlTree>("pugixml", workload);
    }
    for (const Workload& workload : workloads()) {
        addHeap<PavoTree>("pavo", workload);
        addHeap<Libxml2Tree>("libxml2", workload);
        addHeap<PugixmlTree>("pugixml", workload);
    }
}

}  // namespace pavobench
