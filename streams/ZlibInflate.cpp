// The raw-deflate inflater over zlib.
#include "streams/ZlibInflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace VexoCommon {

struct RawInflater::Impl {
    z_stream z;
    bool ready = false;
};

RawInflater::RawInflater() : m_impl(std::make_unique<Impl>()) {
    restart();
}

RawInflater::~RawInflater() {
    if (m_impl->ready) inflateEnd(&m_impl->z);
}

void RawInflater::restart() {
    if (m_impl->ready) inflateEnd(&m_impl->z);
    std::memset(&m_impl->z, 0, sizeof(m_impl->z));
    // Negative window bits: raw deflate data, without a zlib or gzip wrapper.
    const int rc = inflateInit2(&m_impl->z, -MAX_WBITS);
    // Memory that runs out is no damaged input: it reaches the caller as std::bad_alloc.
    if (rc == Z_MEM_ERROR) throw std::bad_alloc();
    m_impl->ready = rc == Z_OK;
}

void RawInflater::setInput(const unsigned char* data, std::size_t size) {
    m_impl->z.next_in = const_cast<unsigned char*>(data);
    m_impl->z.avail_in = static_cast<uInt>(size);
}

std::size_t RawInflater::inputLeft() const {
    return m_impl->z.avail_in;
}

RawInflater::Result RawInflater::inflate(char* out, std::size_t room, std::size_t& produced,
                                         bool finalInput) {
    produced = 0;
    if (!m_impl->ready) return Result::DAMAGED;
    z_stream& z = m_impl->z;
    z.next_out = reinterpret_cast<unsigned char*>(out);
    z.avail_out = static_cast<uInt>(room);
    for (;;) {
        int rc = ::inflate(&z, Z_NO_FLUSH);
        if (rc == Z_MEM_ERROR) throw std::bad_alloc();
        produced = room - z.avail_out;
        if (rc == Z_STREAM_END) return Result::END;
        if (rc == Z_OK) {
            if (z.avail_out == 0 || z.avail_in == 0) {
                if (z.avail_in == 0 && finalInput && z.avail_out != 0) return Result::DAMAGED;
                return Result::MORE;
            }
            continue;
        }
        if (rc == Z_BUF_ERROR) {
            // No progress was possible: the input is used up (or there is no room).
            if (z.avail_out == 0) return Result::MORE;
            return finalInput ? Result::DAMAGED : Result::MORE;
        }
        return Result::DAMAGED;
    }
}

std::uint32_t continueCrc32(std::uint32_t crc, const char* data, std::size_t size) {
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

}  // namespace VexoCommon
