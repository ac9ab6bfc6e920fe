// Compound files and property sets with random bytes changed: every open, read and lookup must end
// with a result, never a crash, a hang or a read outside the file (run under the sanitizers).
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>
#include <PavoCommon/containers/OleSummaryInformation.h>
#include <PavoCommon/values/LxValue.h>

#include "containers/ole/CompoundFileBuilder.h"
#include "containers/ole/PropertySetBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

using namespace VexoCommon;

namespace {

// Reads every stream of the directory and every summary property.
void exercise(const std::string& bytes) {
    std::istringstream in(bytes);
    KoStreamIOobj source(&in);
    OleCompFile file;
    if (!file.OLEopen(&source)) return;
    for (const OleDirInfo& entry : file.getDirVec()) {
        std::string name;
        entry.getName().toUTF8String(name);
        OleDirPath path{1, {name.c_str()}};
        std::unique_ptr<OleStream> stream(file.OLEopenStream(&path));
        if (!stream) continue;
        std::vector<unsigned char> buffer(4096);
        while (stream->OLEread(buffer.data(), 4096) > 0) {
        }
        EXPECT_LE(stream->OLEtell(), stream->GetStreamSize());
    }
    OleSummaryInformation summary;
    summary.initSummaryInformation(&file);
    for (unsigned long id = 0; id < 20; ++id) {
        LxValue value;
        summary.getProperty(id, value);
    }
    OleSummaryInformation document;
    document.initDocumentSummaryInformation(&file);
    std::vector<UnicodeString> links;
    document.getHyperLinks(links);
}

}  // namespace

TEST(DamagedCompoundFiles, RandomBytesNeverBreakTheReader) {
    oletest::PropertySetBuilder p;
    oletest::CompoundFileBuilder builder;
    builder.addStream(u"\x05SummaryInformation",
                      p.build({{{1, p.i2(1252)}, {2, p.lpstr("Title")}, {15, p.vectorI4({1, 2, 3})}}}));
    builder.addStream(
        u"\x05"
        u"DocumentSummaryInformation",
        p.build({{{0, p.dictionary({{3, "_PID_HLINKS"}})}, {3, p.blob({{31, 0, u"http://a/", 9}})}}}));
    builder.addStream(u"WordDocument", std::string(6000, 'w'));
    const int storage = builder.addStorage(u"S");
    builder.addStream(u"inner", std::string(300, 'i'), storage);
    const std::string good = builder.build();

    std::mt19937 random(20261229);
    for (int round = 0; round < 400; ++round) {
        std::string bad = good;
        const int changes = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // Mostly the header, tables and directory, where counts and chains live.
            const size_t at = random() % 2 ? random() % 2048 : random() % bad.size();
            bad[at] = static_cast<char>(random() % 3 ? random() : (random() % 2 ? 0xFF : 0x00));
        }
        if (round % 10 == 0) bad.resize(random() % bad.size());
        exercise(bad);
    }
}
