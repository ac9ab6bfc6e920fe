// The bytes that an input stream buffer keeps for putting back across a refill.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace VexoCommon {

/// Moves the last bytes read from the get area [begin, next), at most limit of them, to the start
/// of block, where the refilled get area begins; returns their count, the offset at which the
/// refill writes. Before the first refill (begin null) nothing is kept.
inline std::size_t keepForPutBack(char* block, const char* begin, const char* next, std::size_t limit) {
    if (begin == nullptr) return 0;
    const std::size_t keep = std::min(static_cast<std::size_t>(next - begin), limit);
    std::memmove(block, next - keep, keep);
    return keep;
}

}  // namespace VexoCommon
