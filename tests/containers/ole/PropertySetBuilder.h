// Writes property-set streams for the tests: sections of typed properties, a dictionary, the
// hyperlinks blob, in either byte order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace oletest {

class PropertySetBuilder {
public:
    explicit PropertySetBuilder(bool reversed = false) : m_reversed(reversed) {}

    std::string u16(uint16_t v) const { return number(v, 2); }
    std::string u32(uint32_t v) const { return number(v, 4); }

    // Values: the type word, then the value.
    std::string i2(uint16_t v, uint16_t padding = 0) const { return u32(2) + u16(v) + u16(padding); }
    std::string i4(int32_t v) const { return u32(3) + u32(static_cast<uint32_t>(v)); }
    std::string lpstr(const std::string& bytes) const {
        return u32(30) + u32(static_cast<uint32_t>(bytes.size())) + bytes +
               std::string((4 - bytes.size() % 4) % 4, '\0');
    }
    /// A VT_LPWSTR item: its unit count (with the terminating zero), the units, padded to four bytes.
    std::string lpwstrItem(const std::u16string& text) const {
        std::u16string units = text + u'\0';
        const auto count = static_cast<uint32_t>(units.size());
        units.resize(units.size() + (units.size() & 1), u'\0');
        std::string out = u32(count);
        for (char16_t c : units) out += u16(c);
        return out;
    }
    std::string lpwstr(const std::u16string& text) const { return u32(31) + lpwstrItem(text); }
    std::string vectorLpwstr(const std::vector<std::u16string>& texts) const {
        std::string out = u32(0x1000 | 31) + u32(static_cast<uint32_t>(texts.size()));
        for (const std::u16string& text : texts) out += lpwstrItem(text);
        return out;
    }
    std::string vectorI4(const std::vector<int32_t>& values) const {
        std::string out = u32(0x1000 | 3) + u32(static_cast<uint32_t>(values.size()));
        for (int32_t v : values) out += u32(static_cast<uint32_t>(v));
        return out;
    }
    /// The hyperlinks blob: items are (3, number) or (31, text, declared unit count).
    struct Link {
        uint32_t type;
        uint32_t number;
        std::u16string text;
        uint32_t units;
    };
    std::string blob(const std::vector<Link>& items) const {
        std::string body;
        for (const Link& item : items) {
            body += u32(item.type);
            if (item.type == 3) body += u32(item.number);
            if (item.type == 31) {
                body += u32(item.units);
                std::u16string text = item.text;
                text.resize(item.units + (item.units & 1), u'\0');
                for (char16_t c : text) body += u16(c);
            }
        }
        return u32(65) + u32(static_cast<uint32_t>(body.size() + 4)) +
               u32(static_cast<uint32_t>(items.size())) + body;
    }
    /// The dictionary (property 0): names with their terminating zero.
    std::string dictionary(const std::vector<std::pair<uint32_t, std::string>>& names) const {
        std::string out = u32(static_cast<uint32_t>(names.size()));
        for (const auto& [id, name] : names)
            out += u32(id) + u32(static_cast<uint32_t>(name.size() + 1)) + name + '\0';
        return out;
    }

    using Section = std::vector<std::pair<uint32_t, std::string>>;  // property id and encoded value

    std::string build(const std::vector<Section>& sections) const {
        std::string out = m_reversed ? std::string("\xFF\xFE", 2) : std::string("\xFE\xFF", 2);
        out +=
            u16(0) + u32(0x00020006) + std::string(16, '\x11') + u32(static_cast<uint32_t>(sections.size()));
        std::vector<std::string> bodies;
        for (const Section& section : sections) {
            std::string table, values;
            const uint32_t tableEnd = 8 + 8 * static_cast<uint32_t>(section.size());
            for (const auto& [id, value] : section) {
                table += u32(id) + u32(tableEnd + static_cast<uint32_t>(values.size()));
                values += value;
            }
            bodies.push_back(u32(tableEnd + static_cast<uint32_t>(values.size())) +
                             u32(static_cast<uint32_t>(section.size())) + table + values);
        }
        uint32_t offset = static_cast<uint32_t>(out.size() + 20 * sections.size());
        for (const std::string& body : bodies) {
            out += std::string(16, '\x22') + u32(offset);
            offset += static_cast<uint32_t>(body.size());
        }
        for (const std::string& body : bodies) out += body;
        return out;
    }

private:
    std::string number(uint32_t v, int size) const {
        std::string out;
        for (int i = 0; i < size; ++i) out += static_cast<char>(v >> (8 * (m_reversed ? size - 1 - i : i)));
        return out;
    }
    bool m_reversed;
};

}  // namespace oletest
