// The read-only stream over a block of bytes in memory.
#include <PavoCommon/streams/LxArrayIStream.h>

#include "streams/StreamFault.h"

#include <cstring>

namespace VexoCommon {

LxArrayStreamBuf::LxArrayStreamBuf(const char* data, unsigned size, bool copy) {
    char* start = const_cast<char*>(data);
    if (copy && size > 0) {
        m_copy = std::make_unique<char[]>(size);
        std::memcpy(m_copy.get(), data, size);
        start = m_copy.get();
    }
    if (start == nullptr) size = 0;
    setg(start, start, start + size);
}

LxArrayStreamBuf::LxArrayStreamBuf(const UnicodeString& text) {
    if (text.isBogus()) return;
    // The text's own buffer, read as bytes: UTF-16 in host order.
    char* start = reinterpret_cast<char*>(const_cast<char16_t*>(text.getBuffer()));
    if (start == nullptr) return;
    setg(start, start, start + 2 * static_cast<std::size_t>(text.length()));
}

LxArrayStreamBuf::~LxArrayStreamBuf() = default;

LxArrayStreamBuf::int_type LxArrayStreamBuf::underflow() {
    // The whole block is the get area: reaching here is its end.
    markStreamBad(m_cutShortOwner);
    return traits_type::eof();
}

LxArrayIStream::LxArrayIStream(const char* data, unsigned size, bool copy)
    : std::istream(nullptr), m_buf(data, size, copy) {
    init(&m_buf);
}

LxArrayIStream::LxArrayIStream(const UnicodeString& text) : std::istream(nullptr), m_buf(text) {
    init(&m_buf);
}

LxArrayIStream::~LxArrayIStream() = default;

}  // namespace VexoCommon
