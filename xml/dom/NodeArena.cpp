// NodeArena: chunks, their counts of live blocks, and the pool of empty chunks.
//
// A chunk is cut into segments at the addresses that are multiples of SEGMENT_BYTES; each segment
// begins with the address of its chunk, so a block finds its chunk at its own address rounded down.
// Blocks never cross into the next segment. The part of a chunk before its first such address
// holds the chunk's header only (when the chunk begins at one, its header is the segment's start):
//
//     | header ... | chunk | block | block | ... | chunk | block | ... | chunk | block ... |
//                  ^ a multiple of SEGMENT_BYTES   ^                     ^
#include "xml/dom/NodeArena.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>

namespace VexoCommon {

namespace {

constexpr std::size_t ALIGNMENT = NodeArena::BLOCK_ALIGNMENT;
static_assert(ALIGNMENT >= alignof(void*));
// What a chunk loses to its segments: the part before the first one (8 KiB on average, under 1%
// of a chunk, as a chunk may begin anywhere), and at the end of each, the rest that the next block
// does not fit in (half a block on average, which LARGEST_BLOCK keeps small beside a segment).
constexpr std::size_t SEGMENT_BYTES = std::size_t(16) << 10;
static_assert(NodeArena::LARGEST_BLOCK + sizeof(void*) <= SEGMENT_BYTES / 4);
// While the arena cuts from a chunk, the chunk's count stands this much above its live blocks, so
// that no free reaches 0 meanwhile; the arena takes it off, less the blocks it made, as it leaves.
constexpr long CUTTING = LONG_MAX / 2;

constexpr std::size_t roundUp(std::size_t size) {
    return (size + ALIGNMENT - 1) & ~(ALIGNMENT - 1);
}

char* segmentOf(const void* address) {
    return reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(address) & ~(SEGMENT_BYTES - 1));
}

}  // namespace

struct NodeChunk {
    NodeChunk* self;  // first, as the start of a segment holds its chunk's address
    std::atomic<long> live;
    NodeChunk* nextPooled;
    std::size_t bytes;
};

namespace {

using Chunk = NodeChunk;

constexpr std::size_t HEADER = roundUp(sizeof(Chunk));
// The smallest chunk holds its header and, wherever it begins, room for the largest block after it.
static_assert(NodeArena::FIRST_CHUNK_BYTES >=
              SEGMENT_BYTES + HEADER + sizeof(Chunk*) + NodeArena::LARGEST_BLOCK);

// The empty chunks kept for the next document. The cap bounds what the library keeps mapped for
// its own nodes when no document holds them. 128 MiB holds the nodes of some 16 MB of
// markup-heavy input (whose nodes take about seven times its bytes), or of more prose: documents up
// to that size, loaded one after another, fault in no memory for their nodes. A larger document
// loaded again and again faults in what passes the cap at each load, and a process that loaded one
// once keeps the cap's worth, no more than the C library's heap kept of a 16 MB MIME database when
// each node was a block of its own. With half the cap, 16 MB of tables or of the MIME database
// faulted in 40 to 75 MB at every load, and loaded a third slower.
// The pool is never destroyed, so that nodes released during the process's exit still find it.
constexpr std::size_t POOL_CAP = (std::size_t(128) << 20) / NodeArena::CHUNK_BYTES;

struct Pool {
    std::mutex lock;
    Chunk* first = nullptr;
    std::size_t count = 0;
};

Pool& pool() {
    static Pool* const shared = new Pool;
    return *shared;
}

// A pooled chunk when there is one, which holds CHUNK_BYTES; else a new one of bytes.
Chunk* takeChunk(std::size_t bytes) {
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> guard(p.lock);
        if (Chunk* chunk = p.first) {
            p.first = chunk->nextPooled;
            --p.count;
            return chunk;
        }
    }
    auto* chunk = static_cast<Chunk*>(::operator new(bytes));
    chunk->bytes = bytes;
    return chunk;
}

// A chunk whose count reached 0: nothing in it is live, and nothing cuts from it. Only chunks of
// the full size are pooled.
void giveBack(Chunk* chunk) noexcept {
    if (chunk->bytes == NodeArena::CHUNK_BYTES) {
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
    m_next = m_end = m_chunkEnd = nullptr;
    m_made = 0;
}

void* NodeArena::allocate(std::size_t size) {
    const std::size_t bytes = roundUp(size);
    if (static_cast<std::size_t>(m_end - m_next) < bytes) nextSegment(bytes);
    void* block = m_next;
    m_next += bytes;
    ++m_made;
    return block;
}

void NodeArena::startSegment(char* start) {
    *reinterpret_cast<Chunk**>(start) = m_chunk;
    m_next = start + sizeof(Chunk*);
    m_end = std::min(start + SEGMENT_BYTES, m_chunkEnd);
}

void NodeArena::nextSegment(std::size_t bytes) {
    // m_end is the start of the next segment, or the end of the chunk.
    if (m_chunk && m_end != m_chunkEnd &&
        static_cast<std::size_t>(m_chunkEnd - m_end) >= sizeof(Chunk*) + bytes)
        return startSegment(m_end);
    Chunk* chunk = takeChunk(m_chunkBytes);
    leaveChunk();
    chunk->self = chunk;
    chunk->live.store(CUTTING, std::memory_order_relaxed);
    m_chunk = chunk;
    m_chunkBytes = std::min(2 * chunk->bytes, CHUNK_BYTES);
    auto* start = reinterpret_cast<char*>(chunk);
    m_chunkEnd = start + chunk->bytes;
    char* first = segmentOf(start + SEGMENT_BYTES - 1);
    // The header stands before the first segment, or is its start.
    if (first != start && first < start + HEADER) first += SEGMENT_BYTES;
    if (first == start) {
        startSegment(start);
        m_next = start + HEADER;
    } else {
        startSegment(first);
    }
}

void NodeArena::free(void* block) noexcept {
    Chunk* chunk = *reinterpret_cast<Chunk* const*>(segmentOf(block));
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
