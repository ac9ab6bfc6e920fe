// What the guide's programs share besides the library: text as UTF-8, a temporary folder for the
// files each program writes itself, a check that sets the exit status, and small writers of the
// ZIP and compound files that the Office examples read. Nothing here uses the library's internals.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace guide {

inline std::string utf8(const icu::UnicodeString& text) {
    std::string bytes;
    return text.toUTF8String(bytes);
}

/// Counts failed checks; a program returns failures() from main, so CTest sees every one.
inline int& failures() {
    static int count = 0;
    return count;
}

inline void check(bool ok, const std::string& what) {
    if (ok) return;
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures();
}

inline void checkEqual(const std::string& actual, const std::string& expected, const std::string& what) {
    check(actual == expected, what + ": got \"" + actual + "\", expected \"" + expected + "\"");
}

/// A fresh folder under the system's temporary directory, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        for (;;) {
            m_path = std::filesystem::temp_directory_path() / ("pavo-guide-" + std::to_string(random()));
            if (std::filesystem::create_directory(m_path)) break;
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The path of name inside the folder.
    std::string file(const std::string& name) const { return (m_path / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(file(name), std::ios::binary) << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ostringstream bytes;
        bytes << std::ifstream(file(name), std::ios::binary).rdbuf();
        return bytes.str();
    }

private:
    std::filesystem::path m_path;
};

inline std::string littleEndian(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
}

inline uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

/// A ZIP archive of stored (uncompressed) entries, with its central directory.
inline std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string local, central;
    for (const auto& [name, data] : entries) {
        const std::string sizes = littleEndian(crc32(data), 4) + littleEndian(data.size(), 4) +
                                  littleEndian(data.size(), 4) + littleEndian(name.size(), 2);
        central += littleEndian(0x02014B50, 4) + littleEndian(20, 2) + littleEndian(20, 2) +
                   std::string(8, '\0') + sizes + std::string(12, '\0') + littleEndian(local.size(), 4) +
                   name;
        local += littleEndian(0x04034B50, 4) + littleEndian(20, 2) + std::string(8, '\0') + sizes +
                 littleEndian(0, 2) + name + data;
    }
    return local + central + littleEndian(0x06054B50, 4) + std::string(4, '\0') +
           littleEndian(entries.size(), 2) + littleEndian(entries.size(), 2) +
           littleEndian(central.size(), 4) + littleEndian(local.size(), 4) + littleEndian(0, 2);
}

/// A summary-information property set in code page 65001 (UTF-8) with a title and an author.
inline std::string summaryInformation(const std::string& title, const std::string& author) {
    const auto text = [](const std::string& value) {
        std::string bytes = value + '\0';
        bytes.resize((bytes.size() + 3) / 4 * 4, '\0');
        return littleEndian(30, 4) + littleEndian(value.size() + 1, 4) + bytes;  // VT_LPSTR
    };
    const std::vector<std::pair<uint32_t, std::string>> properties = {
        {1, littleEndian(2, 4) + littleEndian(65001, 2) + littleEndian(0, 2)},  // VT_I2 code page
        {2, text(title)},
        {4, text(author)},
    };
    std::string table, values;
    const uint32_t tableEnd = 8 + 8 * properties.size();
    for (const auto& [id, value] : properties) {
        table += littleEndian(id, 4) + littleEndian(tableEnd + values.size(), 4);
        values += value;
    }
    const std::string section =
        littleEndian(tableEnd + values.size(), 4) + littleEndian(properties.size(), 4) + table + values;
    const std::string formatId("\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16);
    return "\xFE\xFF" + littleEndian(0, 2) + littleEndian(0x00020006, 4) + std::string(16, '\0') +
           littleEndian(1, 4) + formatId + littleEndian(48, 4) + section;
}

/// A compound file of 512-byte sectors with one stream under the root. The stream is padded to
/// 4096 bytes, the least that is kept in regular sectors, so that the file needs no mini stream.
inline std::string compoundFile(const std::u16string& streamName, std::string data) {
    constexpr uint32_t FREE = 0xFFFFFFFF, END = 0xFFFFFFFE, FAT_SECTOR = 0xFFFFFFFD;
    data.resize(4096, '\0');
    // Sector 0 holds the FAT, sector 1 the directory, sectors 2 to 9 the stream.
    std::string header = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(16, '\0') + littleEndian(0x3E, 2) +
                         littleEndian(3, 2) + littleEndian(0xFFFE, 2) + littleEndian(9, 2) +
                         littleEndian(6, 2) + std::string(10, '\0') + littleEndian(1, 4) +
                         littleEndian(1, 4) + littleEndian(0, 4) + littleEndian(4096, 4) +
                         littleEndian(END, 4) + littleEndian(0, 4) + littleEndian(END, 4) +
                         littleEndian(0, 4) + littleEndian(0, 4);
    for (int i = 1; i < 109; ++i) header += littleEndian(FREE, 4);

    std::string fat = littleEndian(FAT_SECTOR, 4) + littleEndian(END, 4);
    for (uint32_t sector = 2; sector < 9; ++sector) fat += littleEndian(sector + 1, 4);
    fat += littleEndian(END, 4);
    while (fat.size() < 512) fat += littleEndian(FREE, 4);

    const auto entry = [](const std::u16string& name, int type, uint32_t child, uint32_t start,
                          uint32_t size) {
        std::string bytes;
        for (char16_t c : name) bytes += littleEndian(c, 2);
        bytes.resize(64, '\0');
        bytes += littleEndian(2 * (name.size() + 1), 2) + static_cast<char>(type) + '\1' +
                 littleEndian(FREE, 4) + littleEndian(FREE, 4) + littleEndian(child, 4) +
                 std::string(36, '\0') + littleEndian(start, 4) + littleEndian(size, 4) + littleEndian(0, 4);
        return bytes;
    };
    std::string directory = entry(u"Root Entry", 5, 1, END, 0) + entry(streamName, 2, FREE, 2, 4096);
    while (directory.size() < 512) directory += entry(u"", 0, FREE, 0, 0);
    return header + fat + directory + data;
}

}  // namespace guide
