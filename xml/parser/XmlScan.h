// XmlScan: the parser's loops over many units or bytes at once, the run of plain units in a text,
// value, section, comment or instruction and the widening of ASCII bytes, with SSE2 (the x86-64
// baseline) where the compiler offers it and a plain loop elsewhere.
#pragma once

#include <unicode/umachine.h>

#include "xml/parser/XmlCharClass.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VexoCommon {

/// The classes of every UTF-16 unit (XmlUnitClassTable), built once for the whole parser.
extern const XmlUnitClassTable XML_UNIT_CLASS;

/// The printable ASCII characters that a run class stops at ("<", "&" and "]" in text), each
/// repeated sixteen times for a comparison with a block of sixteen; "blocks" is false for a class
/// that stops at more than four (none of the parser's). A free place holds 0, which a block stops
/// at anyway.
struct alignas(16) XmlRunStops {
    unsigned char stops[4][16] = {};
    bool blocks = true;
};
struct XmlRunStopTable {
    XmlRunStops of[256];
    constexpr XmlRunStopTable() : of() {
        for (int mask = 0; mask < 256; ++mask) {
            XmlRunStops& run = of[mask];
            int count = 0;
            for (int c = 0x20; c < 0x7F; ++c) {
                if (xmlCharClassOf(c) & mask) continue;
                if (count == 4) {
                    run.blocks = false;
                    break;
                }
                for (unsigned char& place : run.stops[count]) place = static_cast<unsigned char>(c);
                ++count;
            }
        }
    }
};
extern const XmlRunStopTable XML_RUN_STOPS;

/// The line feeds that a run took in: how many, and where the last one was (-1 for none).
struct XmlRunLines {
    int count = 0;
    int last = -1;
};

/// The same answer as plainRunEnd by the table alone: what it does without SSE2.
inline int plainRunEndPortable(const UChar* units, int p, int end, unsigned char mask,
                               XmlRunLines* lines = nullptr) {
    const unsigned char* bits = XML_UNIT_CLASS.bits;
    for (;;) {
        // Four units at a time while all four are plain, then one by one.
        while (p + 4 <= end &&
               (bits[units[p]] & bits[units[p + 1]] & bits[units[p + 2]] & bits[units[p + 3]] & mask))
            p += 4;
        if (p >= end) return p;
        const unsigned char unit = bits[units[p]];
        if (!(unit & mask)) {
            if (!lines || !(unit & CC_LINE_FEED)) return p;
            ++lines->count;
            lines->last = p;
        }
        ++p;
    }
}

#if defined(__SSE2__)
/// Passes over blocks of sixteen units that are printable ASCII and none of the run's stops, or
/// line feeds when lines is given (counted there), and gives the position of the first unit that
/// ends a block early, or of the last units (fewer than sixteen).
inline int passPlainAsciiBlocks(const UChar* units, int p, int end, const XmlRunStops& run,
                                XmlRunLines* lines) {
    // Units above 0xFF pack to 0 or 0xFF; adding one then puts everything but 0x20 to 0x7E below
    // 0x21 as a signed byte. Only U+000A packs to 0x0A.
    const __m128i one = _mm_set1_epi8(1);
    const __m128i printableFloor = _mm_set1_epi8(0x21);
    const __m128i lineFeed = _mm_set1_epi8(0x0A);
    const auto stop = [&run](int i) {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(run.stops[i]));
    };
    const __m128i s0 = stop(0), s1 = stop(1), s2 = stop(2), s3 = stop(3);
    while (p + 16 <= end) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + p + 8));
        const __m128i x = _mm_packus_epi16(a, b);
        const __m128i outside = _mm_cmplt_epi8(_mm_add_epi8(x, one), printableFloor);
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, s0), _mm_cmpeq_epi8(x, s1)),
                                           _mm_or_si128(_mm_cmpeq_epi8(x, s2), _mm_cmpeq_epi8(x, s3)));
        auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(outside, stops)));
        unsigned feeds = 0;
        if (lines && found) {
            feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lineFeed)));
            found &= ~feeds;
            // The line feeds before the unit that ends the block are the run's.
            if (found) feeds &= (1u << std::countr_zero(found)) - 1;
            if (feeds) lines->last = p + 31 - std::countl_zero(feeds);
            // One by one: a block holds few of them, and the baseline has no instruction to count
            // bits.
            for (; feeds; feeds &= feeds - 1) ++lines->count;
        }
        if (found) return p + std::countr_zero(found);
        p += 16;
    }
    return p;
}
#endif

/// The end of the run of units from p that are plain under mask: the first position in [p, end)
/// whose unit's class lacks every bit of mask, or end. When lines is given, line feeds are taken
/// into the run too and counted there. With SSE2 the run's first blocks of printable ASCII and
/// line feeds are passed over sixteen units at a time; everything from the first other unit on
/// is looked up in XML_UNIT_CLASS.
inline int plainRunEnd(const UChar* units, int p, int end, unsigned char mask, XmlRunLines* lines = nullptr) {
#if defined(__SSE2__)
    // The blocks go as far as they can; the table decides on the unit that ended them and goes on
    // from there, over text outside ASCII (in most scripts) as over the last units. A run that
    // begins outside ASCII goes to the table at once.
    const XmlRunStops& run = XML_RUN_STOPS.of[mask];
    if (run.blocks && p < end && units[p] < 0x80) p = passPlainAsciiBlocks(units, p, end, run, lines);
#endif
    return plainRunEndPortable(units, p, end, mask, lines);
}

/// Widens the ASCII bytes at the start of bytes[0, count) into out, one unit each, and gives how
/// many there were: it stops before the first byte of 0x80 or more. Thirty-two bytes at a time
/// with SSE2.
size_t widenAscii(const unsigned char* bytes, size_t count, UChar* out);
/// The same answer by a plain loop: what widenAscii does without SSE2.
size_t widenAsciiPortable(const unsigned char* bytes, size_t count, UChar* out);

}  // namespace VexoCommon
