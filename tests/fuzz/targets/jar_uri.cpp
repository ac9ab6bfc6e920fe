// jar: URIs into damaged archives: the archive is the input, written to a file of the run's own,
// and the entry, the path inside it and the way it is named come from the input too. Whatever
// opens reads to its end or fails; nothing reads past the archive.
// Input: one byte of choices (bit 0: through a base URI; bit 1: read twice), the entry path up to
// "|", then the archive.
#include <PavoCommon/streams/LxUri.h>

#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

using namespace VexoCommon;

namespace {

// The archive's file, one for the process, replaced by each run; its folder goes when the process
// ends.
struct ArchiveFile {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pavo-fuzz-jar-" + std::to_string(getpid()));
    std::string path = (folder / "archive.zip").string();
    ArchiveFile() { std::filesystem::create_directories(folder); }
    ~ArchiveFile() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

const std::string& archivePath() {
    static const ArchiveFile file;
    return file.path;
}

void drain(std::istream* in) {
    if (in == nullptr) return;
    std::string all(std::istreambuf_iterator<char>(*in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const UnicodeString entry = pavofuzz::text(input.part("|"), false);
    const std::string_view archive = input.rest();
    {
        std::ofstream out(archivePath(), std::ios::binary | std::ios::trunc);
        out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
    }
    const UnicodeString jar = UnicodeString::fromUTF8("jar:file://" + archivePath() + "!/");
    const LxUri uri = choices & 1 ? LxUri(LxUri(jar + u"base/doc.xml"), entry) : LxUri(jar + entry);
    for (int pass = 0; pass < (choices & 2 ? 2 : 1); ++pass) {
        UnicodeString message;
        LxUri::ContentInfo info;
        std::unique_ptr<std::istream> in(uri.getStream(&info, &message, false));
        drain(in.get());
    }
    return 0;
}
