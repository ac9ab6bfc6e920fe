/*
 * Holds the settings and workloads of the run in two globals and wraps the registration of
 * benchmarks. The settings must be set before dataPath() is used and before benchmarks are
 * registered, because common() reads the smoke flag at registration and not when a benchmark runs.
 */
#include "BenchSupport.h"

#include <PavoCommon/foundation/LxError.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace pavobench {
namespace {

Settings g_settings;
std::vector<Workload> g_workloads;

}  // namespace

const Settings& settings() {
    return g_settings;
}
void setSettings(const Settings& settings) {
    g_settings = settings;
}

const std::vector<Workload>& workloads() {
    return g_workloads;
}
void setWorkloads(std::vector<Workload> workloads) {
    // Replaces the whole list, so references into the earlier one end here.
    g_workloads = std::move(workloads);
}

std::string dataPath(const std::string& name) {
    return g_settings.dataDir + "/" + name;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush brings a late write error to light here; the destructor would swallow it.
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long pages = 0, resident = 0;
    // The second figure counts pages: 2500 pages of 4096 bytes give 10240000. A failed read gives
    // 0.
    const int read = std::fscanf(statm, "%lu %lu", &pages, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

benchmark::internal::Benchmark* add(const std::string& name, std::function<void(benchmark::State&)> fn) {
    // Catching inside the benchmark lets the remaining ones run.
    auto guarded = [fn = std::move(fn)](benchmark::State& state) {
        try {
            fn(state);
        } catch (const VexoCommon::LxError& error) {
            std::string message;
            error.getMessage().toUTF8String(message);
            state.SkipWithError(message.c_str());
        } catch (const std::exception& error) {
            state.SkipWithError(error.what());
        }
    };
    return common(benchmark::RegisterBenchmark(name.c_str(), guarded));
}

benchmark::internal::Benchmark* common(benchmark::internal::Benchmark* bench) {
    bench->UseRealTime()->Unit(benchmark::kMillisecond);
    if (g_settings.smoke) bench->Iterations(1);
    return bench;
}

}  // namespace pavobench
