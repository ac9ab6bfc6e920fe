// NodeArena: a chunk is empty again once each of its blocks is freed, whatever the order, and a
// block held long keeps only its own chunk.
#include "xml/dom/NodeArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace VexoCommon;

namespace {

constexpr std::size_t BLOCK = 1000;
// Blocks of BLOCK bytes that fill three chunks and begin a fourth.
constexpr std::size_t BLOCKS = 3 * NodeArena::CHUNK_BYTES / BLOCK + 10;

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
    // The arena went: what it cut stays until freed. One block of the second chunk is kept.
    void* kept = blocks[NodeArena::CHUNK_BYTES / BLOCK + 5];
    for (std::size_t i = blocks.size(); i-- > 0;)
        if (blocks[i] != kept) NodeArena::free(blocks[i]);
    EXPECT_EQ(NodeArena::pooledChunks(), 3u);
    NodeArena::free(kept);
    EXPECT_EQ(NodeArena::pooledChunks(), 4u);

    // The next arena cuts from the pooled chunks; freed while it still cuts, a chunk stays its own.
    {
        NodeArena arena;
        void* block = arena.allocate(BLOCK);
        EXPECT_EQ(NodeArena::pooledChunks(), 3u);
        NodeArena::free(block);
        EXPECT_EQ(NodeArena::pooledChunks(), 3u);
    }
    EXPECT_EQ(NodeArena::pooledChunks(), 4u);
    NodeArena::emptyPool();
    EXPECT_EQ(NodeArena::pooledChunks(), 0u);
}
