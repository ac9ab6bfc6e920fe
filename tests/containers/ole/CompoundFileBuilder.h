// Writes small compound files for the tests: streams and storages under the root, regular and mini
// streams, either sector size, either byte order, and a FAT padded out to force DIFAT sectors. The
// layout it chose is left in public fields, so that tests can damage exactly the bytes they mean.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oletest {

// Collects streams and storages in a flat list, then turns that list into the bytes of a compound
// file in one call. The build first measures every part, then numbers the sectors, and only then
// writes bytes, because the header and the tables point at sectors by number. Adding calls and
// changes to the public settings therefore come before build(), and the offset helpers come after
// it, since they read the sector lists and sector size it leaves behind. The put functions are
// public so that a test can overwrite a field in the file's own byte order.
class CompoundFileBuilder {
public:
    // Signed here, but stored through a cast to uint32_t: FREE becomes 0xFFFFFFFF and END
    // 0xFFFFFFFE. FREE also serves as the "no entry" value of directory links, which matches the
    // -1 that tree() returns.
    static constexpr int32_t FREE = -1, END = -2, FATSECT = -3, DIFSECT = -4;

    explicit CompoundFileBuilder(unsigned shift = 9, bool bigEndian = false)
        : m_shift(shift), m_bigEndian(bigEndian) {
        // The root must be entry 0: build() treats that index specially, and 0 is the default
        // parent of what is added later. Its own parent of -1 matches no id, so it is nobody's
        // child.
        m_entries.push_back({u"Root Entry", 5, {}, -1});
    }

    /// Adds a stream under the storage with id parent (0 is the root); returns its directory id.
    int addStream(const std::u16string& name, const std::string& data, int parent = 0) {
        // The id is the index in m_entries, which is also the entry's slot in the directory.
        // parent is not checked; an entry whose parent is no existing id is still written, but no
        // tree links to it.
        m_entries.push_back({name, 2, data, parent});
        return static_cast<int>(m_entries.size()) - 1;
    }
    int addStorage(const std::u16string& name, int parent = 0) {
        m_entries.push_back({name, 1, {}, parent});
        return static_cast<int>(m_entries.size()) - 1;
    }

    // Streams shorter than this go to the mini stream, so one of exactly 4096 bytes gets regular
    // sectors. The value is also written to the header, which keeps a reader's choice in step with
    // the layout.
    uint32_t miniCutoff = 4096;
    int minFatSectors = 0;  ///< pads the FAT with sectors of free entries (more than 109 needs DIFAT)
    // Written as it stands and not derived from the sector shift, so a test that picks another
    // sector size sets this itself.
    uint16_t majorVersion = 3;

    // Filled by build():
    std::vector<int32_t> fatSectors, difatSectors, dirSectors, miniFatSectors, miniStreamSectors;
    // Stays END for the root, for storages and for empty streams.
    std::vector<int32_t> firstSector;  ///< per entry: its first sector (mini sector for mini streams)

    std::string build() {
        const int64_t sectorSize = int64_t(1) << m_shift;
        // FAT entries per sector, 4 bytes each. With a shift of 9 a sector has 512 bytes, 128 FAT
        // entries and 4 directory entries.
        const int64_t per = sectorSize / 4;
        const int dirPerSector = static_cast<int>(sectorSize / 128);

        // Mini stream contents, 64-byte units.
        std::string mini;
        std::vector<int32_t> miniFat;
        firstSector.assign(m_entries.size(), END);
        std::vector<std::vector<int32_t>> regularChains(m_entries.size());
        for (size_t i = 1; i < m_entries.size(); ++i) {
            const auto& e = m_entries[i];
            if (e.type != 2 || e.data.empty() || e.data.size() >= miniCutoff) continue;
            const int32_t first = static_cast<int32_t>(mini.size() / 64);
            // Rounded up to whole units: 100 bytes take 2 units, and as the first stream they give
            // the mini FAT entries 1, END. Padding the data to the unit boundary below keeps the
            // next stream's first unit equal to mini.size() / 64.
            const int32_t units = static_cast<int32_t>((e.data.size() + 63) / 64);
            for (int32_t u = 0; u < units; ++u) miniFat.push_back(u + 1 < units ? first + u + 1 : END);
            firstSector[i] = first;
            mini += e.data;
            mini.resize(static_cast<size_t>(first + units) * 64, '\0');
        }

        const int64_t dirCount = (static_cast<int64_t>(m_entries.size()) + dirPerSector - 1) / dirPerSector;
        const int64_t miniFatCount =
            miniFat.empty() ? 0 : (static_cast<int64_t>(miniFat.size()) + per - 1) / per;
        const int64_t miniStreamCount = (static_cast<int64_t>(mini.size()) + sectorSize - 1) / sectorSize;
        int64_t regularCount = 0;
        for (size_t i = 1; i < m_entries.size(); ++i) {
            const auto& e = m_entries[i];
            if (e.type == 2 && e.data.size() >= miniCutoff)
                regularCount += (static_cast<int64_t>(e.data.size()) + sectorSize - 1) / sectorSize;
        }
        const int64_t others = dirCount + miniFatCount + miniStreamCount + regularCount;
        // The FAT also has to describe its own sectors and the DIFAT's, so its size depends on
        // itself and is found by counting up. With 128 entries per sector and 128 other sectors,
        // one FAT sector is too few (129 needed), while two cover the 130.
        int64_t fatCount = 1, difatCount = 0;
        for (;;) {
            // The header lists 109 FAT sectors. Each DIFAT sector lists per - 1 more, its last
            // slot being the link to the next: with 512-byte sectors, 110 to 236 FAT sectors need
            // one DIFAT sector and 237 need two.
            difatCount = fatCount > 109 ? (fatCount - 109 + per - 2) / (per - 1) : 0;
            if (fatCount * per >= others + fatCount + difatCount && fatCount >= minFatSectors) break;
            ++fatCount;
        }

        std::vector<int32_t> fat;
        // Hands out the next count sectors, so the order of the calls below is the order of the
        // parts in the file. A chained part links each sector to the next and ends in END;
        // otherwise each entry holds mark, which chained calls ignore.
        auto take = [&](int64_t count, std::vector<int32_t>& into, int32_t mark, bool chained) {
            for (int64_t n = 0; n < count; ++n) {
                const int32_t sector = static_cast<int32_t>(fat.size());
                into.push_back(sector);
                fat.push_back(chained ? (n + 1 < count ? sector + 1 : END) : mark);
            }
        };
        // Lets build() run again on the same object, as take() only appends.
        fatSectors.clear(), difatSectors.clear(), dirSectors.clear(), miniFatSectors.clear(),
            miniStreamSectors.clear();
        take(fatCount, fatSectors, FATSECT, false);
        take(difatCount, difatSectors, DIFSECT, false);
        take(dirCount, dirSectors, 0, true);
        take(miniFatCount, miniFatSectors, 0, true);
        take(miniStreamCount, miniStreamSectors, 0, true);
        for (size_t i = 1; i < m_entries.size(); ++i) {
            const auto& e = m_entries[i];
            if (e.type != 2 || e.data.size() < miniCutoff) continue;
            take((static_cast<int64_t>(e.data.size()) + sectorSize - 1) / sectorSize, regularChains[i], 0,
                 true);
            firstSector[i] = regularChains[i].front();
        }
        const int64_t totalSectors = static_cast<int64_t>(fat.size());
        // Comes after totalSectors is read, so the free entries lengthen the table but not the
        // file. The loop above made the table large enough, so this never cuts entries off.
        fat.resize(static_cast<size_t>(fatCount * per), FREE);

        std::string file(static_cast<size_t>((totalSectors + 1) * sectorSize), '\0');
        // The header occupies the first sector's worth of bytes, so sector 0 starts at one
        // sectorSize, or 512 with the default shift.
        auto at = [&](int32_t sector) { return static_cast<size_t>((int64_t(sector) + 1) * sectorSize); };

        // Header.
        static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        file.replace(0, 8, reinterpret_cast<const char*>(signature), 8);
        put16(file, 0x18, 0x3E);
        put16(file, 0x1A, majorVersion);
        // The byte order mark 0xFFFE, stored in the file's own order.
        file[0x1C] = m_bigEndian ? '\xFF' : '\xFE';
        file[0x1D] = m_bigEndian ? '\xFE' : '\xFF';
        put16(file, 0x1E, static_cast<uint16_t>(m_shift));
        put16(file, 0x20, 6);
        put32(file, 0x2C, static_cast<uint32_t>(fatCount));
        put32(file, 0x30, static_cast<uint32_t>(dirSectors.front()));
        put32(file, 0x38, miniCutoff);
        put32(file, 0x3C, miniFatSectors.empty() ? uint32_t(END) : uint32_t(miniFatSectors.front()));
        put32(file, 0x40, static_cast<uint32_t>(miniFatCount));
        put32(file, 0x44, difatSectors.empty() ? uint32_t(END) : uint32_t(difatSectors.front()));
        put32(file, 0x48, static_cast<uint32_t>(difatCount));
        for (int i = 0; i < 109; ++i)
            put32(file, 0x4C + 4 * i, i < fatCount ? uint32_t(fatSectors[i]) : uint32_t(FREE));

        // DIFAT sectors.
        size_t next = 109;
        // next runs on across sectors from the 109 entries in the header; slots past the last FAT
        // sector are filled with FREE.
        for (size_t d = 0; d < difatSectors.size(); ++d) {
            const size_t base = at(difatSectors[d]);
            for (int64_t i = 0; i < per - 1; ++i, ++next)
                put32(file, base + 4 * i,
                      next < fatSectors.size() ? uint32_t(fatSectors[next]) : uint32_t(FREE));
            put32(file, base + 4 * (per - 1),
                  d + 1 < difatSectors.size() ? uint32_t(difatSectors[d + 1]) : uint32_t(END));
        }
        // FAT and mini FAT.
        for (size_t i = 0; i < fat.size(); ++i)
            put32(file, at(fatSectors[i / per]) + 4 * (i % per), uint32_t(fat[i]));
        miniFat.resize(static_cast<size_t>(miniFatCount * per), FREE);
        for (size_t i = 0; i < miniFat.size(); ++i)
            put32(file, at(miniFatSectors[i / per]) + 4 * (i % per), uint32_t(miniFat[i]));
        // Mini stream and regular streams.
        for (size_t i = 0; i < mini.size(); ++i)
            file[at(miniStreamSectors[i / sectorSize]) + i % sectorSize] = mini[i];
        // Mini streams have an empty chain here and are skipped. Both lengths are cut to what is
        // left of the data, so the replacement never changes the file's size: 600 bytes go out as
        // 512 and then 88, and the rest of the last sector stays zero.
        for (size_t e = 1; e < m_entries.size(); ++e)
            for (size_t i = 0; i < regularChains[e].size(); ++i)
                file.replace(at(regularChains[e][i]),
                             std::min<size_t>(sectorSize, m_entries[e].data.size() - i * sectorSize),
                             m_entries[e].data, i * sectorSize, sectorSize);

        // Directory: each storage's children form a tree whose middle child is its root.
        std::vector<int32_t> left(m_entries.size(), -1), right(m_entries.size(), -1),
            child(m_entries.size(), -1);
        // Children are gathered in the order they were added, and that order, not a comparison of
        // names, decides their places in the tree.
        for (size_t parent = 0; parent < m_entries.size(); ++parent) {
            std::vector<int32_t> kids;
            for (size_t i = 1; i < m_entries.size(); ++i)
                if (m_entries[i].parent == static_cast<int>(parent)) kids.push_back(static_cast<int32_t>(i));
            child[parent] = tree(kids, 0, static_cast<int>(kids.size()), left, right);
        }
        for (size_t i = 0; i < dirSectors.size() * dirPerSector; ++i) {
            const size_t base = at(dirSectors[i / dirPerSector]) + 128 * (i % dirPerSector);
            // The slots that fill up the last directory sector keep type 0 and need explicit empty
            // links, because a zero link would name the root.
            if (i >= m_entries.size()) {
                put32(file, base + 0x44, uint32_t(FREE)), put32(file, base + 0x48, uint32_t(FREE)),
                    put32(file, base + 0x4C, uint32_t(FREE));
                continue;
            }
            const auto& e = m_entries[i];
            for (size_t c = 0; c < e.name.size() && c < 31; ++c) put16(file, base + 2 * c, e.name[c]);
            // The length is in bytes and counts the terminating zero: "Root Entry" gives 22. Names
            // are cut to 31 units so that name and terminator fit the 64-byte field.
            put16(file, base + 0x40, static_cast<uint16_t>(2 * (std::min<size_t>(e.name.size(), 31) + 1)));
            file[base + 0x42] = static_cast<char>(e.type);
            file[base + 0x43] = 1;
            put32(file, base + 0x44, uint32_t(left[i]));
            put32(file, base + 0x48, uint32_t(right[i]));
            put32(file, base + 0x4C, uint32_t(child[i]));
            // The root entry carries the mini stream: its first regular sector and its length,
            // padding included.
            if (i == 0) {
                put32(file, base + 0x74,
                      miniStreamSectors.empty() ? uint32_t(END) : uint32_t(miniStreamSectors.front()));
                put32(file, base + 0x78, static_cast<uint32_t>(mini.size()));
            } else if (e.type == 2) {
                put32(file, base + 0x74, uint32_t(firstSector[i]));
                put32(file, base + 0x78, static_cast<uint32_t>(e.data.size()));
            }
        }
        m_sectorSize = sectorSize;
        m_fat = fat;
        return file;
    }

    /// Byte offset of FAT entry n in the built file.
    size_t fatEntryOffset(int32_t n) const {
        // With 512-byte sectors, entry 130 is entry 2 of the second FAT sector. The FAT is laid
        // out first, so that is sector 1, and the offset is 2 * 512 + 8 = 1032.
        const int64_t per = m_sectorSize / 4;
        return static_cast<size_t>((int64_t(fatSectors[n / per]) + 1) * m_sectorSize + 4 * (n % per));
    }
    /// Byte offset of mini FAT entry n in the built file.
    size_t miniFatEntryOffset(int32_t n) const {
        const int64_t per = m_sectorSize / 4;
        return static_cast<size_t>((int64_t(miniFatSectors[n / per]) + 1) * m_sectorSize + 4 * (n % per));
    }
    /// Byte offset of directory entry id in the built file.
    size_t dirEntryOffset(int id) const {
        const int per = static_cast<int>(m_sectorSize / 128);
        return static_cast<size_t>((int64_t(dirSectors[id / per]) + 1) * m_sectorSize + 128 * (id % per));
    }
    /// Writes a 32-bit number in the file's byte order.
    void put32(std::string& file, size_t offset, uint32_t value) const {
        // The file must already reach offset + 4, as bytes are overwritten in place. 0x1000 is
        // stored as 00 10 00 00, or as 00 00 10 00 in big-endian order.
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<char>(value >> (8 * (m_bigEndian ? 3 - i : i)));
    }
    void put16(std::string& file, size_t offset, uint16_t value) const {
        for (int i = 0; i < 2; ++i)
            file[offset + i] = static_cast<char>(value >> (8 * (m_bigEndian ? 1 - i : i)));
    }

private:
    // type is the number stored in the directory: 5 for the root, 1 for a storage, 2 for a stream.
    struct Entry {
        std::u16string name;
        int type;
        std::string data;
        int parent;
    };

    // Links kids[from, to) into a balanced tree and returns its root, or -1 for an empty range.
    // Kids 1, 2, 3 give root 2 with 1 on the left and 3 on the right; kids 1, 2 give root 2 with
    // only a left child.
    static int32_t tree(const std::vector<int32_t>& kids, int from, int to, std::vector<int32_t>& left,
                        std::vector<int32_t>& right) {
        if (from >= to) return -1;
        const int middle = (from + to) / 2;
        left[kids[middle]] = tree(kids, from, middle, left, right);
        right[kids[middle]] = tree(kids, middle + 1, to, left, right);
        return kids[middle];
    }

    unsigned m_shift;
    bool m_bigEndian;
    std::vector<Entry> m_entries;
    // Replaced by build() with the size in use, which the offset helpers divide by.
    int64_t m_sectorSize = 512;
    std::vector<int32_t> m_fat;
};

}  // namespace oletest
