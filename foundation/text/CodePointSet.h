// A constant set of code points as sorted, disjoint ranges.
#pragma once

#include <algorithm>
#include <cstddef>

namespace VexoCommon {

struct CodePointRange {
    int first;
    int last;  // inclusive
};

/// Whether c lies in one of the ranges, which are sorted and do not overlap.
template <std::size_t N>
bool inRanges(const CodePointRange (&ranges)[N], int c) {
    const CodePointRange* it =
        std::lower_bound(ranges, ranges + N, c, [](const CodePointRange& r, int v) { return r.last < v; });
    return it != ranges + N && it->first <= c;
}

}  // namespace VexoCommon
