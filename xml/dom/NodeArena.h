// NodeArena: the blocks of a document's own nodes, cut from large chunks that a process-wide pool
// keeps between loads.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PAVO_NODE_ARENA 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PAVO_NODE_ARENA 0
#endif
#endif
#ifndef PAVO_NODE_ARENA
#define PAVO_NODE_ARENA 1
#endif

namespace VexoCommon {

struct NodeChunk;

/// Where a document's factories make the library's own nodes. A tree of a million nodes would be a
/// million blocks of the C library's heap, each freed on its own at the teardown, after which the
/// heap is handed back to the system and faulted in afresh by the next load. Here a document cuts
/// its nodes one after another from chunks of CHUNK_BYTES; a chunk is free again once every block
/// cut from it is, and then waits in a pool for the next document, so that loads in a row reuse
/// memory that is already mapped. When the pool is empty, a document begins with a chunk of
/// FIRST_CHUNK_BYTES and doubles the size of each next one up to CHUNK_BYTES, so that a small
/// document takes little more memory than its nodes.
///
/// A block finds its chunk from its own address, and each chunk counts the blocks in it that are
/// still live (atomically: a node may be released on any thread, long after its document went).
/// A block held past its tree keeps only its own chunk. Chunks come from the global operator new,
/// so a host's allocator sees them and std::bad_alloc reaches the caller as before.
///
/// One arena is used by one thread at a time, as its document's tree is; freeing is safe anywhere.
class NodeArena {
public:
    /// A little under 1 MiB: with the heap's own few bytes in front of it, a chunk takes whole pages.
    static constexpr std::size_t CHUNK_BYTES = (std::size_t(1) << 20) - 64;
    /// The first chunk of an arena when no chunk is pooled: two segments, less the heap's bytes.
    static constexpr std::size_t FIRST_CHUNK_BYTES = (std::size_t(32) << 10) - 64;
    /// Whether the factories use the arena: not in sanitizer builds, where each node is a block of
    /// the heap of its own, so that the sanitizer sees each node's lifetime.
    static constexpr bool ENABLED = PAVO_NODE_ARENA != 0;

    NodeArena() = default;
    NodeArena(const NodeArena&) = delete;
    NodeArena& operator=(const NodeArena&) = delete;
    /// Gives up the chunk it cuts from; the blocks in it stay valid until each is freed.
    ~NodeArena();

    /// The largest block the arena gives, and the alignment of every block.
    static constexpr std::size_t LARGEST_BLOCK = 2048;
    static constexpr std::size_t BLOCK_ALIGNMENT = 8;

    /// A block of at least size bytes (no more than LARGEST_BLOCK), aligned for any node (8 bytes);
    /// std::bad_alloc when there is no memory.
    void* allocate(std::size_t size);
    /// Returns a block of allocate() to its chunk, on any thread.
    static void free(void* block) noexcept;

    /// Builds a Node in a block of the arena; the block goes back if its constructor throws.
    template <class Node, class... Args>
    Node* make(Args&&... args) {
        static_assert(sizeof(Node) <= LARGEST_BLOCK);
        static_assert(alignof(Node) <= BLOCK_ALIGNMENT);
        void* block = allocate(sizeof(Node));
        try {
            return ::new (block) Node(std::forward<Args>(args)...);
        } catch (...) {
            free(block);
            throw;
        }
    }

    /// Hands every pooled chunk back to the system, for a caller that counts the heap in use.
    static void emptyPool() noexcept;
    /// The number of empty chunks the pool keeps.
    static std::size_t pooledChunks() noexcept;

private:
    /// Leaves the chunk it cuts from, freeing it if nothing in it is live any more.
    void leaveChunk() noexcept;
    /// Goes on to the next segment of the chunk, or to a new chunk, for a block of bytes.
    void nextSegment(std::size_t bytes);
    /// Cuts next from the segment that begins at start.
    void startSegment(char* start);

    NodeChunk* m_chunk = nullptr;
    char* m_next = nullptr;  // the next free byte of m_chunk
    char* m_end = nullptr;   // the end of the segment it cuts from
    char* m_chunkEnd = nullptr;
    long m_made = 0;                               // blocks cut from m_chunk
    std::size_t m_chunkBytes = FIRST_CHUNK_BYTES;  // the size of the next new chunk
};

}  // namespace VexoCommon
