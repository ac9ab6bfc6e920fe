// Documents loaded and destroyed, saved as UTF-8 to a file and to memory, and the heap that a loaded
// document holds: the library beside libxml2, Xerces-C and pugixml. Every library keeps white space
// and, where it has them, namespaces; the tree is destroyed inside the timing.
#include "BenchSupport.h"

#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <pugixml.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {
namespace {

// Each library's loaded document, and how it is saved to a file and to memory. Saved to memory, the
// bytes end in a block that the caller takes over, as a host that keeps or sends them would have
// it, and frees: the string moved out of the stream, or libxml2's buffer. Each returns the size.
struct PavoTree {
    explicit PavoTree(const std::string& path) : document(new LxDocument()) {
        document->load(UnicodeString::fromUTF8(path), nullptr);
    }
    // Out of line, so that a profile may count a save alone ("--toggle-collect=*PavoTree::save*").
    [[gnu::noinline]] void save(const std::string& path) {
        document->save(UnicodeString::fromUTF8(path), nullptr, u"UTF-8");
    }
    [[gnu::noinline]] size_t saveToMemory() {
        std::ostringstream out;
        document->save(out, nullptr, u"UTF-8");
        const std::string bytes = std::move(out).str();
        return bytes.size();
    }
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
    size_t saveToMemory() {
        xmlChar* bytes = nullptr;
        int size = 0;
        xmlDocDumpMemoryEnc(document, &bytes, &size, "UTF-8");
        if (!bytes) throw std::runtime_error("libxml2 cannot save to memory");
        xmlFree(bytes);
        return size_t(size);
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
    size_t saveToMemory() {
        std::ostringstream out;
        document.save(out, "", pugi::format_raw, pugi::encoding_utf8);
        const std::string bytes = std::move(out).str();
        return bytes.size();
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
    add("save-memory/" + workload.name + "/" + library, [&workload](benchmark::State& state) {
        Tree tree(workload.path);
        for (auto _ : state) keep(tree.saveToMemory());
        state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(workload.bytes.size()));
    });
}

// The heap that a loaded tree holds: heap in use after the load less before it, measured in a
// process of its own that has loaded nothing before. In the process that ran the other rows the
// figure would be wrong both ways: the library keeps the empty node chunks of destroyed trees in a
// process-wide pool for the next load, so that a tree built in chunks counted before the load would
// look smaller than it is, and one that leaves the pool fuller than it found it larger.
template <class Tree>
size_t heapOfLoad(const std::string& path) {
    const size_t before = heapInUse();
    auto tree = std::make_unique<Tree>(path);
    return heapInUse() - before;
}

// Runs this program again with the probe's argument, and reads the one number that it prints.
size_t heapInFreshProcess(const std::string& library, const std::string& path) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    std::string program = "/proc/self/exe";
    std::string argument = std::string(HEAP_PROBE_ARGUMENT) + library + "," + path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string printed;
    char block[256];
    for (ssize_t n; spawned == 0 && (n = read(pipeEnds[0], block, sizeof block)) != 0;) {
        if (n > 0)
            printed.append(block, size_t(n));
        else if (errno != EINTR)
            break;
    }
    close(pipeEnds[0]);
    if (spawned != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(spawned));
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || printed.empty())
        throw std::runtime_error("the heap probe of " + library + " failed on " + path);
    return std::strtoull(printed.c_str(), nullptr, 10);
}

template <class Tree>
void addHeap(const std::string& library, const Workload& workload) {
    add("heap/" + workload.name + "/" + library, [&workload, library](benchmark::State& state) {
        double held = 0;
        for (auto _ : state) held = static_cast<double>(heapInFreshProcess(library, workload.path));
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

int runHeapProbe(const std::string& libraryAndPath) {
    const size_t comma = libraryAndPath.find(',');
    const std::string library = libraryAndPath.substr(0, comma);
    const std::string path = comma == std::string::npos ? std::string() : libraryAndPath.substr(comma + 1);
    // What a library sets up once for the whole process is not part of a document.
    xmlInitParser();
    size_t held = 0;
    try {
        if (library == "pavo")
            held = heapOfLoad<PavoTree>(path);
        else if (library == "libxml2")
            held = heapOfLoad<Libxml2Tree>(path);
        else if (library == "pugixml")
            held = heapOfLoad<PugixmlTree>(path);
        else
            throw std::runtime_error("no heap probe for " + library);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const LxError& error) {
        std::string message;
        error.getMessage().toUTF8String(message);
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    std::printf("%zu\n", held);
    return 0;
}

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
