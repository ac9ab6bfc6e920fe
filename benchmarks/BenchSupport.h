// What the benchmarks share: the run's settings, the generated inputs, and the measures of heap and
// resident memory that some rows report instead of time.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pavobench {

/// The settings of one run. A smoke run uses small inputs and one iteration of each benchmark: it
/// shows that every benchmark builds and runs, and its figures mean nothing.
struct Settings {
    bool smoke = false;
    size_t workloadBytes = 16u << 20;   ///< the size of each XML workload
    uint64_t streamBytes = 1ull << 30;  ///< the document pulled from an endless stream
    std::string dataDir;                ///< where the inputs are written; removed at the end
};

const Settings& settings();
void setSettings(const Settings& settings);

/// One XML workload, written to a file of the data folder and also held in memory.
struct Workload {
    std::string name;  ///< "tables", "latin", "japanese" or "mime"
    std::string path;
    std::string bytes;
    bool markupHeavy = false;
    double loadFloor = 1;   ///< load and destroy, at least this many times libxml2's speed
    double heapBefore = 0;  ///< the heap a loaded document held before its nodes had an arena, per byte
};

/// The four XML workloads, in the order of the table.
const std::vector<Workload>& workloads();
void setWorkloads(std::vector<Workload> workloads);

/// A path in the data folder.
std::string dataPath(const std::string& name);
void writeFile(const std::string& path, const std::string& bytes);

/// Bytes of the heap in use (allocated blocks, mapped ones included), from the C library's count.
size_t heapInUse();
/// Bytes of the process resident in memory now.
size_t residentBytes();

/// Applies what every benchmark has in common: real time in milliseconds, and one iteration in a
/// smoke run.
benchmark::internal::Benchmark* common(benchmark::internal::Benchmark* bench);

/// Registers fn as the benchmark name; an exception that it throws ends the benchmark with an error,
/// which fails the run.
benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn);

/// Keeps a result from being optimised away.
template <class T>
inline void keep(const T& value) {
    benchmark::DoNotOptimize(value);
}

/// A compound file whose one stream "Contents" fills sectors sectors of 512 bytes, which follow each
/// other in the file.
std::string makeCompoundFile(int sectors);
/// Opens the compound file at path and reads its stream "Contents" to the end with OLEread in blocks
/// of block bytes.
size_t readOleStream(const std::string& path, unsigned block);

/// The argument, followed by a library and an input file ("pavo,FILE"), that makes this program a
/// heap row's probe: it loads the file once with that library, prints the heap that the document
/// holds, and exits. Each heap row runs one, so that every document is measured in a process that
/// has loaded nothing before.
constexpr const char* HEAP_PROBE_ARGUMENT = "--heap-probe=";
int runHeapProbe(const std::string& libraryAndPath);

// The groups of benchmarks; each registers its own after the inputs exist.
void registerXmlPull();
void registerXmlDocuments();
void registerXmlStreaming();
void registerGrowth();
void registerStreams();
void registerContainers();

}  // namespace pavobench
