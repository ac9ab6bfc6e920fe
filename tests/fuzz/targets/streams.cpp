// The stream buffers on hostile bytes: a memory stream driven by a script of operations, gzip,
// raw-deflate and encoding-conversion input, conversion output, and gzip output read back.
// Input: one byte choosing the stream (and an encoding), then for the memory stream a script of
// operation bytes up to "|", then the data.
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxGzipOStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxInflaterStream.h>
#include <PavoCommon/streams/LxKCVOStream.h>
#include <PavoCommon/streams/LxKCVStream.h>
#include <PavoCommon/streams/LxMemStream.h>

#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

using namespace VexoCommon;

namespace {

// The closing nullptr is an entry like the rest, not an end mark: ENCODING_COUNT counts it among
// the 12, so index 11 hands the converters a null encoding name, just as index 10 hands them a
// made-up one.
const char* const ENCODINGS[] = {"UTF-8",  "Shift_JIS", "EUC-JP", "ISO-2022-JP",  "UTF-16",    "UTF-16BE",
                                 "UTF-32", "GB18030",   "Big5",   "windows-1252", "x-no-such", nullptr};
constexpr int ENCODING_COUNT = sizeof ENCODINGS / sizeof ENCODINGS[0];

// The iterators read from the stream's buffer directly, so whitespace is kept and reaching the end
// sets no state flag on the stream that is drained.
std::string drain(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A failed promise: stop the run so that the engine keeps the input.
void require(bool condition) {
    if (!condition) std::abort();
}

// One stream and its buffer serve the whole script, so each operation starts from the positions
// and content that the one before it left. Most results are ignored here.
void memoryStream(std::string_view script, std::string_view data) {
    LxArrayIStream source(data.data(), static_cast<unsigned>(data.size()), false);
    // The first script byte gives a size from 1 to 64 ('A', 65, gives 2) and an empty script gives
    // 8. That byte is used up here, which is why the loop starts at 1.
    LxMemStream stream(&source, 1 + (script.empty() ? 7 : static_cast<std::uint8_t>(script[0]) % 64), false);
    LxMemStreamBuf& buffer = *stream.rdbuf();
    char bytes[300];
    // A copy assigned back doubles the content (it is written at the put position): a few are
    // enough to reach every path.
    int copies = 0;
    for (std::size_t i = 1; i < script.size(); ++i) {
        const auto op = static_cast<std::uint8_t>(script[i]);
        // The low three bits pick the operation and the upper five are its argument, 0 to 31. Byte
        // 0x2C, for example, is operation 4 with argument 5.
        const unsigned argument = op >> 3;
        switch (op & 7) {
            case 0:
                // At most 31 * 9 = 279 bytes, which fits the 300 of the array; raising the factor
                // means raising the array too. A short read sets the fail flag, and without
                // clear() the later reads and seeks would do nothing.
                stream.read(bytes, argument * 9);
                stream.clear();
                break;
            case 1:
                // The bytes to look for come from the script itself, beginning with this
                // operation's own byte: one to four of them, cut off at the script's end.
                buffer.searchSeek(script.data() + i, std::min<unsigned>(argument % 4 + 1, script.size() - i));
                break;
            case 2:
                buffer.skipSeek(script.data() + i, std::min<unsigned>(argument % 4 + 1, script.size() - i));
                break;
            case 3: buffer.seekEOL(); break;
            case 4:
                // Offsets run from -100 to 1047, so both ends can be overshot. The cast comes
                // before the subtraction because unsigned arithmetic would turn 0 - 100 into a
                // huge positive number.
                stream.seekg(static_cast<std::streamoff>(argument * 37) - 100,
                             argument & 1 ? std::ios::cur : std::ios::beg);
                stream.clear();
                break;
            case 5:
                stream.write(data.data(), std::min<std::size_t>(argument * 5, data.size()));
                stream.clear();
                break;
            case 6:
                // Arguments 16 to 31 trim with values from 176 to 341, 8 to 15 abandon the buffer,
                // and 0 to 7 only ask for it.
                if (argument & 16) {
                    buffer.trim(argument * 11);
                } else if (argument & 8) {
                    buffer.abandonBuffer();
                } else {
                    const char* chunk = nullptr;
                    buffer.getBuffer(chunk);
                }
                break;
            default:
                if (argument & 1) {
                    buffer.setKeepMemory(argument & 2);
                } else if (++copies <= 3) {
                    LxMemStream copy(stream);
                    std::string text;
                    copy.rdbuf()->appendToString(text);
                    stream = copy;
                }
                break;
        }
    }
    buffer.length();
    buffer.calcOTFTableChecksum();
    std::string all;
    buffer.appendToString(all);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const char* encoding = ENCODINGS[(choices >> 3) % ENCODING_COUNT];
    switch (choices & 7) {
        case 0: {
            const std::string_view script = input.part("|");
            memoryStream(script, input.rest());
            break;
        }
        case 1: {
            const std::string bytes(input.rest());
            std::istringstream source(bytes);
            LxGzipStream stream(source);
            drain(stream);
            break;
        }
        case 2: {
            const std::string_view bytes = input.rest();
            LxInflaterStream stream(bytes.data(), static_cast<unsigned>(bytes.size()), true);
            // Damaged data may end early, but it must end the same way twice: after reset() the
            // stream has to give exactly the bytes of the first pass.
            const std::string first = drain(stream);
            stream.reset();
            require(drain(stream) == first);
            break;
        }
        case 3: {
            const std::string_view bytes = input.rest();
            LxArrayIStream source(bytes.data(), static_cast<unsigned>(bytes.size()), false);
            LxKCVStream stream(&source, encoding);
            drain(stream);
            UnicodeString name;
            bool mark = false;
            // The conversion has already read from this source, and seekg does nothing while the
            // fail flag is set, so the flags are cleared before going back to the start.
            source.clear();
            source.seekg(0);
            LxKCVStream::detectEncoding(&source, name, mark);
            break;
        }
        case 4: {
            const UnicodeString text = pavofuzz::text(input.rest(), true);
            std::ostringstream target;
            {
                // The options share bits with the encoding's index. With choices 0x44 the index is
                // 8 (Big5), the third argument is true, the line-end value is 1 and no limit is
                // set.
                LxKCVOStream stream(&target, encoding, choices & 64,
                                    static_cast<LxKCVOStreamBuf::LF_CONVERT>(choices >> 6), choices & 32);
                stream.setLimit(choices & 128 ? 64 : 0);
                stream.writeString(text);
                stream.writeString(text.tempSubString(0, text.length() / 2));
                stream.isLimitOver();
            }
            break;
        }
        default: {
            const std::string bytes(input.rest());
            std::ostringstream packed;
            {
                LxGzipOStream out(packed);
                // Values 5 to 7 of the low bits land here, so a chunk has 6 to 256 bytes. With
                // choices 5, 14 bytes go out as 6, 6 and 2.
                for (std::size_t at = 0; at < bytes.size(); at += 1 + choices % 5000)
                    out.write(bytes.data() + at,
                              std::min<std::size_t>(1 + choices % 5000, bytes.size() - at));
                out.flush();
            }
            // The packed bytes are taken only after the block has ended, when the output stream's
            // destructor has run as well.
            std::istringstream source(packed.str());
            LxGzipStream in(source);
            require(drain(in) == bytes);
            break;
        }
    }
    return 0;
}
