// A document far larger than memory pulled from a stream, with the growth of resident memory it
// costs; and eight threads each parsing a document of its own, beside expat doing the same.
#include "BenchSupport.h"
#include "Workloads.h"
#include "XmlWork.h"

#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <algorithm>
#include <istream>
#include <streambuf>
#include <thread>

using namespace VexoCommon;

namespace pavobench {
namespace {

// Reads as a document of about total bytes: the head of a table document, its rows over and over,
// and its tail, all served from three strings without copying. Each refill samples the resident
// memory of the process.
class RepeatingStreamBuf : public std::streambuf {
public:
    RepeatingStreamBuf(const std::string& document, uint64_t total) {
        const std::string open = "<fo:flow flow-name=\"xsl-region-body\">\n";
        const size_t bodyStart = document.find(open) + open.size();
        const size_t bodyEnd = document.rfind("    </fo:flow>");
        m_head = document.substr(0, bodyStart);
        m_body = document.substr(bodyStart, bodyEnd - bodyStart);
        m_tail = document.substr(bodyEnd);
        m_repeats = std::max<uint64_t>(1, total / m_body.size());
    }
    uint64_t size() const { return m_head.size() + m_repeats * m_body.size() + m_tail.size(); }
    size_t peakResident() const { return m_peak; }

protected:
    int_type underflow() override {
        m_peak = std::max(m_peak, residentBytes());
        const std::string* next = nullptr;
        if (m_served == 0)
            next = &m_head;
        else if (m_served <= m_repeats)
            next = &m_body;
        else if (m_served == m_repeats + 1)
            next = &m_tail;
        if (!next) return traits_type::eof();
        ++m_served;
        char* data = const_cast<char*>(next->data());
        setg(data, data, data + next->size());
        return traits_type::to_int_type(*data);
    }

private:
    std::string m_head, m_body, m_tail;
    uint64_t m_repeats = 1;
    uint64_t m_served = 0;
    size_t m_peak = 0;
};

const Workload& tables() {
    for (const Workload& workload : workloads())
        if (workload.name == "tables") return workload;
    return workloads().front();
}

template <class Parse>
void inThreads(int threads, const std::vector<std::string>& documents, Parse parse) {
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) running.emplace_back([&, t] { keep(parse(documents[t])); });
    for (std::thread& thread : running) thread.join();
}

}  // namespace

void registerXmlStreaming() {
    add("stream/tables/pavo", [](benchmark::State& state) {
        double growth = 0, streamed = 0;
        for (auto _ : state) {
            RepeatingStreamBuf buffer(tables().bytes, settings().streamBytes);
            std::istream in(&buffer);
            const size_t start = residentBytes();
            LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
            parser->setInput(in, UnicodeString(), UnicodeString());
            keep(pullEvents(*parser));
            growth = static_cast<double>(buffer.peakResident()) - static_cast<double>(start);
            streamed = static_cast<double>(buffer.size());
        }
        state.counters["growth"] = growth;
        state.counters["streamed"] = streamed;
        state.SetBytesProcessed(static_cast<int64_t>(streamed) * state.iterations());
    })->Iterations(1);

    // Each thread gets a copy of its own, so that no two share the bytes they read.
    static std::vector<std::string> documents;
    constexpr int MOST_THREADS = 8;
    const std::string& document = tables().bytes;
    documents.assign(MOST_THREADS, document);
    for (int threads : {1, MOST_THREADS}) {
        const auto bytes = static_cast<int64_t>(document.size()) * threads;
        add("threads/tables/pavo/" + std::to_string(threads), [threads, bytes](benchmark::State& state) {
            for (auto _ : state) inThreads(threads, documents, pullMemory);
            state.SetBytesProcessed(state.iterations() * bytes);
        });
        add("threads/tables/expat/" + std::to_string(threads), [threads, bytes](benchmark::State& state) {
            for (auto _ : state) inThreads(threads, documents, expatMemory);
            state.SetBytesProcessed(state.iterations() * bytes);
        });
    }
}

}  // namespace pavobench
