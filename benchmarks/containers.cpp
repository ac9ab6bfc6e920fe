// A large stream of a compound file read through OLEread, beside the same file read plainly.
#include "BenchSupport.h"
#include "ole/CompoundFileBuilder.h"

#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {

std::string makeCompoundFile(int sectors) {
    oletest::CompoundFileBuilder builder;
    std::string data(static_cast<size_t>(sectors) * 512, '\0');
    // A fixed pattern instead of zeros: byte 10 is 310 / 7 = 44.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 31 / 7);
    builder.addStream(u"Contents", data);
    return builder.build();
}

size_t readOleStream(const std::string& path, unsigned block) {
    OleCompFile file;
    if (!file.OLEopen(path.c_str())) throw std::runtime_error("cannot open " + path);
    OleDirPath name;
    // The path has one component, the stream's own name.
    name.count = 1;
    name.names[0] = "Contents";
    OleStream* stream = file.OLEopenStream(&name);
    if (!stream) throw std::runtime_error("no stream in " + path);
    std::vector<unsigned char> buffer(block);
    size_t total = 0;
    // Zero or a negative result ends the loop, so an error looks like the end here; the comparison
    // with the stream's size below tells them apart.
    for (int read; (read = stream->OLEread(buffer.data(), block)) > 0;) total += static_cast<size_t>(read);
    // Asked for while the stream is still open; the check waits until it has been closed.
    const long size = stream->GetStreamSize();
    file.OLEcloseStream(stream);
    if (total != static_cast<size_t>(size)) throw std::runtime_error("stream read short");
    return total;
}

namespace {

// Both readers use this block size, so that the rows differ in the reading path and not in the
// number of bytes asked for.
constexpr unsigned BLOCK = 64 * 1024;

size_t readPlainly(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path);
    std::vector<char> buffer(BLOCK);
    size_t total = 0;
    for (size_t read; (read = std::fread(buffer.data(), 1, BLOCK, file.get())) > 0;) total += read;
    return total;
}

}  // namespace

void registerContainers() {
    // Rounds down to whole sectors: 16 MB gives 32768.
    const int sectors = static_cast<int>(settings().workloadBytes / 512);
    const std::string path = dataPath("contiguous.ole");
    const std::string file = makeCompoundFile(sectors);
    writeFile(path, file);
    const auto bytes = static_cast<int64_t>(sectors) * 512;
    const auto fileBytes = static_cast<int64_t>(file.size());
    add("ole/contiguous/pavo", [path, bytes](benchmark::State& state) {
        // Each iteration opens the file anew, so the cost of opening is part of the time.
        for (auto _ : state) keep(readOleStream(path, BLOCK));
        state.SetBytesProcessed(state.iterations() * bytes);
    });
    // The plain read covers the whole file, the container's own structures included, so its rate
    // is computed from the file's size and not the stream's.
    add("ole/contiguous/plain", [path, fileBytes](benchmark::State& state) {
        for (auto _ : state) keep(readPlainly(path));
        state.SetBytesProcessed(state.iterations() * fileBytes);
    });
}

}  // namespace pavobench
