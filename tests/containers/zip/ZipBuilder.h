// Writes small ZIP archives for the tests: stored or deflated entries (deflate in stored blocks, which
// any inflater reads), data descriptors, UTF-8 names, and an optional central directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

// Tests fill this by position in braces, so a new field belongs at the end.
struct ZipItem {
    std::string name;
    std::string data;
    uint16_t method = 0;      ///< 0 stored, 8 deflated; any other value is written as stored bytes
    bool descriptor = false;  ///< sizes follow the data in a data descriptor
    bool utf8 = false;        ///< the name's UTF-8 flag
    uint16_t extraFlags = 0;
    bool sizesInHeader = false;  ///< with a descriptor, the header still gives the sizes
};

// The ZIP checksum, computed bit by bit without a table. Empty input gives 0, the complement of
// the starting value.
inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

/// Raw deflate data made of stored blocks.
inline std::string deflateStored(const std::string& data) {
    std::string out;
    size_t at = 0;
    // The body runs once even for empty data, because a deflate stream needs a final block: the
    // result is 01 00 00 FF FF. A block's length has 16 bits, so 65536 bytes become two blocks, of
    // 65535 and 1.
    do {
        const size_t take = std::min<size_t>(data.size() - at, 65535);
        const bool last = at + take == data.size();
        // Bit 0 marks the last block and the two type bits are zero for stored. The length and its
        // complement follow, so "y" becomes 01 01 00 FE FF 79.
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(take & 0xFF), out += static_cast<char>(take >> 8);
        out += static_cast<char>(~take & 0xFF), out += static_cast<char>((~take >> 8) & 0xFF);
        out.append(data, at, take);
        at += take;
    } while (at < data.size());
    return out;
}

inline void put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF), out += static_cast<char>(value >> 8);
}
// Lowest byte first, so 0x04034B50 is written as 50 4B 03 04, the "PK" mark of a local header.
inline void put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Local entries go straight to out while their directory records collect in central, to be
// appended at the end. Without the directory, a reader has only the local headers to go by.
inline std::string buildZip(const std::vector<ZipItem>& items, bool centralDirectory = true) {
    std::string out, central;
    for (const auto& item : items) {
        const std::string stored = item.method == 8 ? deflateStored(item.data) : item.data;
        // The checksum covers the data before compression, whatever the method.
        const uint32_t crc = crc32(item.data);
        // Bit 3 announces the descriptor and bit 11 a UTF-8 name. extraFlags sets bits only:
        // 0x0001 marks an entry as encrypted, but its data is written as it is.
        const uint16_t flags = (item.descriptor ? 0x0008 : 0) | (item.utf8 ? 0x0800 : 0) | item.extraFlags;
        // Taken before the header is appended, since the directory record must point at the
        // header's first byte.
        const auto offset = static_cast<uint32_t>(out.size());
        std::string header;
        put32(header, 0x04034B50);
        put16(header, 20);
        put16(header, flags);
        put16(header, item.method);
        put16(header, 0), put16(header, 0);
        // The reader must then get the sizes from the descriptor or the directory, which always
        // holds the real ones.
        const bool zeroSizes = item.descriptor && !item.sizesInHeader;
        put32(header, zeroSizes ? 0 : crc);
        put32(header, zeroSizes ? 0 : static_cast<uint32_t>(stored.size()));
        put32(header, zeroSizes ? 0 : static_cast<uint32_t>(item.data.size()));
        put16(header, static_cast<uint16_t>(item.name.size()));
        put16(header, 0);
        out += header + item.name + stored;
        if (item.descriptor) {
            put32(out, 0x08074B50);
            put32(out, crc);
            put32(out, static_cast<uint32_t>(stored.size()));
            put32(out, static_cast<uint32_t>(item.data.size()));
        }
        put32(central, 0x02014B50);
        put16(central, 20), put16(central, 20), put16(central, flags), put16(central, item.method);
        put16(central, 0), put16(central, 0);
        put32(central, crc), put32(central, static_cast<uint32_t>(stored.size())),
            put32(central, static_cast<uint32_t>(item.data.size()));
        put16(central, static_cast<uint16_t>(item.name.size()));
        put16(central, 0), put16(central, 0), put16(central, 0), put16(central, 0);
        put32(central, 0), put32(central, offset);
        central += item.name;
    }
    if (!centralDirectory) return out;
    // Must be read before central is appended, as it is where the directory starts.
    const auto centralOffset = static_cast<uint32_t>(out.size());
    out += central;
    put32(out, 0x06054B50);
    put16(out, 0), put16(out, 0);
    put16(out, static_cast<uint16_t>(items.size())), put16(out, static_cast<uint16_t>(items.size()));
    put32(out, static_cast<uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace ziptest
