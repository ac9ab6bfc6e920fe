// XmlNameCache: the names that the pull parser has seen, by their text, so that a name seen
// before costs no lock of the name table.
#pragma once

#include <unicode/unistr.h>

#include <PavoCommon/foundation/LxName.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace VexoCommon {

class XmlNameCache {
public:
    /// The name of the text, interned in the name table the first time; the empty name for no text.
    LxName intern(const UChar* text, int length) {
        if (length == 0) return LxName();
        const std::u16string_view key(reinterpret_cast<const char16_t*>(text), size_t(length));
        RecentName& recent = m_recent[(unsigned(length) * 31 + text[0] * 7 + text[length - 1]) & 255];
        if (!recent.text.empty() && sameText(recent.text, key)) return recent.name;
        return lookup(key, recent);
    }
    LxName intern(const UnicodeString& text) { return intern(text.getBuffer(), text.length()); }

    /// The text of a name that the cache holds, valid until the next intern(); empty when it
    /// holds none (also after it was dropped at its limit).
    std::u16string_view textOf(LxName name) const {
        if (m_slots.empty()) return {};
        const size_t mask = m_slots.size() - 1;
        for (size_t i = nameSlot(name); m_byName[i] != 0; i = (i + 1) & mask) {
            const Slot& slot = m_slots[m_byName[i] - 1];
            if (slot.name == name) return slot.text;
        }
        return {};
    }

    /// Whether two texts are equal: four units at a time, since names are short and the
    /// standard comparison goes unit by unit. A text of four units or more ends with the four
    /// last ones, which may overlap the four before them.
    static bool sameText(std::u16string_view a, std::u16string_view b) {
        const size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 4) {
            for (size_t i = 0; i < n; ++i)
                if (a[i] != b[i]) return false;
            return true;
        }
        const auto sameFour = [&a, &b](size_t i) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, sizeof x);
            std::memcpy(&y, b.data() + i, sizeof y);
            return x == y;
        };
        for (size_t i = 0; i + 4 < n; i += 4)
            if (!sameFour(i)) return false;
        return sameFour(n - 4);
    }

private:
    struct RecentName;
    // The name of a text that is not the recent one at its slot.
    LxName lookup(std::u16string_view key, RecentName& recent);
    void grow();
    struct Slot;
    // Files slot in both tables, which have room for it.
    void place(const Slot& slot);
    // A name's first slot in m_byName.
    size_t nameSlot(LxName name) const { return (uint32_t(LxNameEnum(name)) * 0x9E3779B9u) >> m_shift; }

    // The names by their text, open-addressed and at most half full, so that a lookup reads one
    // or two neighbouring slots whatever the number of names; the texts live in m_texts, which
    // never moves them.
    struct Slot {
        std::u16string_view text;  // empty for a free slot
        uint32_t hash = 0;
        LxName name;
    };
    std::vector<Slot> m_slots;
    // The same slots by their name, for textOf(): one more than the position in m_slots, or 0
    // for a free slot.
    std::vector<uint32_t> m_byName;
    size_t m_count = 0;
    int m_shift = 32;  // a hash's slot is its top bits: 32 less the table's size in bits
    // In front of it, the name last seen at each of a few slots chosen by length and ends.
    struct RecentName {
        std::u16string_view text;  // into m_texts
        LxName name;
    };
    RecentName m_recent[256];
    std::deque<std::u16string> m_texts;
};

}  // namespace VexoCommon
