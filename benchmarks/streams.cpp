// File, gzip, inflater and HTTP streams read to the end, beside std::ifstream, zlib and libcurl
// called directly.
#include "BenchSupport.h"
#include "zip/LoopbackServer.h"

#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxInflaterStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <curl/curl.h>
#include <zlib.h>

#include <fstream>
#include <memory>
#include <stdexcept>

using namespace VexoCommon;

namespace pavobench {
namespace {

// Reads are made in blocks of this size, the refill size of the library's buffers.
constexpr unsigned BLOCK = 4096;

// A short last block makes read() fail although gcount() still holds its bytes, so the second test
// is what counts them. For 5000 bytes the passes add 4096 and 904, and a third, which gets 0, ends
// the loop.
size_t drain(std::istream& in) {
    char buffer[BLOCK];
    size_t total = 0;
    while (in.read(buffer, BLOCK) || in.gcount() > 0) total += static_cast<size_t>(in.gcount());
    return total;
}

// The sign and size of windowBits choose the wrapper zlib writes: MAX_WBITS + 16 gives a gzip
// header and trailer, -MAX_WBITS a bare deflate stream.
std::string compress(const std::string& bytes, int windowBits) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can take all
    // the input and needs no loop.
    std::string out(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    // total_out is read while the stream state is still live, and the result is checked only after
    // deflateEnd, so that a throw does not leak that state.
    out.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

size_t gzreadAll(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("gzopen " + path);
    char buffer[BLOCK];
    size_t total = 0;
    for (int read; (read = gzread(file, buffer, BLOCK)) > 0;) total += static_cast<size_t>(read);
    gzclose(file);
    return total;
}

// Takes only a bare deflate stream, as compress makes with -MAX_WBITS; the negative window bits
// tell zlib to expect no header or checksum.
size_t inflateAll(const std::string& raw) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    z.avail_in = static_cast<uInt>(raw.size());
    unsigned char buffer[BLOCK];
    size_t total = 0;
    int result = Z_OK;
    // Each pass overwrites the same buffer, since only the count matters. Z_STREAM_END ends the
    // loop, and so does any error; input cut short ends it with Z_BUF_ERROR once no progress is
    // possible, and the check after inflateEnd then throws.
    while (result == Z_OK) {
        z.next_out = buffer;
        z.avail_out = BLOCK;
        result = inflate(&z, Z_NO_FLUSH);
        // What the pass produced is the part of the buffer no longer free: with 3096 bytes left
        // over, 1000 are added.
        total += BLOCK - z.avail_out;
    }
    inflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("inflate");
    return total;
}

// libcurl treats a return value other than the number of bytes it passed as a write error and
// aborts the transfer, so the full product is returned.
size_t curlCount(char*, size_t size, size_t count, void* total) {
    *static_cast<size_t*>(total) += size * count;
    return size * count;
}

// The body fetched by libcurl's own transfer, each block counted and dropped.
size_t curlReadAll(const std::string& url) {
    CURL* easy = curl_easy_init();
    if (!easy) throw std::runtime_error("curl_easy_init");
    size_t total = 0;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &curlCount);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &total);
    const CURLcode result = curl_easy_perform(easy);
    // The handle is freed before the result is tested, so the throw cannot leak it;
    // curl_easy_strerror needs only the code.
    curl_easy_cleanup(easy);
    if (result != CURLE_OK) throw std::runtime_error(curl_easy_strerror(result));
    return total;
}

}  // namespace

void registerStreams() {
    const Workload& source = workloads().front();
    // The uncompressed size is also the throughput base of the gzip and inflater rows, so their
    // rates count bytes delivered, not compressed bytes read.
    const auto bytes = static_cast<int64_t>(source.bytes.size());
    const std::string path = source.path;
    add("file/read/pavo", [path, bytes](benchmark::State& state) {
        for (auto _ : state) {
            // Constructed inside the loop, so opening and closing the file are part of each
            // timing.
            LxIFileStream in(UnicodeString::fromUTF8(path), std::ios::binary);
            keep(drain(in));
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });
    add("file/read/ifstream", [path, bytes](benchmark::State& state) {
        for (auto _ : state) {
            std::ifstream in(path, std::ios::binary);
            keep(drain(in));
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    const std::string gzipPath = dataPath(source.name + ".xml.gz");
    // Compressed once at registration, outside the timed loops.
    writeFile(gzipPath, compress(source.bytes, MAX_WBITS + 16));
    add("gzip/read/pavo", [gzipPath, bytes](benchmark::State& state) {
        for (auto _ : state) {
            LxGzipStream in(gzipPath.c_str());
            keep(drain(in));
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });
    add("gzip/read/zlib", [gzipPath, bytes](benchmark::State& state) {
        for (auto _ : state) keep(gzreadAll(gzipPath));
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    // Both inflater rows share this one compressed copy, which their closures keep alive.
    auto raw = std::make_shared<std::string>(compress(source.bytes, -MAX_WBITS));
    add("inflater/read/pavo", [raw, bytes](benchmark::State& state) {
        for (auto _ : state) {
            LxInflaterStream in(raw->data(), static_cast<unsigned>(raw->size()), false);
            keep(drain(in));
        }
        state.SetBytesProcessed(state.iterations() * bytes);
    });
    add("inflater/read/zlib", [raw, bytes](benchmark::State& state) {
        for (auto _ : state) keep(inflateAll(*raw));
        state.SetBytesProcessed(state.iterations() * bytes);
    });

    // The same body over HTTP from a server on 127.0.0.1 (one connection at a time, closed after
    // the body): the tables workload four times over, so that a transfer outlasts its set-up.
    std::string body;
    for (int i = 0; i < 4; ++i) body += source.bytes;
    // Taken before the move below, which gives the contents of body away.
    const auto bodyBytes = static_cast<int64_t>(body.size());
    // Held by both HTTP closures, so the server lives until the last of them is destroyed.
    auto server = std::make_shared<ziptest::LoopbackServer>("/body", std::move(body));
    add("http/read/pavo", [server, bodyBytes](benchmark::State& state) {
        for (auto _ : state) {
            std::unique_ptr<std::istream> in(
                LxUri(UnicodeString::fromUTF8(server->url("/body"))).getStream());
            if (!in) throw std::runtime_error("no response");
            // A transfer cut short would otherwise pass for a fast one.
            if (drain(*in) != static_cast<size_t>(bodyBytes) || in->bad())
                throw std::runtime_error("short body");
        }
        state.SetBytesProcessed(state.iterations() * bodyBytes);
    });
    add("http/read/libcurl", [server, bodyBytes](benchmark::State& state) {
        for (auto _ : state) {
            // An HTTP error status does not fail a libcurl transfer by default, so the length is
            // checked too.
            if (curlReadAll(server->url("/body")) != static_cast<size_t>(bodyBytes))
                throw std::runtime_error("short body");
        }
        state.SetBytesProcessed(state.iterations() * bodyBytes);
    });
}

}  // namespace pavobench
