// Helpers of the stream tests: scratch directories, whole-stream reads, and outside programs
// (gzip, iconv) run as independent readers and writers of what the library handles.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace streamtest {

/// A fresh directory removed with everything in it at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("pavo-streams-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Everything left in the stream.
inline std::string readAll(std::istream& in) {
    std::ostringstream out;
    char block[1000];
    while (in.read(block, sizeof(block)) || in.gcount() > 0) out.write(block, in.gcount());
    return out.str();
}

/// Runs a shell command with input on its standard input; its standard output, or "" and a
/// test failure when it does not exit with 0.
inline std::string runCommand(const std::string& command, const std::string& input) {
    ScratchDir dir;
    std::string in = dir.file("in"), out = dir.file("out");
    writeFile(in, input);
    int rc = std::system((command + " < '" + in + "' > '" + out + "' 2>/dev/null").c_str());
    EXPECT_EQ(rc, 0) << "for " << command;
    return rc == 0 ? readFile(out) : std::string();
}

/// Raw deflate data of bytes, as made by the gzip program (its member without the 10-byte
/// header and the 8-byte trailer).
inline std::string rawDeflate(const std::string& bytes) {
    std::string member = runCommand("gzip -n -c -9", bytes);
    if (member.size() < 18) return {};
    return member.substr(10, member.size() - 18);
}

/// Text that compresses but not to nothing: numbered lines.
inline std::string sampleText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i * 7919 % 10007) + " of the sample\n";
    return text;
}

}  // namespace streamtest

namespace streamtest {

/// A ZIP archive of stored (uncompressed) entries, written here from its format: a local header
/// and the data for each entry, then the central directory and its end record.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    auto crc32 = [](const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char byte : data) {
            crc ^= byte;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto le = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    std::string archive, directory;
    for (const auto& [name, data] : entries) {
        std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        std::uint32_t crc = crc32(data), size = static_cast<std::uint32_t>(data.size());
        le(archive, 0x04034B50, 4);
        le(archive, 10, 2);  // version needed
        le(archive, 0, 2);   // flags
        le(archive, 0, 2);   // stored
        le(archive, 0, 4);   // time and date
        le(archive, crc, 4);
        le(archive, size, 4);
        le(archive, size, 4);
        le(archive, static_cast<std::uint32_t>(name.size()), 2);
        le(archive, 0, 2);
        archive += name + data;
        le(directory, 0x02014B50, 4);
        le(directory, 20, 2);  // made by
        le(directory, 10, 2);
        le(directory, 0, 2);
        le(directory, 0, 2);
        le(directory, 0, 4);
        le(directory, crc, 4);
        le(directory, size, 4);
        le(directory, size, 4);
        le(directory, static_cast<std::uint32_t>(name.size()), 2);
        le(directory, 0, 2);  // extra
        le(directory, 0, 2);  // comment
        le(directory, 0, 2);  // disk
        le(directory, 0, 2);  // internal attributes
        le(directory, 0, 4);  // external attributes
        le(directory, offset, 4);
        directory += name;
    }
    std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    le(archive, 0x06054B50, 4);
    le(archive, 0, 2);
    le(archive, 0, 2);
    le(archive, static_cast<std::uint32_t>(entries.size()), 2);
    le(archive, static_cast<std::uint32_t>(entries.size()), 2);
    le(archive, static_cast<std::uint32_t>(directory.size()), 4);
    le(archive, directoryOffset, 4);
    le(archive, 0, 2);
    return archive;
}

}  // namespace streamtest
