// XmlNameCache: the names that the pull parser has seen, by their text, so that a name seen
// before costs no lock of the name table.
#pragma once

#include <unicode/unistr.h>

#include <PavoCommon/foundation/LxName.h>

#include <cstdint>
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
        if (!recent.text.empty() && recent.text == key) return recent.name;
        return lookup(key, recent);
    }
    LxName intern(const UnicodeString& text) { return intern(text.getBuffer(), text.length()); }

private:
    struct RecentName;
    // The name of a text that is not the recent one at its slot.
    LxName lookup(std::u16string_view key, RecentName& recent);
    void grow();

    // The names by their text, open-addressed and at most half full, so that a lookup reads one
    // or two neighbouring slots whatever the number of names; the texts live in m_texts, which
    // never moves them.
    struct Slot {
        std::u16string_view text;  // empty for a free slot
        uint32_t hash = 0;
        LxName name;
    };
    std::vector<Slot> m_slots;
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
