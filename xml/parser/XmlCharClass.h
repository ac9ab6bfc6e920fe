// The character classes of the parser's scanning loops.
#pragma once

#include <unicode/umachine.h>

namespace VexoCommon {

/// The characters that end a line: LF; CR, alone or before LF or NEL; and in XML 1.1 also NEL
/// and the line separator. The reader gives each line end as LF.
constexpr UChar32 LINE_FEED = 0x0A;
constexpr UChar32 CARRIAGE_RETURN = 0x0D;
constexpr UChar32 NEXT_LINE = 0x85;
constexpr UChar32 LINE_SEPARATOR = 0x2028;
constexpr UChar32 TAB = 0x09;

/// Bits of XML_CHAR_CLASS: a character with the bit may be taken into the run without a look.
enum XmlCharClassBit : unsigned char {
    CC_TEXT = 0x01,        ///< content: anything but "<", "&", "]" and line ends
    CC_ATTRIBUTE = 0x02,   ///< attribute values: anything but "<", "&", quotes, TAB and line ends
    CC_CDATA = 0x04,       ///< CDATA sections: anything but "]" and line ends
    CC_COMMENT = 0x08,     ///< comments: anything but "-" and line ends
    CC_PI = 0x10,          ///< processing instructions: anything but "?" and line ends
    CC_NAME = 0x20,        ///< ASCII name characters
    CC_NAME_START = 0x40,  ///< ASCII name start characters
};

/// The classes of one ASCII character; control characters have none, so that the reader checks
/// them.
constexpr unsigned char xmlCharClassOf(int c) {
    unsigned char bits = 0;
    const bool printable = c >= 0x20 && c < 0x7F;
    const bool tab = c == 0x09;
    if ((printable || tab) && c != '<' && c != '&' && c != ']') bits |= CC_TEXT;
    if (printable && c != '<' && c != '&' && c != '"' && c != '\'') bits |= CC_ATTRIBUTE;
    if ((printable || tab) && c != ']') bits |= CC_CDATA;
    if ((printable || tab) && c != '-') bits |= CC_COMMENT;
    if ((printable || tab) && c != '?') bits |= CC_PI;
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || c == '_') bits |= CC_NAME_START | CC_NAME;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') bits |= CC_NAME;
    return bits;
}

/// The classes of the ASCII characters, indexed by the character.
struct XmlCharClassTable {
    unsigned char bits[128];
    constexpr XmlCharClassTable() : bits() {
        for (int c = 0; c < 128; ++c) bits[c] = xmlCharClassOf(c);
    }
    constexpr unsigned char operator[](int c) const { return bits[c]; }
};

inline constexpr XmlCharClassTable XML_CHAR_CLASS{};

/// Set for LF in the unit table: a run may take it where the run's class allows line feeds.
constexpr unsigned char CC_LINE_FEED = 0x80;

/// The classes of every UTF-16 unit, so that a run costs one look-up per unit: ASCII as above,
/// LF marked, and the ordinary characters outside ASCII in every run class but the names.
struct XmlUnitClassTable {
    unsigned char bits[65536];
    constexpr XmlUnitClassTable() : bits() {
        for (int u = 0; u < 65536; ++u) {
            if (u < 0x80)
                bits[u] = u == 0x0A ? CC_LINE_FEED : xmlCharClassOf(u);
            else if ((u >= 0xA0 && u < 0xD800 && u != 0x2028) || (u >= 0xE000 && u <= 0xFFFD))
                bits[u] = CC_TEXT | CC_ATTRIBUTE | CC_CDATA | CC_COMMENT | CC_PI;
        }
    }
};

/// Whether a UTF-16 unit outside ASCII is an ordinary character in every run: not a surrogate,
/// not U+FFFE or U+FFFF, and not one of the C1 controls or the line separator that XML 1.1 reads
/// as line ends.
inline bool isPlainNonAscii(UChar u) {
    return (u >= 0xA0 && u < 0xD800 && u != 0x2028) || (u >= 0xE000 && u <= 0xFFFD);
}

/// Whether a code point is a character of the XML Char production.
inline bool isXmlChar(UChar32 c) {
    return c == TAB || c == LINE_FEED || c == CARRIAGE_RETURN || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

inline bool isXmlWhitespace(UChar32 c) {
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

/// The name start characters of the XML Name production, colon excluded.
inline bool isNameStartChar(UChar32 c) {
    if (c < 0x80) return c >= 0 && (XML_CHAR_CLASS[c] & CC_NAME_START);
    return (c >= 0xC0 && c <= 0x2FF && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

inline bool isNameChar(UChar32 c) {
    if (c < 0x80) return c >= 0 && (XML_CHAR_CLASS[c] & CC_NAME);
    return isNameStartChar(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace VexoCommon
