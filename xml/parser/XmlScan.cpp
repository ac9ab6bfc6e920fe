// The tables of the parser's block loops, and the widening of ASCII bytes into units.
#include "xml/parser/XmlScan.h"

#include <cstdint>
#include <cstring>

namespace VexoCommon {

constinit const XmlUnitClassTable XML_UNIT_CLASS{};
constinit const XmlRunStopTable XML_RUN_STOPS{};

size_t widenAsciiPortable(const unsigned char* bytes, size_t count, UChar* out) {
    size_t i = 0;
    // Sixteen bytes at a time while they are ASCII, widened from a copy of their own (which the
    // units cannot overlap, so that the compiler may widen them together); then one by one.
    while (i + 16 <= count) {
        unsigned char block[16];
        std::memcpy(block, bytes + i, sizeof block);
        uint64_t low, high;
        std::memcpy(&low, block, 8);
        std::memcpy(&high, block + 8, 8);
        if ((low | high) & 0x8080808080808080ull) break;
        for (int k = 0; k < 16; ++k) out[i + k] = UChar(block[k]);
        i += 16;
    }
    while (i < count && bytes[i] < 0x80) {
        out[i] = UChar(bytes[i]);
        ++i;
    }
    return i;
}

size_t widenAscii(const unsigned char* bytes, size_t count, UChar* out) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (i + 32 <= count) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16));
        if (_mm_movemask_epi8(_mm_or_si128(x, y))) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 0), _mm_unpacklo_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(x, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 16), _mm_unpacklo_epi8(y, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 24), _mm_unpackhi_epi8(y, zero));
        i += 32;
    }
#endif
    return i + widenAsciiPortable(bytes + i, count - i, out + i);
}

}  // namespace VexoCommon
