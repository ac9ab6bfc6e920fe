// LxTokenizer: tokens of property-value text, and the typed values built from them.
#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>

#include <unicode/locid.h>

#include <cmath>

#include "values/Units.h"

namespace VexoCommon {
namespace {

// Cuts property-value text into tokens and turns them into typed values, in layers that share one
// position and one current token. nextToken() finds the raw token, nextTokenValue() gives it a
// type, and the layers above add signs, exponents and whole calls or bracketed groups. Separator
// methods work on the same position, for lists whose items are plain text. While m_pushedBack is
// set, the current token is delivered again before more text is read, so each reader looks at that
// flag first. The scans rely on the terminating zero of the text buffer to stop.
bool isSpace(UChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}
// ASCII digits only; digits of other scripts do not begin a number.
bool isDigit(UChar c) {
    return c >= u'0' && c <= u'9';
}
bool isQuote(UChar c) {
    return c == u'"' || c == u'\'';
}
/// A digit, or "." and a digit: the start of a number.
bool startsNumber(const UChar* p) {
    // p[1] is read only after a "." in p[0], so the test does not run past the terminating zero.
    return isDigit(p[0]) || (p[0] == u'.' && isDigit(p[1]));
}

// Copies the characters, so the result does not depend on the token buffer afterwards.
UnicodeString span(const UChar* from, const UChar* to) {
    return UnicodeString(from, static_cast<int32_t>(to - from));
}

}  // namespace

// A bogus ICU string has no buffer to point into, so it is replaced by an empty one, which reads
// as the end at once.
LxTokenizer::LxTokenizer(const UnicodeString& text, TokenizerType type)
    : m_text(text.isBogus() ? UnicodeString() : text), m_type(type) {
    m_start = m_current = m_text.getTerminatedBuffer();
}

// m_start and m_current point into the object's own m_text, so they are rebuilt from the offset.
// Copied as they are, they would refer to the other object's buffer.
LxTokenizer::LxTokenizer(const LxTokenizer& other)
    : m_text(other.m_text),
      m_type(other.m_type),
      m_tokenType(other.m_tokenType),
      m_number(other.m_number),
      m_tokenText(other.m_tokenText),
      m_pushedBack(other.m_pushedBack),
      m_unitLength(other.m_unitLength) {
    m_start = m_text.getTerminatedBuffer();
    m_current = m_start + other.getOffset();
}

LxTokenizer& LxTokenizer::operator=(const LxTokenizer& other) {
    if (this != &other) {
        int offset = other.getOffset();
        m_text = other.m_text;
        // Taken only after m_text is assigned, since the assignment may replace the buffer that
        // the old pointers refer to.
        m_start = m_text.getTerminatedBuffer();
        m_current = m_start + offset;
        m_type = other.m_type;
        m_tokenType = other.m_tokenType;
        m_number = other.m_number;
        m_tokenText = other.m_tokenText;
        m_pushedBack = other.m_pushedBack;
        m_unitLength = other.m_unitLength;
    }
    return *this;
}

LxTokenizer::~LxTokenizer() = default;

void LxTokenizer::skipWhitespace() {
    while (isSpace(*m_current)) ++m_current;
}

// Leaves m_tokenText and m_unitLength alone; callers clear or fill them.
void LxTokenizer::setToken(int type, double number) {
    m_tokenType = type;
    m_number = number;
}

// Lets a name begin with "-cv-" in the two CSS modes, although "-" cannot start an NCName. The
// comparisons run left to right and stop at the first mismatch, so a short text is not read past
// its end.
bool LxTokenizer::checkCSSName() const {
    if (m_type != TOKENIZER_CSS && m_type != TOKENIZER_CSS2) return false;
    const UChar* p = m_current;
    return p[0] == u'-' && (p[1] == u'c' || p[1] == u'C') && (p[2] == u'v' || p[2] == u'V') && p[3] == u'-';
}

// Must be called with m_current on a quote. The other kind of quote is ordinary text, and there
// are no escapes. When the closing quote is absent, text and position change only if
// restWhenUnclosed is set, and the result is false either way.
bool LxTokenizer::readQuoted(UnicodeString& text, bool restWhenUnclosed) {
    UChar quote = *m_current;
    const UChar* from = m_current + 1;
    const UChar* p = from;
    while (*p && *p != quote) ++p;
    if (*p == quote) {
        text.append(from, static_cast<int32_t>(p - from));
        m_current = p + 1;
        return true;
    }
    if (restWhenUnclosed) {
        text.append(from, static_cast<int32_t>(p - from));
        m_current = p;
    }
    return false;
}

// A one-character token uses the character's own code as its type. The order of the tests matters:
// names come before numbers, so in MIME mode a digit can begin a name.
int LxTokenizer::nextToken() {
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_tokenType;
    }
    skipWhitespace();
    m_tokenText.remove();
    // Cleared for each new token, or numberValue() could step back by the length of an earlier
    // unit.
    m_unitLength = 0;
    const UChar* p = m_current;
    if (*p == 0) {
        setToken(TOKEN_END, 0);
        return m_tokenType;
    }

    bool mime = m_type == TOKENIZER_MIME;
    if (mime ? LxChar::isMIMETokenChar(*p) : LxChar::isNCNameStartChar(*p) || checkCSSName()) {
        const UChar* end = p + 1;
        if (mime)
            while (LxChar::isMIMETokenChar(*end)) ++end;
        else
            while (*end && LxChar::isNCNameChar(*end)) ++end;
        m_tokenText.setTo(p, static_cast<int32_t>(end - p));
        m_current = end;
        setToken(TOKEN_NAME, 0);
        return m_tokenType;
    }

    if (isQuote(*p)) {
        if (readQuoted(m_tokenText, false)) {
            setToken(TOKEN_STRING, 0);
        } else {
            // An unclosed quote becomes a one-character token, and the text after it is read as
            // ordinary tokens.
            m_current = p + 1;
            setToken(*p, 0);
        }
        return m_tokenType;
    }

    if (!mime && startsNumber(p)) {
        // The position passes the whole run of digits and its fraction, even where the number is
        // too long to be read (and counts as 0).
        const UChar* end = p;
        while (isDigit(*end)) ++end;
        if (*end == u'.')
            for (++end; isDigit(*end);) ++end;
        double number = LxUtil::parseNumber(p, nullptr, nullptr);
        if (*end == u'%') {
            // m_unitLength stays 0 here, because a percent sign is accepted as it is and never
            // read again.
            m_tokenText.setTo(u'%');
            ++end;
        } else if (LxChar::isNCNameStartChar(*end)) {
            const UChar* unit = end;
            for (++end; *end && LxChar::isNCNameChar(*end);) ++end;
            m_tokenText.setTo(unit, static_cast<int32_t>(end - unit));
            // Kept so that numberValue() can give the letters back. For "1.5em" the text is "em"
            // and the length 2.
            m_unitLength = static_cast<int>(end - unit);
        }
        m_current = end;
        setToken(TOKEN_NUMBER, number);
        return m_tokenType;
    }

    if (*p == u'#' && LxChar::isHexDigit(p[1])) {
        const UChar* end = p + 1;
        unsigned int v = LxUtil::parseHexNum(p + 1, &end, 0);
        // Up to three digits are taken as one digit per channel, and 17 doubles each: "#f80" gives
        // 15, 8 and 0, then 255, 136 and 0. Longer values are stored as read.
        if (end - p > 4) {
            m_number = v;
        } else {
            unsigned int r = (v >> 8) & 15, g = (v >> 4) & 15, b = v & 15;
            m_number = (r * 17) << 16 | (g * 17) << 8 | (b * 17);
        }
        m_current = end;
        m_tokenType = TOKEN_COLOR;
        return m_tokenType;
    }

    m_current = p + 1;
    setToken(*p, 0);
    return m_tokenType;
}

// Needs the current token to be a TOKEN_NUMBER. It may move m_current back, so the position is
// settled only after this call.
LxValue LxTokenizer::numberValue() {
    if (m_tokenText.startsWith(u"%")) return LxValue(static_cast<float>(m_number), UNIT_PERCENT);
    if (!m_tokenText.isEmpty()) {
        // The root locale keeps the result independent of the user's language; under Turkish rules
        // "IN" would not become "in".
        m_tokenText.toLower(icu::Locale::getRoot());
        LxValueUnitType unit = unitFromText(
            std::u16string_view(m_tokenText.getBuffer(), static_cast<std::size_t>(m_tokenText.length())));
        if (unit != UNIT_NONE) return LxValue(static_cast<float>(m_number), unit);
        // Not a unit: it is read again as the next token.
        m_current -= m_unitLength;
        // Clearing the length and the text keeps a pushed-back number from stepping back a second
        // time.
        m_unitLength = 0;
        m_tokenText.remove();
    }
    double number = m_number;
    // The range is tested before the cast, as converting an out-of-range double to int is
    // undefined. Whole numbers become integers, so "12.0" gives 12, while 12.5 and 3000000000
    // become floats.
    if (number >= -2147483648.0 && number <= 2147483647.0 &&
        static_cast<double>(static_cast<int>(number)) == number)
        return LxValue(static_cast<int>(number));
    return LxValue(static_cast<float>(number));
}

LxValue LxTokenizer::nextTokenValue() {
    int type = nextToken();
    switch (type) {
        case TOKEN_END: return LxValue::NULL_VALUE;
        case TOKEN_NUMBER: return numberValue();
        case TOKEN_NAME: return LxValue(LxNameTable::getSharedNameEnum(m_tokenText));
        case TOKEN_STRING: return LxValue(m_tokenText, UNIT_LITERAL);
        case TOKEN_COLOR: return LxValue(LxColor(static_cast<unsigned int>(m_number)));
        default: {
            LxValue character(type);
            character.setUnitType(UNIT_CHARACTER);
            return character;
        }
    }
}

// A sign counts only when a number follows directly: "-5" is one value, while "- 5" is a character
// and then a number.
LxValue LxTokenizer::nextTokenValueSigned() {
    if (m_pushedBack) {
        LxValue value = nextTokenValue();
        if (!value.isCharacter()) return value;
        // A pushed-back "-" or "+" may still begin a signed number.
        if (m_current > m_start) --m_current;
    }
    skipWhitespace();
    const UChar* p = m_current;
    // In MIME mode digits begin names, not numbers, and a sign is part of the name.
    if (m_type != TOKENIZER_MIME && (*p == u'+' || *p == u'-') && startsNumber(p + 1)) {
        ++m_current;
        LxValue value = nextTokenValue();
        if (*p == u'-') {
            // m_number must change along with the value: readExponent() computes from it, and a
            // pushed-back number is rebuilt from it.
            m_number = -m_number;
            value = -value;
        }
        return value;
    }
    return nextTokenValue();
}

// For "2e3", the first read takes "e3" as a unit, rejects it and steps back to the "e". The second
// read gives 3, and the result is 2 × 1000. In "2e3pt" the unit comes with the exponent, which
// gives 2000pt.
LxValue LxTokenizer::readExponent(double& result) {
    LxValue value = nextTokenValueSigned();
    result = m_number;
    if (!value.isNumber() || (*m_current != u'e' && *m_current != u'E')) return value;
    double mantissa = m_number;
    const UChar* letter = m_current++;
    LxValue exponent = nextTokenValueSigned();
    if (m_tokenType == TOKEN_NUMBER) {
        result = mantissa * std::pow(10.0, m_number);
        return LxValue(static_cast<float>(result), exponent.getUnitType());
    }
    // No exponent after all: the letter is read again, and the number stays the current token.
    m_current = letter;
    m_pushedBack = false;
    m_tokenText.remove();
    setToken(TOKEN_NUMBER, mantissa);
    result = mantissa;
    return value;
}

LxValue LxTokenizer::nextTokenValueExp() {
    double number;
    return readExponent(number);
}

// Gives the number in double precision and drops its unit, so "5pt" gives 5.
double LxTokenizer::nextTokenDoubleExp() {
    double number;
    readExponent(number);
    return number;
}

// Reads a call or a bracketed group as one value, keeping its inner spacing as written. A name
// counts as a call only when "(" follows it without a space.
LxValue LxTokenizer::nextTokenValueFunc() {
    skipWhitespace();
    const UChar* itemStart = m_current;
    LxValue value = nextTokenValueExp();
    const UChar* group;  // the "(" of a group, or the first unit after the "(" of a call
    bool call = false;
    if (value.isCharacter() && value.getIntegerValue() == u'(') {
        group = m_current > m_start ? m_current - 1 : m_current;
    } else if (value.isName() && *m_current == u'(') {
        call = true;
        group = ++m_current;
    } else {
        return value;
    }

    // Everything up to the matching ")" (or the end) is consumed token by token, as reading each
    // inner item whole would, but with a depth count in place of recursion.
    for (int depth = 1; depth > 0;) {
        LxValue inner = nextTokenValueExp();
        // An unclosed group ends with the text and takes all that is left.
        if (inner.isNull()) break;
        // Brackets inside quotes arrive as part of a string token, so they do not change the
        // depth.
        if (inner.isCharacter()) {
            int c = inner.getIntegerValue();
            if (c == u')')
                --depth;
            else if (c == u'(')
                ++depth;
        } else if (inner.isName() && *m_current == u'(') {
            // The "(" of an inner call is stepped over here, so it must be counted here too.
            ++m_current;
            ++depth;
        }
    }

    if (!call) return LxValue(span(group, m_current), UNIT_NONE);
    LxName name = value.getNameValue();
    if (name == NAME_url) return LxValue(LxUtil::unquoteUri(span(itemStart, m_current)), UNIT_URI);
    if (name == NAME_rgb) return LxParser::parseColor(span(itemStart, m_current), false);
    UnicodeString text = value.getStringValue();
    return LxValue(text.append(u'(').append(span(group, m_current)), UNIT_NONE);
}

// Gives the text up to the separator, with runs of spaces made one and quotes removed. With a
// comma, the text Times  New Roman, serif gives "Times New Roman", then "serif".
UnicodeString LxTokenizer::nextSeparatedValue(UChar separator) {
    if (m_pushedBack) {
        m_pushedBack = false;
        return m_tokenText;
    }
    skipWhitespace();
    m_tokenText.remove();
    m_unitLength = 0;
    // Remains TOKEN_END only if no text is left; an empty item before a separator ends as
    // TOKEN_STRING, which tells the two apart.
    setToken(TOKEN_END, 0);
    if (*m_current == 0) return m_tokenText;
    for (;;) {
        if (isQuote(*m_current)) {
            // A separator inside quotes belongs to the item, and an unclosed quote takes the rest
            // of the text.
            readQuoted(m_tokenText, true);
        } else {
            const UChar* from = m_current;
            while (*m_current && *m_current != separator && !isSpace(*m_current)) ++m_current;
            m_tokenText.append(from, static_cast<int32_t>(m_current - from));
        }
        skipWhitespace();
        // With whitespace as separator, one piece is a whole item, and skipWhitespace() has
        // already passed the gap.
        if (*m_current == 0 || isSpace(separator)) break;
        if (*m_current == separator) {
            ++m_current;
            skipWhitespace();
            break;
        }
        m_tokenText.append(u' ');
    }
    m_tokenType = TOKEN_STRING;
    return m_tokenText;
}

bool LxTokenizer::skipSeparator(UChar separator) {
    if (m_pushedBack) return false;
    skipWhitespace();
    // A zero separator would match the terminating zero and move the position past the end.
    if (separator == 0 || *m_current != separator) return false;
    ++m_current;
    skipWhitespace();
    return true;
}

// Looks ahead with a pointer of its own, so the position stays put. A pushed-back token comes
// before the text at m_current, hence the early false.
bool LxTokenizer::scanSeparator(UChar separator) const {
    if (m_pushedBack) return false;
    const UChar* p = m_current;
    while (isSpace(*p)) ++p;
    return separator != 0 && *p == separator;
}

}  // namespace VexoCommon
