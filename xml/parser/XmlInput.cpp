#include "xml/parser/XmlInput.h"

#include "xml/parser/XmlScan.h"

#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace VexoCommon {

namespace {

// Bytes taken from a stream at a time, and UTF-16 units decoded at a time.
constexpr size_t BYTE_BLOCK = 32768;
constexpr int UNIT_BLOCK = 16384;

// Takes what the stream already holds, waiting only when it holds nothing.
std::streamsize readAvailable(std::istream& in, char* into, std::streamsize room) {
    std::streamsize n = in.readsome(into, room);
    if (n > 0) return n;
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) return 0;
    into[0] = char(c);
    n = room > 1 ? in.readsome(into + 1, room - 1) : 0;
    return 1 + (n > 0 ? n : 0);
}

}  // namespace

// XmlPrefixStreamBuf

XmlPrefixStreamBuf::XmlPrefixStreamBuf(std::vector<char> prefix, std::istream* rest)
    : m_prefix(std::move(prefix)), m_rest(rest) {}

XmlPrefixStreamBuf::int_type XmlPrefixStreamBuf::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    if (m_inPrefix) {
        m_inPrefix = false;
        if (!m_prefix.empty()) {
            setg(m_prefix.data(), m_prefix.data(), m_prefix.data() + m_prefix.size());
            return traits_type::to_int_type(*gptr());
        }
    }
    if (!m_rest) return traits_type::eof();
    const std::streamsize n = readAvailable(*m_rest, m_block, sizeof m_block);
    if (n <= 0) return traits_type::eof();
    setg(m_block, m_block, m_block + n);
    return traits_type::to_int_type(*gptr());
}

// XmlInput

XmlInput::XmlInput(std::istream* stream, std::vector<std::unique_ptr<std::istream>> owned)
    : m_kind(STREAM_INPUT),
      m_decoded(new UChar[UNIT_BLOCK]),
      m_stream(stream),
      m_plainStream(stream),
      m_owned(std::move(owned)),
      m_bytes(BYTE_BLOCK) {
    m_units = m_decoded.get();
}

XmlInput::XmlInput(const UnicodeString& text, LxName name, bool parameter)
    : m_kind(TEXT_INPUT), m_text(text), m_entityName(name), m_parameter(parameter) {
    m_units = m_text.getBuffer();
    end = m_text.length();
}

XmlInput::~XmlInput() {
    // The conversion reads through the prefix stream: it goes first.
    m_conversion.reset();
    m_prefixStream.reset();
    m_prefixBuf.reset();
}

void XmlInput::dropConversion() {
    m_conversion.reset();
    m_stream = m_prefixStream.get();
    m_converted = false;
}

bool XmlInput::fillBytes() {
    if (m_bytePos > 0) {
        std::memmove(m_bytes.data(), m_bytes.data() + m_bytePos, m_byteEnd - m_bytePos);
        m_byteEnd -= m_bytePos;
        m_bytePos = 0;
    }
    if (m_streamEnded || !m_stream || m_byteEnd == m_bytes.size()) return false;
    const std::streamsize n =
        readAvailable(*m_stream, m_bytes.data() + m_byteEnd, std::streamsize(m_bytes.size() - m_byteEnd));
    if (n <= 0) {
        m_streamEnded = true;
        if (m_stream->bad() || (m_plainStream && m_plainStream->bad())) m_bad = true;
        return false;
    }
    m_byteEnd += size_t(n);
    m_bytesRead += n;
    return true;
}

int XmlInput::takeByte() {
    if (m_bytePos == m_byteEnd && !fillBytes()) return -1;
    return static_cast<unsigned char>(m_bytes[m_bytePos++]);
}

void XmlInput::putBackByte(int byte) {
    if (m_bytePos > 0) {
        m_bytes[--m_bytePos] = char(byte);
        return;
    }
    if (m_byteEnd == m_bytes.size()) m_bytes.resize(m_bytes.size() + 16);
    std::memmove(m_bytes.data() + 1, m_bytes.data(), m_byteEnd);
    m_bytes[0] = char(byte);
    ++m_byteEnd;
}

void XmlInput::emit(UChar32 c) {
    UChar* out = m_decoded.get();
    if (c <= 0xFFFF) {
        out[end++] = UChar(c);
    } else {
        out[end++] = U16_LEAD(c);
        out[end++] = U16_TRAIL(c);
    }
}

// Inline, as the runs below are, so that it is compiled into refill's loop rather than called from it.
inline bool XmlInput::decodeOne(bool atEnd) {
    const size_t available = m_byteEnd - m_bytePos;
    if (available == 0) return false;
    const unsigned char* b = reinterpret_cast<const unsigned char*>(m_bytes.data()) + m_bytePos;
    switch (m_encoding) {
        case ENCODING_NONE:
        case ENCODING_UTF8: return decodeUtf8(b, available, atEnd);
        case ENCODING_UTF16:
        case ENCODING_UTF16LE:
        case ENCODING_UTF16BE: return decodeUtf16(b, available, atEnd);
        case ENCODING_UTF32:
        case ENCODING_UTF32LE:
        case ENCODING_UTF32BE: return decodeUtf32(b, available, atEnd);
        case ENCODING_ASCII:
        case ENCODING_LATIN1:
            emit(UChar32(b[0]));
            m_bytePos += 1;
            return true;
    }
    return false;
}

bool XmlInput::decodeUtf8(const unsigned char* b, size_t available, bool atEnd) {
    const unsigned b0 = b[0];
    if (b0 < 0x80) {
        emit(UChar32(b0));
        m_bytePos += 1;
        return true;
    }
    // An invalid byte: U+FFFD in UTF-8, its own Latin-1 value while nothing is known.
    const UChar32 invalid = m_encoding == ENCODING_NONE ? UChar32(b0) : 0xFFFD;
    size_t length = b0 >= 0xC2 && b0 <= 0xDF   ? 2
                    : b0 >= 0xE0 && b0 <= 0xEF ? 3
                    : b0 >= 0xF0 && b0 <= 0xF4 ? 4
                                               : 0;
    if (length == 0) {
        emit(invalid);
        m_bytePos += 1;
        return true;
    }
    if (available < length && !atEnd) return false;
    // The second byte's range excludes overlong forms, surrogates and values past U+10FFFF.
    const unsigned low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned high = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
    size_t valid = 1;
    while (valid < length && valid < available) {
        const unsigned bi = b[valid];
        const bool ok = valid == 1 ? bi >= low && bi <= high : (bi & 0xC0) == 0x80;
        if (!ok) break;
        ++valid;
    }
    if (valid < length) {
        // The byte that broke the sequence is not swallowed: it may be "<" or a quote.
        emit(invalid);
        m_bytePos += m_encoding == ENCODING_NONE ? 1 : valid;
        return true;
    }
    UChar32 c = length == 2 ? (b0 & 0x1F) : length == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (b[i] & 0x3F);
    emit(c);
    m_bytePos += length;
    return true;
}

bool XmlInput::decodeTruncated(size_t available, size_t needed, bool atEnd) {
    if (available >= needed) return false;
    if (atEnd) {
        emit(0xFFFD);
        m_bytePos += available;
    }
    return true;
}

bool XmlInput::decodeUtf16(const unsigned char* b, size_t available, bool atEnd) {
    const bool big = m_encoding == ENCODING_UTF16BE;
    if (decodeTruncated(available, 2, atEnd)) return atEnd;
    auto unitAt = [&](size_t i) { return big ? UChar(b[i] << 8 | b[i + 1]) : UChar(b[i + 1] << 8 | b[i]); };
    const UChar u = unitAt(0);
    if (!U16_IS_LEAD(u)) {
        emit(u);  // a lone trail surrogate passes, and the reader reports it
        m_bytePos += 2;
        return true;
    }
    if (decodeTruncated(available, 4, atEnd)) return atEnd;
    const UChar u2 = unitAt(2);
    if (U16_IS_TRAIL(u2)) {
        emit(U16_GET_SUPPLEMENTARY(u, u2));
        m_bytePos += 4;
    } else {
        emit(0xFFFD);
        m_bytePos += 2;
    }
    return true;
}

bool XmlInput::decodeUtf32(const unsigned char* b, size_t available, bool atEnd) {
    if (decodeTruncated(available, 4, atEnd)) return atEnd;
    const uint32_t v = m_encoding == ENCODING_UTF32BE
                           ? uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]
                           : uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
    emit(v > 0x10FFFF || U_IS_LEAD(v) ? 0xFFFD : UChar32(v));
    m_bytePos += 4;
    return true;
}

// The runs are inline, so that they are compiled into refill's loop rather than called from it.
inline void XmlInput::decodeUtf8Run(int limit) {
    // ASCII, the bulk of most documents, is copied without a look at each sequence.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(m_bytes.data());
    UChar* out = m_decoded.get();
    // The counts are kept in locals, which the stores of units cannot reach.
    int n = end;
    size_t p = m_bytePos;
    const size_t byteEnd = m_byteEnd;
    const size_t stop = std::min(byteEnd, p + size_t(limit - n));
    while (p < stop) {
        if (b[p] < 0x80) {
            // ASCII is widened in blocks up to the next byte that is not ASCII.
            const size_t ascii = widenAscii(b + p, stop - p, out + n);
            n += int(ascii);
            p += ascii;
            if (p >= stop) break;
        }
        const unsigned b0 = b[p];
        // Well-formed two- and three-byte sequences outside the surrogates; anything else goes
        // to the careful decoder.
        if (b0 >= 0xC2 && b0 <= 0xDF && p + 1 < byteEnd && (b[p + 1] & 0xC0) == 0x80) {
            out[n++] = UChar((b0 & 0x1F) << 6 | (b[p + 1] & 0x3F));
            p += 2;
            continue;
        }
        // Three-byte sequences, most of the text in many scripts, are taken one after another
        // while they last, with a lead from E1 to EF but ED: after E0 and ED the second byte's
        // range excludes overlong forms and surrogates, which the careful decoder looks at.
        const size_t before = p;
        while (p + 2 < byteEnd && n < limit) {
            // The three bytes in one word, the lead lowest: its top four bits and the top two of
            // each continuation byte are checked at once.
            const uint32_t v = uint32_t(b[p]) | uint32_t(b[p + 1]) << 8 | uint32_t(b[p + 2]) << 16;
            const uint32_t lead = v & 0xFF;
            if ((v & 0xC0C0F0) != 0x8080E0 || lead == 0xE0 || lead == 0xED) break;
            out[n++] = UChar((v & 0x0F) << 12 | (v >> 2 & 0x0FC0) | (v >> 16 & 0x3F));
            p += 3;
        }
        if (p == before) break;
    }
    end = n;
    m_bytePos = p;
}

inline void XmlInput::decodeUtf16LeRun(int limit) {
    // Units outside the surrogates are taken as they are; pairs go to the careful decoder.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(m_bytes.data());
    UChar* out = m_decoded.get();
    size_t p = m_bytePos;
    const size_t stop = std::min(m_byteEnd, p + 2 * size_t(limit - end));
    while (p + 1 < stop) {
        const UChar u = UChar(b[p] | b[p + 1] << 8);
        if (U16_IS_SURROGATE(u)) break;
        out[end++] = u;
        p += 2;
    }
    m_bytePos = p;
}

bool XmlInput::refill() {
    pos = end = 0;
    if (m_kind == TEXT_INPUT) return false;
    const int limit = m_settled ? UNIT_BLOCK - 2 : 1;
    bool atEnd = false;
    while (end < limit) {
        if (m_settled && (m_encoding == ENCODING_UTF8 || m_encoding == ENCODING_NONE)) {
            decodeUtf8Run(limit);
            if (end >= limit) break;
        }
        if (m_settled && (m_encoding == ENCODING_UTF16LE || m_encoding == ENCODING_UTF16)) {
            decodeUtf16LeRun(limit);
            if (end >= limit) break;
        }
        if (decodeOne(atEnd)) continue;
        if (atEnd) break;
        // More bytes are needed; once some units are ready they are served first, so that an
        // event whose bytes have arrived does not wait for the stream.
        if (end > 0) break;
        if (!fillBytes()) atEnd = true;
    }
    return end > 0;
}

}  // namespace VexoCommon
