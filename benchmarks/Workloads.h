// The XML documents that the benchmarks read: generated with a fixed seed, so that every run and
// every machine measures the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pavobench {

/// A small, fast generator whose sequence is the same on every platform (the standard
/// distributions are not).
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    /// A number from 0 to bound - 1.
    unsigned below(unsigned bound) { return static_cast<unsigned>(next() % bound); }

private:
    uint64_t m_state;
};

constexpr uint64_t WORKLOAD_SEED = 20261229;

/// XSL-FO tables dense with attributes, of about size bytes.
std::string makeTables(size_t size);
/// Latin prose in chapters and paragraphs with some inline markup.
std::string makeLatinProse(size_t size);
/// Japanese prose in UTF-8, in the same structure.
std::string makeJapaneseProse(size_t size);
/// The shared MIME database (a real file whose names are not built in), its root element repeated
/// inside one root until the document reaches size; empty when the database cannot be read.
std::string makeMimeDatabase(size_t size, const std::string& databasePath);

/// The system's copy of the shared MIME database.
constexpr const char* MIME_DATABASE = "/usr/share/mime/packages/freedesktop.org.xml";

}  // namespace pavobench
