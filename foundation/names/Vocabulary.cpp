/*
 * Builds a fixed hash index from constant texts and answers lookups from it. Constructor and
 * lookup() must use the same hash and the same step to the next slot, or stored texts would not be
 * found.
 */
#include "foundation/names/Vocabulary.h"

namespace VexoCommon {

Vocabulary::Vocabulary(const char16_t* const* texts, std::int32_t count)
    : m_count(count), m_strings(static_cast<size_t>(count) + 1) {
    // The slot count is a power of two and at least twice count, so masking can replace a
    // division: 5 texts give 16 slots and mask 15.
    std::uint32_t slots = 1;
    while (slots < static_cast<std::uint32_t>(count) * 2) slots <<= 1;
    m_mask = slots - 1;
    m_slots.reset(new std::int32_t[slots]());
    for (std::int32_t number = 1; number <= count; ++number) {
        const char16_t* text = texts[number - 1];
        m_strings[number].setTo(true, text, -1);  // a read-only alias: no copy of the characters
        std::u16string_view view(text);
        std::uint32_t slot = hash(view) & m_mask;
        while (m_slots[slot] != 0) slot = (slot + 1) & m_mask;
        m_slots[slot] = number;
    }
}

std::uint32_t Vocabulary::hash(std::u16string_view text) {
    std::uint32_t h = 2166136261u;  // FNV-1a over the code units
    for (char16_t unit : text) h = (h ^ unit) * 16777619u;
    return h;
}

std::int32_t Vocabulary::lookup(std::u16string_view text) const {
    if (text.empty() || m_cleared.load(std::memory_order_relaxed)) return 0;
    for (std::uint32_t slot = hash(text) & m_mask;; slot = (slot + 1) & m_mask) {
        const std::int32_t number = m_slots[slot];
        // A free slot ends the search, and one is sure to come, as at least half the slots stay
        // empty.
        if (number == 0) return 0;
        const UnicodeString& candidate = m_strings[number];
        if (static_cast<size_t>(candidate.length()) == text.size() &&
            std::u16string_view(candidate.getBuffer(), text.size()) == text)
            return number;
    }
}

}  // namespace VexoCommon
