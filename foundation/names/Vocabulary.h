// A fixed vocabulary of texts with their numbers: the built-in names, the MathML and the SVG names.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace VexoCommon {

/// The texts of a closed vocabulary, entry 0 empty, with a hash index from text to number. Built
/// once from constant data; lookups take no lock and allocate nothing. After clear() no text is
/// found any more (the host's clean-up), while the texts of numbers stay readable.
class Vocabulary {
public:
    /// texts[i] is the text of number i + 1; count is their number.
    Vocabulary(const char16_t* const* texts, std::int32_t count);
    Vocabulary(const Vocabulary&) = delete;
    Vocabulary& operator=(const Vocabulary&) = delete;

    /// The number of text, or 0 when it is not in the vocabulary (or after clear()).
    std::int32_t lookup(std::u16string_view text) const;
    std::int32_t lookup(const UnicodeString& text) const {
        return lookup(std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())));
    }
    /// The text of number; the empty text outside 1 to count. The strings alias the constant data.
    const UnicodeString& text(std::int32_t number) const {
        return number > 0 && number <= m_count ? m_strings[number] : m_strings[0];
    }
    std::int32_t count() const { return m_count; }
    void clear() { m_cleared.store(true, std::memory_order_relaxed); }

private:
    static std::uint32_t hash(std::u16string_view text);

    std::int32_t m_count;
    // index = number; 0 is the empty text. A vector, since ICU's own new[] answers null when
    // memory runs out.
    std::vector<UnicodeString> m_strings;
    std::unique_ptr<std::int32_t[]> m_slots;  // open addressing: number, or 0 for a free slot
    std::uint32_t m_mask;
    std::atomic<bool> m_cleared{false};
};

}  // namespace VexoCommon
