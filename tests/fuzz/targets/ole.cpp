// Compound files with their property sets: the header, allocation tables and directory, every
// stream at the top and one storage down read to its end and positioned at random, presentation
// streams, the summary and document summary properties, and the document kind.
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>
#include <PavoCommon/containers/OleSummaryInformation.h>
#include <PavoCommon/values/LxValue.h>

#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace VexoCommon;

namespace {

void readStream(OleCompFile& file, OleDirPath path) {
    OleStream* stream = file.OLEopenStream(&path);
    if (stream) {
        unsigned char buffer[4096];
        while (stream->OLEread(buffer, sizeof buffer) > 0) {
        }
        if (stream->OLEtell() > stream->GetStreamSize()) std::abort();  // read beyond the stream
        stream->OLEseek(stream->GetStreamSize() / 2, 0);
        stream->OLEread(buffer, 100);
        {
            LxOleStream in(stream, 1000);
            while (in.ignore(512)) {
            }
        }
        file.OLEcloseStream(stream);
    }
    if (OleStream* object = file.OLEopenObject(&path)) file.OLEcloseStream(object);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream probe(bytes);
        OleCompFile::detectOLEDocument(probe);
        std::istringstream second(bytes);
        OleCompFile::isOLEUri(second);
    }
    std::istringstream in(bytes);
    KoStreamIOobj source(&in);
    OleCompFile file;
    if (!file.OLEopen(&source)) return 0;

    const std::vector<OleDirInfo> directory = file.getDirVec();
    for (const OleDirInfo& entry : directory) {
        std::string name;
        entry.getName().toUTF8String(name);
        readStream(file, OleDirPath{1, {name.c_str()}});
        if (!entry.isStorage()) continue;
        // The storage's children: the child and its siblings, a bounded walk of a tree that may
        // loop.
        std::vector<long> pending{entry.getChildID()};
        for (int visited = 0; !pending.empty() && visited < 64; ++visited) {
            const long id = pending.back();
            pending.pop_back();
            const OleDirInfo* child = file.getDirInfo(id);
            if (!child) continue;
            std::string childName;
            child->getName().toUTF8String(childName);
            readStream(file, OleDirPath{2, {name.c_str(), childName.c_str()}});
            pending.push_back(child->getLeftSiblingID());
            pending.push_back(child->getRightSiblingID());
        }
    }
    OleSummaryInformation summary;
    summary.initSummaryInformation(&file);
    summary.getSummaryInformation();
    for (unsigned long id = 0; id < 20; ++id) {
        LxValue value;
        summary.getProperty(id, value);
        value.toString();
    }
    OleSummaryInformation document;
    document.initDocumentSummaryInformation(&file);
    std::vector<UnicodeString> links;
    document.getHyperLinks(links);
    OlePropertySet properties;
    properties.init(&file);
    return 0;
}
