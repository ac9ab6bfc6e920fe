// The encoding-conversion streams under any encoding name (aliases, misspellings, stateful and
// multi-byte encodings, names that no converter knows), read in small and odd chunks, and text
// written through them and read back.
// Input: one byte of choices (bits 0-2: chunk size; bit 3: byte-order mark; bits 4-5: line ends;
// bit 6: geta), the encoding name up to "|", then the data.
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxKCVOStream.h>
#include <PavoCommon/streams/LxKCVStream.h>

#include "fuzz/FuzzSupport.h"

#include <sstream>
#include <string>

using namespace VexoCommon;

namespace {

// Everything the stream gives, read chunk bytes at a time.
std::string drain(std::istream& in, std::streamsize chunk) {
    std::string all;
    char buffer[16];
    while (in.read(buffer, chunk) || in.gcount() > 0)
        all.append(buffer, static_cast<std::size_t>(in.gcount()));
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::string encoding(input.part("|"));
    const std::string_view bytes = input.rest();
    const std::streamsize chunk = 1 + (choices & 7) * 2;

    LxArrayIStream source(bytes.data(), static_cast<unsigned>(bytes.size()), false);
    LxKCVStream in(&source, encoding.c_str());
    drain(in, chunk);

    std::ostringstream written;
    {
        LxKCVOStream out(&written, encoding.c_str(), choices & 8,
                         static_cast<LxKCVOStreamBuf::LF_CONVERT>((choices >> 4) & 3), choices & 64);
        out.writeString(pavofuzz::text(bytes, true));
        out.writeRawBuffer(bytes.data(), static_cast<unsigned>(bytes.size() / 2));
    }
    const std::string again = written.str();
    LxArrayIStream back(again.data(), static_cast<unsigned>(again.size()), false);
    LxKCVStream reread(&back, encoding.c_str());
    drain(reread, chunk);
    return 0;
}
