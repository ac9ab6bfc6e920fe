// The pull parser's cache of interned names.
#include "xml/parser/XmlNameCache.h"

#include <cstring>

namespace VexoCommon {

namespace {

// The cache is dropped when it grows past this many names, so that a document of endless
// distinct names costs the name table and not a second copy of it.
constexpr size_t NAME_CACHE_LIMIT = 65536;
// The table's first size; it doubles as it fills.
constexpr size_t FIRST_SLOTS = 256;

// Four units at a time, mixed by multiplication: names are short, and their last units (a0 ...
// a999) differ as often as their first. The high bits of a product depend on all of its input,
// so the table is indexed by the hash's high bits.
uint32_t hashOf(std::u16string_view text) {
    constexpr uint64_t MIX = 0x9E3779B97F4A7C15ull;
    uint64_t h = text.size() * MIX;
    size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        h = (h ^ word) * MIX;
    }
    if (i < text.size()) {
        uint64_t word = 0;
        for (size_t k = 0; i + k < text.size(); ++k) word |= uint64_t(text[i + k]) << (16 * k);
        h = (h ^ word) * MIX;
    }
    return uint32_t(h >> 32);
}

}  // namespace

LxName XmlNameCache::lookup(std::u16string_view key, RecentName& recent) {
    const uint32_t hash = hashOf(key);
    if (!m_slots.empty()) {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash >> m_shift; !m_slots[i].text.empty(); i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.hash == hash && sameText(slot.text, key)) {
                recent = {slot.text, slot.name};
                return slot.name;
            }
        }
    }
    const LxName name(UnicodeString(key.data(), int32_t(key.size())));
    if (m_count >= NAME_CACHE_LIMIT) {
        m_slots.clear();
        m_byName.clear();
        m_count = 0;
        m_texts.clear();
        for (RecentName& r : m_recent) r = RecentName();
    }
    if (2 * (m_count + 1) > m_slots.size()) grow();
    m_texts.emplace_back(key);
    const std::u16string_view text = m_texts.back();
    place({text, hash, name});
    ++m_count;
    recent = {text, name};
    return name;
}

void XmlNameCache::grow() {
    std::vector<Slot> old(m_slots.empty() ? FIRST_SLOTS : 2 * m_slots.size());
    old.swap(m_slots);
    m_byName.assign(m_slots.size(), 0);
    m_shift = 32;
    for (size_t size = m_slots.size(); size > 1; size >>= 1) --m_shift;
    for (const Slot& slot : old)
        if (!slot.text.empty()) place(slot);
}

void XmlNameCache::place(const Slot& slot) {
    const size_t mask = m_slots.size() - 1;
    size_t i = slot.hash >> m_shift;
    while (!m_slots[i].text.empty()) i = (i + 1) & mask;
    m_slots[i] = slot;
    size_t j = nameSlot(slot.name);
    while (m_byName[j] != 0) j = (j + 1) & mask;
    m_byName[j] = uint32_t(i + 1);
}

}  // namespace VexoCommon
