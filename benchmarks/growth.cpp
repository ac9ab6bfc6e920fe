// Growth: each input is read at one size and at ten times that size; the table compares the two
// times, which should grow about linearly (a pass over a list for each item shows as a hundredfold).
#include "BenchSupport.h"
#include "XmlWork.h"
#include "zip/ZipBuilder.h"

#include <PavoCommon/containers/LxZipFile.h>

#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {
namespace {

std::string declaration() {
    return "<?xml version=\"1.0\"?>\n";
}

std::string nested(int depth) {
    std::string out = declaration();
    for (int i = 0; i < depth; ++i) out += "<d>";
    for (int i = 0; i < depth; ++i) out += "</d>";
    return out;
}

std::string siblings(int count) {
    std::string out = declaration() + "<r>";
    for (int i = 0; i < count; ++i) out += "<s/>";
    return out + "</r>";
}

// Fifty elements that each carry count attributes, so that the check for duplicates is measured.
std::string attributes(int count) {
    std::string tag = "<e";
    for (int i = 0; i < count; ++i) tag += " a" + std::to_string(i) + "=\"v\"";
    tag += "/>";
    std::string out = declaration() + "<r>";
    for (int i = 0; i < 50; ++i) out += tag;
    return out + "</r>";
}

// count general entities declared in the internal subset, each referenced once.
std::string entities(int count) {
    std::string out = declaration() + "<!DOCTYPE r [\n";
    for (int i = 0; i < count; ++i)
        out += "<!ENTITY e" + std::to_string(i) + " \"text " + std::to_string(i) + "\">\n";
    out += "]>\n<r>";
    for (int i = 0; i < count; ++i) out += "&e" + std::to_string(i) + ";";
    return out + "</r>";
}

std::string archive(int entries) {
    std::vector<ziptest::ZipItem> items;
    for (int i = 0; i < entries; ++i) items.push_back({"word/part" + std::to_string(i) + ".xml", "<p/>"});
    return ziptest::buildZip(items);
}

// Opens the archive and finds its last entry by name.
size_t openArchive(const std::string& path, int entries) {
    LxZipFile zip(path.c_str());
    const UnicodeString last = UnicodeString::fromUTF8("word/part" + std::to_string(entries - 1) + ".xml");
    if (zip.getFileEntryCount() != static_cast<unsigned>(entries) || !zip.getFileEntry(last))
        throw std::runtime_error("archive entries missing");
    return zip.getFileEntryCount();
}

}  // namespace

void registerGrowth() {
    struct ParserCase {
        const char* name;
        std::string (*make)(int);
        int small;
    };
    static const ParserCase PARSER_CASES[] = {
        {"depth", nested, 2000},
        {"siblings", siblings, 20000},
        {"attributes", attributes, 100},
        {"entities", entities, 1000},
    };
    for (const ParserCase& parserCase : PARSER_CASES) {
        for (int scale : {1, 10}) {
            auto document = std::make_shared<std::string>(parserCase.make(parserCase.small * scale));
            add(std::string("growth/") + parserCase.name + (scale == 1 ? "/small" : "/large"),
                [document](benchmark::State& state) {
                    for (auto _ : state) keep(pullMemory(*document));
                });
        }
    }
    for (int scale : {1, 10}) {
        const int entries = 1000 * scale;
        const std::string path = dataPath("entries-" + std::to_string(entries) + ".zip");
        writeFile(path, archive(entries));
        add(std::string("growth/archive entries") + (scale == 1 ? "/small" : "/large"),
            [path, entries](benchmark::State& state) {
                for (auto _ : state) keep(openArchive(path, entries));
            });
    }
    for (int scale : {1, 10}) {
        const int sectors = 2000 * scale;
        const std::string path = dataPath("sectors-" + std::to_string(sectors) + ".ole");
        writeFile(path, makeCompoundFile(sectors));
        add(std::string("growth/OLE sectors") + (scale == 1 ? "/small" : "/large"),
            [path](benchmark::State& state) {
                for (auto _ : state) keep(readOleStream(path, 4096));
            });
    }
}

}  // namespace pavobench
