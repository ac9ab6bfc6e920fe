// TreeEdits: the word that tells a node list whether any tree changed since it counted a walk.
#pragma once

#include <atomic>
#include <cstdint>

namespace VexoCommon {

// A list that keeps how far its last walk went (the index and node it reached, the length once
// known) may reuse that only while no tree has changed: a change anywhere below its root can move
// every position after it. Trees have no common place to count changes in (a node may outlive its
// document and still be edited), so one word serves the whole process, and it is written only
// when a list is watching: a change reads the word, and adds one only when its low bit, which a
// list sets when it keeps a walk, is set. The word thus grows at every change made after a list
// kept its stamp, and never returns to an earlier value, so an equal word means that nothing
// changed; loads on many threads with no list watching only read it. A tree is used by one thread
// at a time, and whatever hands it over orders the word's reads and writes as well.
class TreeEdits {
public:
    /// Called by every change that a list may have read: links of children and attributes,
    /// attribute values and prefixes (which the namespaces of elements follow).
    static void noteChange() {
        if (s_word.load(std::memory_order_relaxed) & WATCHED) s_word.fetch_add(1, std::memory_order_relaxed);
    }
    /// The stamp that a kept walk records; never 0, so that 0 can mean "nothing kept".
    static std::uint64_t watch() {
        std::uint64_t word = s_word.load(std::memory_order_relaxed);
        if (word & WATCHED) return word;
        return s_word.fetch_or(WATCHED, std::memory_order_relaxed) | WATCHED;
    }
    /// No change since watch() gave stamp.
    static bool unchangedSince(std::uint64_t stamp) {
        return s_word.load(std::memory_order_relaxed) == stamp;
    }

private:
    static constexpr std::uint64_t WATCHED = 1;
    static std::atomic<std::uint64_t> s_word;
};

}  // namespace VexoCommon
