#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/foundation/LxUtil.h>

namespace VexoCommon {

namespace {

constexpr UChar DOUBLE_QUOTE = u'"';
constexpr UChar SINGLE_QUOTE = u'\'';
constexpr UChar BACKSLASH = u'\\';

bool has(LxUtil::QuoteMode mode, LxUtil::QuoteMode bit) {
    return (mode & bit) != 0;
}

UChar chooseDelimiter(const UnicodeString& text, LxUtil::QuoteMode mode) {
    const bool allowsDouble = has(mode, LxUtil::QUOTE_DOUBLE), allowsSingle = has(mode, LxUtil::QUOTE_SINGLE);
    if (allowsDouble && allowsSingle) {
        if (text.indexOf(DOUBLE_QUOTE) < 0) return DOUBLE_QUOTE;
        return text.indexOf(SINGLE_QUOTE) < 0 ? SINGLE_QUOTE : DOUBLE_QUOTE;
    }
    if (allowsDouble) return DOUBLE_QUOTE;
    if (allowsSingle) return SINGLE_QUOTE;
    return 0;
}

void appendUEscape(UnicodeString& out, UChar c) {
    static constexpr char16_t HEX[] = u"0123456789ABCDEF";
    out.append(BACKSLASH).append(u'u');
    for (int shift = 12; shift >= 0; shift -= 4) out.append(HEX[(c >> shift) & 15]);
}

// The CSS escape of c, or null when c is written as it is.
const char16_t* cssEscape(UChar c, UChar delimiter) {
    if (delimiter && c == delimiter) return delimiter == DOUBLE_QUOTE ? u"\\22" : u"\\27";
    switch (c) {
        case u'\n': return u"\\A";
        case u'\f': return u"\\C";
        case u'\r': return u"\\D";
        case BACKSLASH: return u"\\5C";
        default: return nullptr;
    }
}

void appendCodePoint(UnicodeString& out, unsigned int c) {
    if (c <= 0x10FFFF) out.append(static_cast<UChar32>(c));
}

// Where the string's text starts in text: past the white space and the opening delimiter when
// mode asks for one, which then is the closing delimiter too; null when that delimiter is missing.
// Without a delimiter the white space belongs to the string.
const UChar* openString(const UChar* text, LxUtil::QuoteMode mode, UChar& delimiter) {
    const bool allowsDouble = has(mode, LxUtil::QUOTE_DOUBLE), allowsSingle = has(mode, LxUtil::QUOTE_SINGLE);
    delimiter = 0;
    if (!allowsDouble && !allowsSingle) return text;
    const UChar* p = text;
    while (LxChar::isCssWhitespace(*p)) ++p;
    if (allowsDouble && allowsSingle) {
        if (*p != DOUBLE_QUOTE && *p != SINGLE_QUOTE) return nullptr;
    } else if (*p != (allowsDouble ? DOUBLE_QUOTE : SINGLE_QUOTE)) {
        return nullptr;
    }
    delimiter = *p;
    return p + 1;
}

// Reads the escape at p (a backslash, "u" and up to four hex digits) into out and moves p past it.
// False when the backslash escapes anything but "u": the reading then ends at the escaped unit.
bool readUEscape(const UChar*& p, UnicodeString& out) {
    if (p[1] != u'u') {
        ++p;
        return false;
    }
    if (LxChar::isHexDigit(p[2])) {
        const UChar* digitsEnd = nullptr;
        out.append(static_cast<UChar>(LxUtil::parseHexNum(p + 2, &digitsEnd, 4)));
        p = digitsEnd;
        return true;
    }
    // An escape without digits keeps its "u" and the character after it.
    out.append(u'u');
    p += 2;
    if (*p) out.append(*p++);
    return true;
}

// Reads the CSS escape at p (a backslash) into out and moves p past it. False when the text ends
// at the backslash, which then is where the reading ends.
bool readCssEscape(const UChar*& p, UnicodeString& out) {
    const UChar next = p[1];
    if (next == u'\n' || next == u'\f') {
        p += 2;  // an escaped line end continues the string
    } else if (next == u'\r') {
        p += 2;
        if (*p == u'\n') ++p;
    } else if (LxChar::isHexDigit(next)) {
        const UChar* digitsEnd = nullptr;
        appendCodePoint(out, LxUtil::parseHexNum(p + 1, &digitsEnd, 6));
        p = digitsEnd;
        if (LxChar::isCssWhitespace(*p)) ++p;
    } else if (next) {
        out.append(next);
        p += 2;
    } else {
        return false;
    }
    return true;
}

}  // namespace

UnicodeString LxUtil::quoteString(const UnicodeString& text, QuoteMode mode) {
    const UChar delimiter = chooseDelimiter(text, mode);
    UnicodeString result;
    if (delimiter) result.append(delimiter);
    if (has(mode, QUOTE_U_ESCAPES)) {
        for (int32_t i = 0; i < text.length(); ++i) {
            const UChar c = text[i];
            if (c < 0x20 || c > 0x7E || c == DOUBLE_QUOTE || c == SINGLE_QUOTE || c == BACKSLASH || c == u'`')
                appendUEscape(result, c);
            else
                result.append(c);
        }
    } else if (has(mode, QUOTE_CSS_ESCAPES)) {
        for (int32_t i = 0; i < text.length(); ++i) {
            const char16_t* escape = cssEscape(text[i], delimiter);
            if (!escape) {
                result.append(text[i]);
                continue;
            }
            result.append(escape);
            // A space ends the escape where what follows would otherwise extend it.
            if (i + 1 < text.length() &&
                (LxChar::isCssWhitespace(text[i + 1]) || LxChar::isHexDigit(text[i + 1])))
                result.append(u' ');
        }
    } else if (has(mode, QUOTE_DOUBLED) && delimiter) {
        for (int32_t i = 0; i < text.length(); ++i) {
            result.append(text[i]);
            if (text[i] == delimiter) result.append(delimiter);
        }
    } else {
        result.append(text);
    }
    if (delimiter) result.append(delimiter);
    return result;
}

UnicodeString LxUtil::parseString(const UChar* text, const UChar** end, QuoteMode mode) {
    if (end) *end = text;
    if (!text) return LxBogusString::BOGUS_VALUE;
    UChar delimiter = 0;
    const UChar* p = openString(text, mode, delimiter);
    if (!p) return LxBogusString::BOGUS_VALUE;

    const bool escapes = has(mode, static_cast<QuoteMode>(QUOTE_U_ESCAPES | QUOTE_CSS_ESCAPES));
    UnicodeString result;
    while (*p) {
        const UChar c = *p;
        if (delimiter && c == delimiter) {
            if (has(mode, QUOTE_DOUBLED) && p[1] == delimiter) {
                result.append(delimiter);
                p += 2;
                continue;
            }
            if (end) *end = p + 1;
            return result;
        }
        if (c != BACKSLASH || !escapes) {
            result.append(c);
            ++p;
            continue;
        }
        if (!(has(mode, QUOTE_U_ESCAPES) ? readUEscape(p, result) : readCssEscape(p, result))) break;
    }
    if (delimiter) return LxBogusString::BOGUS_VALUE;
    if (end) *end = p;
    return result;
}

UnicodeString LxUtil::unquoteString(const UnicodeString& text, QuoteMode mode) {
    UnicodeString trimmed(text);
    trimmed.trim();
    const UChar* start = trimmed.getTerminatedBuffer();
    if (!start) return LxBogusString::BOGUS_VALUE;
    const UChar* end = start;
    UnicodeString result = parseString(start, &end, mode);
    if (result.isBogus() || end == start + trimmed.length()) return result;
    if (has(mode, static_cast<QuoteMode>(QUOTE_DOUBLED | QUOTE_CSS_ESCAPES)))
        return LxBogusString::BOGUS_VALUE;
    // Text behind the closing delimiter: the outer pair of like characters delimits it literally.
    const int32_t length = trimmed.length();
    if (length >= 2 && trimmed[length - 1] == trimmed[0]) return UnicodeString(trimmed, 1, length - 2);
    return LxBogusString::BOGUS_VALUE;
}

UnicodeString LxUtil::quoteUri(const UnicodeString& text) {
    UnicodeString escaped(text);
    escaped.findAndReplace(UnicodeString(DOUBLE_QUOTE), UnicodeString(u"%22"));
    return UnicodeString(u"url(\"").append(escaped).append(u"\")");
}

}  // namespace VexoCommon
