// Pull parsing with next() on each workload, beside expat doing the same work through its callbacks.
#include "BenchSupport.h"
#include "XmlWork.h"

namespace pavobench {

void registerXmlPull() {
    for (const Workload& workload : workloads()) {
        const auto bytes = static_cast<int64_t>(workload.bytes.size());
        add("pull/" + workload.name + "/pavo", [&workload, bytes](benchmark::State& state) {
            for (auto _ : state) keep(pullFile(workload.path));
            state.SetBytesProcessed(state.iterations() * bytes);
        });
        add("pull/" + workload.name + "/expat", [&workload, bytes](benchmark::State& state) {
            for (auto _ : state) keep(expatFile(workload.path));
            state.SetBytesProcessed(state.iterations() * bytes);
        });
    }
}

}  // namespace pavobench
