// NodeArena: a chunk is empty again once each of its blocks is freed, whatever the order, a block
// held long keeps only its own chunk, and a small arena takes little memory.
#include "xml/dom/NodeArena.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <vector>

using namespace VexoCommon;

namespace {

constexpr std::size_t BLOCK = 1000;
// Blocks of BLOCK bytes that pass the growing first chunks and fill some of the full size.
constexpr std::size_t BLOCKS = 6 * NodeArena::CHUNK_BYTES / BLOCK;

std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

TEST(NodeArena, AChunkGoesToThePoolWithItsLastBlock) {
    NodeArena::emptyPool();
    std::vector<void*> blocks;
    {
        NodeArena arena;
        for (std::size_t i = 0; i < BLOCKS; ++i) {
            blocks.push_back(arena.allocate(BLOCK));
            std::memset(blocks.back(), 0xA5, BLOCK);
        }
        EXPECT_EQ(NodeArena::pooledChunks(), 0u);
    }
    // The arena went: what it cut stays until freed. One block of a full chunk is kept; the
    // smaller first chunks are not pooled.
    void* kept = blocks[BLOCKS - NodeArena::CHUNK_BYTES / BLOCK - 5];
    for (std::size_t i = blocks.size(); i-- > 0;)
        if (blocks[i] != kept) NodeArena::free(blocks[i]);
    const std::size_t pooled = NodeArena::pooledChunks();
    EXPECT_GE(pooled, 3u);
    NodeArena::free(kept);
    EXPECT_EQ(NodeArena::pooledChunks(), pooled + 1);

    // The next arena cuts from the pooled chunks; freed while it still cuts, a chunk stays its own.
    {
        NodeArena arena;
        void* block = arena.allocate(BLOCK);
        EXPECT_EQ(NodeArena::pooledChunks(), pooled);
        NodeArena::free(block);
        EXPECT_EQ(NodeArena::pooledChunks(), pooled);
    }
    EXPECT_EQ(NodeArena::pooledChunks(), pooled + 1);
    NodeArena::emptyPool();
    EXPECT_EQ(NodeArena::pooledChunks(), 0u);
}

TEST(NodeArena, ManySmallArenasTakeLittleMemory) {
    // A host may keep many small documents: with nothing pooled, each arena's first chunk is small.
    NodeArena::emptyPool();
    constexpr int ARENAS = 200;
    std::vector<void*> blocks;
    const std::size_t before = heapInUse();
    {
        std::vector<NodeArena> arenas(ARENAS);
        for (NodeArena& arena : arenas) blocks.push_back(arena.allocate(BLOCK));
    }
    EXPECT_LT(heapInUse() - before, ARENAS * NodeArena::FIRST_CHUNK_BYTES + 65536);
    for (void* block : blocks) NodeArena::free(block);
    EXPECT_EQ(NodeArena::pooledChunks(), 0u);
}
