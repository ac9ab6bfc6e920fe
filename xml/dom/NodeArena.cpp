// NodeArena: chunks, their counts of live blocks, and the pool of empty chunks.
//
// A chunk, and a block cut from it:
//
//     | live count | next pooled | block | block | ...                      free |
//                                  |
//                                  +-- | chunk address | the node (and its text) |
//
// A block too large for a chunk is a heap block of its own, whose chunk address is null.
#include "xml/dom/NodeArena.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>

namespace VexoCommon {

namespace {

constexpr std::size_t ALIGNMENT = alignof(void*);
// Blocks larger than this take a heap block of their own: a chunk would hold few of them.
constexpr std::size_t LARGEST_CUT = NodeArena::CHUNK_BYTES / 16;
// While the arena cuts from a chunk, the chunk's count stands this much above its live blocks, so
// that no free reaches 0 meanwhile; the arena takes it off, less the blocks it made, as it leaves.
constexpr long CUTTING = LONG_MAX / 2;

constexpr std::size_t roundUp(std::size_t size) {
    return (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

}  // namespace

struct NodeChunk {
    std::atomic<long> live;
    NodeChunk* nextPooled;
};

namespace {

using Chunk = NodeChunk;

constexpr std::size_t HEADER = roundUp(sizeof(Chunk));

// The empty chunks kept for the next document. The cap bounds what the library keeps mapped for
// its own nodes when no document holds them: 64 MiB holds the nodes of a document of some 10 to 30
// MB (a document loaded again and again then faults in no memory), while a process that loaded a
// large document once keeps no more than that. The pool is never destroyed, so that nodes released
// during the process's exit still find it.
constexpr std::size_t POOL_CAP = (std::size_t(64) << 20) / NodeArena::CHUNK_BYTES;

struct Pool {
    std::mutex lock;
    Chunk* first = nullptr;
    std::size_t count = 0;
};

Pool& pool() {
    static Pool* const shared = new Pool;
    return *shared;
}

Chunk* takeChunk() {
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (Chunk* chunk = p.first) {
            p.first = chunk->nextPooled;
            --p.count;
            return chunk;
        }
    }
    return static_cast<Chunk*>(::operator new(NodeArena::CHUNK_BYTES));
}

// A chunk whose count reached 0: nothing in it is live, and nothing cuts from it.
void giveBack(Chunk* chunk) noexcept {
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (p.count < POOL_CAP) {
            chunk->nextPooled = p.first;
            p.first = chunk;
            ++p.count;
            return;
        }
    }
    ::operator delete(chunk);
}

}  // namespace

NodeArena::~NodeArena() {
    leaveChunk();
}

void NodeArena::leaveChunk() noexcept {
    if (!m_chunk) return;
    const long lift = CUTTING - m_made;
    if (m_chunk->live.fetch_sub(lift, std::memory_order_acq_rel) == lift) giveBack(m_chunk);
    m_chunk = nullptr;
    m_next = m_end = nullptr;
    m_made = 0;
}

void* NodeArena::allocate(std::size_t size) {
    const std::size_t bytes = sizeof(Chunk*) + roundUp(size);
    if (bytes > LARGEST_CUT) {
        auto* own = static_cast<Chunk**>(::operator new(bytes));
        *own = nullptr;
        return own + 1;
    }
    if (static_cast<std::size_t>(m_end - m_next) < bytes) {
        Chunk* chunk = takeChunk();
        leaveChunk();
        chunk->live.store(CUTTING, std::memory_order_relaxed);
        m_chunk = chunk;
        m_next = reinterpret_cast<char*>(chunk) + HEADER;
        m_end = reinterpret_cast<char*>(chunk) + CHUNK_BYTES;
    }
    auto* block = reinterpret_cast<Chunk**>(m_next);
    m_next += bytes;
    ++m_made;
    *block = m_chunk;
    return block + 1;
}

void NodeArena::free(void* block) noexcept {
    Chunk** start = static_cast<Chunk**>(block) - 1;
    Chunk* chunk = *start;
    if (!chunk) return ::operator delete(start);
    if (chunk->live.fetch_sub(1, std::memory_order_acq_rel) == 1) giveBack(chunk);
}

void NodeArena::emptyPool() noexcept {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    while (Chunk* chunk = p.first) {
        p.first = chunk->nextPooled;
        ::operator delete(chunk);
    }
    p.count = 0;
}

std::size_t NodeArena::pooledChunks() noexcept {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.count;
}

}  // namespace VexoCommon
