// The benchmark program: writes the inputs, runs every benchmark once through Google Benchmark, and
// prints from that one run the table of ratios against the floors the library must reach.
//
//   pavo_bench [--smoke] [--size=MB] [--stream=MB] [Google Benchmark flags]
//
// --smoke runs each benchmark once on small inputs, to show that all of them work; it asserts no
// time. The exit status is 1 when a benchmark failed; a short row is reported in the table only.
// Each heap row runs the program again with an argument of its own (HEAP_PROBE_ARGUMENT), which
// measures one load in that fresh process and prints the figure.
#include "BenchSupport.h"
#include "Workloads.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace pavobench {
namespace {

struct Result {
    double seconds = 0;  ///< real time of one iteration
    double bytesPerSecond = 0;
    std::map<std::string, double> counters;
};

// Keeps every run's figures for the table while the console shows them as usual. With
// --benchmark_repetitions the median of the repetitions, reported after them, is the one kept.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            if (run.error_occurred) {
                failed.push_back(run.benchmark_name() + ": " + run.error_message);
                continue;
            }
            Result& result = results[run.run_name.function_name];
            result.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            for (const auto& [name, counter] : run.counters) result.counters[name] = counter.value;
            if (auto rate = run.counters.find("bytes_per_second"); rate != run.counters.end())
                result.bytesPerSecond = rate->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Result> results;
    std::vector<std::string> failed;
};

// One row of the table: the library's figure, the figure it is held to, and the bound on their
// ratio (at least, or at most).
struct Row {
    std::string job, input, unit;
    std::optional<double> ours, peer, pugixml;
    std::string peerName;
    double bound = 1;
    bool atMost = false;
};

std::string format(std::optional<double> value) {
    if (!value) return "-";
    char text[32];
    std::snprintf(text, sizeof text, *value >= 100 ? "%.0f" : *value >= 10 ? "%.1f" : "%.2f", *value);
    return text;
}

class Table {
public:
    explicit Table(const std::map<std::string, Result>& results) : m_results(results) {}

    std::optional<double> rate(const std::string& name) const {
        auto found = m_results.find(name);
        if (found == m_results.end() || found->second.bytesPerSecond <= 0) return {};
        return found->second.bytesPerSecond / 1e6;
    }
    std::optional<double> counter(const std::string& name, const std::string& counterName,
                                  double scale) const {
        auto found = m_results.find(name);
        if (found == m_results.end()) return {};
        auto value = found->second.counters.find(counterName);
        if (value == found->second.counters.end()) return {};
        return value->second / scale;
    }
    std::optional<double> milliseconds(const std::string& name) const {
        auto found = m_results.find(name);
        if (found == m_results.end()) return {};
        return found->second.seconds * 1e3;
    }

    void add(Row row) { m_rows.push_back(std::move(row)); }

    /// Prints the table in Markdown; returns the number of rows that are short or have no figures.
    int print() const {
        int short_ = 0;
        std::printf("\n| Job | Input | PavoCommon | Held to | Ratio | Must reach | pugixml | |\n");
        std::printf("|---|---|---:|---:|---:|---:|---:|---|\n");
        for (const Row& row : m_rows) {
            std::optional<double> ratio;
            if (row.ours && row.peer && *row.peer > 0) ratio = *row.ours / *row.peer;
            // A row without a bound only shows where a figure stands.
            const bool informative = row.bound == 0;
            const bool met = ratio && (row.atMost ? *ratio <= row.bound : *ratio >= row.bound);
            if (!met && !informative) ++short_;
            const std::string peer = format(row.peer) + (row.peerName.empty() ? "" : " " + row.peerName);
            std::printf("| %s (%s) | %s | %s | %s | %s | %s %s | %s | %s |\n", row.job.c_str(),
                        row.unit.c_str(), row.input.c_str(), format(row.ours).c_str(), peer.c_str(),
                        format(ratio).c_str(),
                        informative  ? ""
                        : row.atMost ? "<="
                                     : ">=",
                        informative ? "-" : format(row.bound).c_str(), format(row.pugixml).c_str(),
                        informative ? ""
                        : met       ? "ok"
                                    : "SHORT");
        }
        return short_;
    }

private:
    const std::map<std::string, Result>& m_results;
    std::vector<Row> m_rows;
};

void buildRows(Table& table) {
    const double MB = 1e6;
    // A row of throughputs: ours against a peer's, with pugixml's beside it where it has one.
    auto rates = [&table](const char* job, const std::string& input, const std::string& ours,
                          const std::string& peer, const char* peerName, double bound,
                          const std::string& pugixml = {}) {
        table.add({job, input, "MB/s", table.rate(ours), table.rate(peer),
                   pugixml.empty() ? std::nullopt : table.rate(pugixml), peerName, bound});
    };
    for (const Workload& w : workloads())
        rates("pull with next", w.name, "pull/" + w.name + "/pavo", "pull/" + w.name + "/expat", "expat",
              1.5);
    for (const Workload& w : workloads()) {
        const std::string load = "load/" + w.name + "/";
        rates("load and destroy", w.name, load + "pavo", load + "libxml2", "libxml2", w.loadFloor,
              load + "pugixml");
        rates("load and destroy", w.name, load + "pavo", load + "xerces", "Xerces-C", 1.0, load + "pugixml");
    }
    for (const Workload& w : workloads())
        rates("load, beside allocation alone", w.name, "load/" + w.name + "/pavo",
              "alloc/" + w.name + "/nodes", "alloc", 0);
    for (const Workload& w : workloads()) {
        const std::string save = "save/" + w.name + "/";
        rates("save as UTF-8", w.name, save + "pavo", save + "libxml2", "libxml2", 1.5, save + "pugixml");
    }
    for (const Workload& w : workloads()) {
        const std::string save = "save-memory/" + w.name + "/";
        rates("save to memory as UTF-8", w.name, save + "pavo", save + "libxml2", "libxml2", 1.5,
              save + "pugixml");
    }
    for (const Workload& w : workloads()) {
        const std::string heap = "heap/" + w.name + "/";
        const auto ours = table.counter(heap + "pavo", "heap", MB);
        const auto pugixml = table.counter(heap + "pugixml", "heap", MB);
        if (w.markupHeavy)
            table.add({"heap of a document", w.name, "MB", ours, table.counter(heap + "libxml2", "heap", MB),
                       pugixml, "libxml2", 1.0, true});
        else
            table.add({"heap of a document", w.name, "MB", ours, table.counter(heap + "pavo", "file", MB),
                       pugixml, "file", 4.5, true});
        // No more than before the library's nodes had an arena of their own.
        const auto file = table.counter(heap + "pavo", "file", MB);
        table.add({"heap of a document", w.name, "MB", ours,
                   file ? std::optional<double>(*file * w.heapBefore) : std::nullopt, pugixml, "before", 1.0,
                   true});
    }
    table.add({"pull from a stream, growth",
               "tables",
               "MB",
               table.counter("stream/tables/pavo", "growth", MB),
               8.0,
               {},
               "limit",
               1.0,
               true});
    auto scaling = [&](const std::string& library) -> std::optional<double> {
        const auto one = table.rate("threads/tables/" + library + "/1");
        const auto eight = table.rate("threads/tables/" + library + "/8");
        if (!one || !eight) return {};
        return *eight / *one;
    };
    table.add({"8 threads, speed-up", "tables", "x", scaling("pavo"), scaling("expat"), {}, "expat", 0.8});
    for (const char* kind :
         {"depth", "siblings", "attributes", "entities", "archive entries", "OLE sectors"}) {
        const std::string growth = std::string("growth/") + kind;
        table.add({"10x input, time",
                   kind,
                   "ms",
                   table.milliseconds(growth + "/large"),
                   table.milliseconds(growth + "/small"),
                   {},
                   "at 1x",
                   15.0,
                   true});
    }
    rates("file stream", "tables", "file/read/pavo", "file/read/ifstream", "ifstream", 0.9);
    rates("gzip stream", "tables", "gzip/read/pavo", "gzip/read/zlib", "zlib", 0.85);
    rates("inflater stream", "tables", "inflater/read/pavo", "inflater/read/zlib", "zlib", 0.85);
    rates("HTTP stream, loopback", "tables x4", "http/read/pavo", "http/read/libcurl", "libcurl", 0.5);
    rates("OLEread, contiguous", "one stream", "ole/contiguous/pavo", "ole/contiguous/plain", "plain read",
          0.5);
}

std::vector<Workload> makeWorkloads() {
    const size_t size = settings().workloadBytes;
    struct Maker {
        const char* name;
        std::function<std::string()> make;
        bool markupHeavy;
        double loadFloor;
        double heapBefore;
    };
    // The floors of the load, and the heap per byte of input that a loaded document held before the
    // library's nodes had an arena of their own (each figure from a fresh process, 16 MB inputs).
    const Maker makers[] = {
        {"tables", [size] { return makeTables(size); }, true, 2.0, 6.913},
        {"latin", [size] { return makeLatinProse(size); }, false, 1.2, 3.949},
        {"japanese", [size] { return makeJapaneseProse(size); }, false, 2.0, 2.186},
        {"mime", [size] { return makeMimeDatabase(size, MIME_DATABASE); }, true, 1.2, 8.949},
    };
    std::vector<Workload> made;
    for (const Maker& maker : makers) {
        Workload workload{maker.name,      dataPath(std::string(maker.name) + ".xml"),
                          maker.make(),    maker.markupHeavy,
                          maker.loadFloor, maker.heapBefore};
        if (workload.bytes.empty()) {
            std::fprintf(stderr, "cannot read %s (Debian's shared-mime-info)\n", MIME_DATABASE);
            std::exit(1);
        }
        writeFile(workload.path, workload.bytes);
        made.push_back(std::move(workload));
    }
    return made;
}

Settings parseSettings(int& argc, char** argv) {
    Settings parsed;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--smoke") == 0) {
            parsed.smoke = true;
            parsed.workloadBytes = 256 * 1024;
            parsed.streamBytes = 1 << 20;
        } else if (std::strncmp(arg, "--size=", 7) == 0) {
            parsed.workloadBytes = static_cast<size_t>(std::atof(arg + 7) * (1 << 20));
        } else if (std::strncmp(arg, "--stream=", 9) == 0) {
            parsed.streamBytes = static_cast<uint64_t>(std::atof(arg + 9) * (1 << 20));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return parsed;
}

}  // namespace
}  // namespace pavobench

int main(int argc, char** argv) {
    using namespace pavobench;
    if (argc == 2 && std::strncmp(argv[1], HEAP_PROBE_ARGUMENT, std::strlen(HEAP_PROBE_ARGUMENT)) == 0)
        return runHeapProbe(argv[1] + std::strlen(HEAP_PROBE_ARGUMENT));
    Settings parsed = parseSettings(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string folder = (std::filesystem::temp_directory_path() / "pavo-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    parsed.dataDir = folder;
    setSettings(parsed);
    xercesc::XMLPlatformUtils::Initialize();

    int status = 0;
    {
        setWorkloads(makeWorkloads());
        registerXmlPull();
        registerXmlDocuments();
        registerXmlStreaming();
        registerGrowth();
        registerStreams();
        registerContainers();

        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();

        Table table(reporter.results);
        buildRows(table);
        const int short_ = table.print();
        for (const std::string& failure : reporter.failed)
            std::fprintf(stderr, "FAILED %s\n", failure.c_str());
        if (parsed.smoke)
            std::printf("\nSmoke run: every benchmark ran once on small inputs; the figures mean nothing.\n");
        else
            std::printf("\n%d of the rows short.\n", short_);
        if (!reporter.failed.empty()) status = 1;
    }
    xercesc::XMLPlatformUtils::Terminate();
    std::filesystem::remove_all(folder);
    return status;
}
