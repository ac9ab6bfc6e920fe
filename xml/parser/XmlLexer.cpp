// The lexer of the pull parser: names in place or through a scratch buffer, white space, quoted
// literals in their modes, references, and the entities that they read in front of the input.
#include "xml/parser/XmlLexer.h"

#include <PavoCommon/foundation/LxString.h>

#include "xml/parser/XmlCharClass.h"
#include "xml/parser/XmlScan.h"

#include <string>

namespace VexoCommon {

namespace {

UnicodeString decimal(long long value) {
    return UnicodeString::fromUTF8(std::to_string(value));
}

// A character that reading takes as it is, without a report or a line end, and that is no white
// space: it may wait in the input instead of the push-back.
bool isPlainAhead(UChar u) {
    return (u > 0x20 && u < 0x7F) || isPlainNonAscii(u);
}

// The value of a digit of a character reference, or -1 for a character that ends the digits.
int charRefDigit(UChar32 c, bool hex) {
    if (c >= '0' && c <= '9') return int(c - '0');
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

}  // namespace

LxName XmlLexer::readName() {
    // The common case: an ASCII name wholly in the units at hand, interned where it lies.
    if (XmlInput* in = m_in.inPlace()) {
        const UChar* units = in->units();
        const int start = in->pos;
        int p = start;
        // Outside ASCII the unit table has no name bits: such a name goes the careful way.
        if (p < in->end && (XML_UNIT_CLASS.bits[units[p]] & CC_NAME_START)) {
            ++p;
            while (p < in->end && (XML_UNIT_CLASS.bits[units[p]] & CC_NAME)) ++p;
            if (p < in->end && units[p] < 0x80) {
                m_in.advanceTo(in, p);
                return intern(units + start, p - start);
            }
        }
    }
    m_scratch.remove();
    UChar32 c = read();
    if (c == END || !isNameStartChar(c)) {
        if (c != END) unread(c);
        return LxName();
    }
    m_scratch.append(c);
    for (;;) {
        // Runs of ASCII name characters are taken from the input's units directly.
        if (XmlInput* in = m_in.inPlace()) {
            const UChar* units = in->units();
            int p = in->pos;
            while (p < in->end && (XML_UNIT_CLASS.bits[units[p]] & CC_NAME)) ++p;
            if (p > in->pos) {
                m_scratch.append(units + in->pos, p - in->pos);
                m_in.advanceTo(in, p);
            }
        }
        c = read();
        if (c == END || !isNameChar(c)) {
            if (c != END) unread(c);
            break;
        }
        m_scratch.append(c);
    }
    return intern(m_scratch);
}

bool XmlLexer::readQName(LxName& prefix, LxName& local) {
    prefix = local = LxName();
    const LxName first = readName();
    if (first.isEmpty()) return false;
    const UChar32 c = read();
    if (c == ':') {
        prefix = first;
        local = readName();
        return !local.isEmpty();
    }
    if (c != END) unread(c);
    local = first;
    return true;
}

bool XmlLexer::takeQName(LxName prefix, LxName local) {
    XmlInput* in = m_in.inPlace();
    if (!in || local.isEmpty()) return false;
    const std::u16string_view localText = m_names.textOf(local);
    const std::u16string_view prefixText = prefix.isEmpty() ? std::u16string_view() : m_names.textOf(prefix);
    if (localText.empty() || (!prefix.isEmpty() && prefixText.empty())) return false;
    const auto* units = reinterpret_cast<const char16_t*>(in->units());
    const size_t length = prefixText.empty() ? localText.size() : prefixText.size() + 1 + localText.size();
    // The unit after the name must be at hand too: it tells that the name ends there.
    if (size_t(in->end - in->pos) <= length) return false;
    const char16_t* at = units + in->pos;
    if (!prefixText.empty()) {
        if (!XmlNameCache::sameText(prefixText, {at, prefixText.size()}) || at[prefixText.size()] != u':')
            return false;
        at += prefixText.size() + 1;
    }
    if (!XmlNameCache::sameText(localText, {at, localText.size()})) return false;
    const char16_t after = at[localText.size()];
    if (after >= 0x80 || (XML_CHAR_CLASS[after] & CC_NAME) || after == u':') return false;
    m_in.advanceTo(in, in->pos + int(length));
    return true;
}

bool XmlLexer::skipWhitespace() {
    bool skipped = false;
    for (;;) {
        // Blanks and tabs in the units at hand are passed over in place.
        if (XmlInput* in = m_in.inPlace()) {
            const UChar* units = in->units();
            int p = in->pos;
            while (p < in->end && (units[p] == 0x20 || units[p] == TAB)) ++p;
            if (p > in->pos) {
                m_in.advanceTo(in, p);
                skipped = true;
            }
            // After white space, a plain character ahead stays where it is rather than going to
            // the push-back, so that the name or literal after it is scanned in place too. (The
            // character is read next either way; only an absent blank is reported at once, and
            // that report keeps its position.)
            if (skipped && p < in->end && isPlainAhead(units[p])) return true;
        }
        const UChar32 c = read();
        if (!isXmlWhitespace(c)) {
            if (c != END) unread(c);
            return skipped;
        }
        skipped = true;
    }
}

void XmlLexer::readLiteralInto(UnicodeString& value, XmlLiteralMode mode, UnicodeString* raw) {
    const UChar32 q = openLiteral(mode, raw);
    const UChar32 terminator = q == '"' || q == '\'' ? q : ' ';
    const int valueStart = value.length();
    // Only a terminator of the literal's own input ends it: a quote in an entity's text does not.
    const size_t ownLevel = m_in.depth();
    bool endFirst = false;
    // An entity's value and public identifier expand character references but keep entity
    // references, and keep white space as written.
    const bool entityText = mode == LITERAL_ENTITY_VALUE || mode == LITERAL_ENTITY;
    for (;;) {
        if (mode == LITERAL_ATTRIBUTE && terminator != ' ') m_in.scanRun(value, CC_ATTRIBUTE);
        const UChar32 c = read();
        if (c == END) {
            endFirst = endUnterminatedLiteral(mode, q);
            break;
        }
        const bool own = m_in.depth() <= ownLevel;
        if (c == terminator && own) {
            // The blank that ends an unquoted literal separates what follows.
            if (terminator == ' ')
                unread(c);
            else if (raw)
                raw->append(c);
            break;
        }
        if ((c == '&' || c == '%') && readLiteralReference(c, value, mode, raw && own ? raw : nullptr))
            continue;
        if (raw && own) raw->append(c);
        if (c == '<' && mode == LITERAL_ATTRIBUTE) reportError(XML_LESS_THAN_IN_ATTRIBUTE);
        if ((c == 0x09 || c == 0x0A || c == 0x0D) && !entityText)
            value.append(u' ');
        else
            value.append(c);
    }
    if (mode == LITERAL_RECOVERY && terminator != ' ') {
        value.insert(valueStart, q);
        if (!endFirst) value.append(q);
    }
}

UChar32 XmlLexer::openLiteral(XmlLiteralMode mode, UnicodeString* raw) {
    const UChar32 q = read();
    if (q == '"' || q == '\'') {
        if (raw) raw->append(q);
        return q;
    }
    if (q != END) unread(q);
    if (mode != LITERAL_RECOVERY) reportError(XML_MISSING_QUOTE);
    return q;
}

bool XmlLexer::endUnterminatedLiteral(XmlLiteralMode mode, UChar32 q) {
    if (mode == LITERAL_RECOVERY) return true;
    if (!m_in.halted()) reportError(XML_UNTERMINATED_LITERAL, xmlCharText(q));
    return false;
}

bool XmlLexer::readLiteralReference(UChar32 c, UnicodeString& value, XmlLiteralMode mode,
                                    UnicodeString* raw) {
    const bool entityValue = mode == LITERAL_ENTITY_VALUE;
    if (c == '&') {
        if (entityValue || mode == LITERAL_ENTITY) {
            copyEntityValueReference(value, raw);
            return true;
        }
        if (mode != LITERAL_ATTRIBUTE) return false;
        expandInAttribute(value);
        return true;
    }
    if (!entityValue || !(m_externalSubset || m_in.inExternalEntity())) return false;
    // Outside the internal subset (in the external subset, or in an external parameter entity
    // that the internal subset reads) a parameter reference in an entity value stands for the
    // parameter entity's text, as the character-entity files of published DTDs rely on.
    const UChar32 next = read();
    if (next != END) unread(next);
    if (!isNameStartChar(next)) return false;
    readParameterReference(true);
    return true;
}

void XmlLexer::copyEntityValueReference(UnicodeString& value, UnicodeString* raw) {
    // Character references are expanded now; entity references when the entity is used.
    const UChar32 next = read();
    if (next != END) unread(next);
    if (next == '#') {
        const int before = value.length();
        parseReference(value, nullptr, nullptr);
        if (raw && value.length() > before)
            raw->append(u"&#").append(decimal(value.char32At(before))).append(u';');
        return;
    }
    const LxName name = parseReference(value, nullptr, nullptr);
    UnicodeString reference(u"&");
    reference.append(name.toString()).append(u';');
    value.append(reference);
    if (raw) raw->append(reference);
}

void XmlLexer::expandInAttribute(UnicodeString& value) {
    UnicodeString text;
    const LxName name = parseReference(value, &text, nullptr);
    if (name.isEmpty()) return;
    if (m_entities.isExternal(name, false)) {
        // An attribute value cannot hold an external entity: it expands to nothing.
        reportError(XML_UNDEFINED_ENTITY, name.toString());
        return;
    }
    if (text.isBogus()) {
        reportError(XML_WARNING_UNDEFINED_ENTITY, name.toString());
        return;
    }
    pushText(text, name, false);
}

LxName XmlLexer::parseReference(UnicodeString& out, UnicodeString* text, bool* isCharRef) {
    const UChar32 c = read();
    if (c == '#') {
        if (isCharRef) *isCharRef = true;
        parseCharacterReference(out);
        return LxName();
    }
    if (c != END) unread(c);
    return parseEntityReference(text);
}

void XmlLexer::parseCharacterReference(UnicodeString& out) {
    UnicodeString raw;
    UChar32 c = read();
    const bool hex = c == 'x';
    if (hex) {
        raw.append(u'x');
        c = read();
    }
    long value = 0;
    int digits = 0;
    bool overflow = false;
    for (;; c = read()) {
        const int digit = charRefDigit(c, hex);
        if (digit < 0) break;
        raw.append(c);
        ++digits;
        // Once past the last code point the value stays out of range: no overflow.
        if (!overflow) {
            value = value * (hex ? 16 : 10) + digit;
            if (value > 0x10FFFF) overflow = true;
        }
    }
    if (digits == 0 || c != ';') {
        UnicodeString shown(raw);
        shown.append(xmlCharText(c));
        // The character that ended the digits is not swallowed: it may be markup.
        if (c != END && c != ';') unread(c);
        reportError(isXmlWhitespace(c) ? XML_WHITESPACE_IN_CHAR_REF : XML_INVALID_CHAR_REF, shown);
        if (digits == 0) return;
    }
    const UChar32 ch = overflow ? -1 : UChar32(value);
    if (!m_features[LxXmlParser::NO_CHARACTER_CHECK] && !isXmlChar(ch)) {
        UnicodeString shown(u"&#");
        reportError(XML_INVALID_CHARACTER, shown.append(raw).append(u';'));
    }
    if (!overflow) out.append(ch);
}

LxName XmlLexer::parseEntityReference(UnicodeString* text) {
    const LxName name = readName();
    if (name.isEmpty()) reportError(XML_EMPTY_ENTITY_NAME);
    const UChar32 c = read();
    if (c != ';') {
        UnicodeString shown(u"&");
        reportError(XML_INVALID_ENTITY_REFERENCE, shown.append(name.toString()).append(xmlCharText(c)));
    }
    if (text) *text = lookupEntity(name, false);
    return name;
}

UnicodeString XmlLexer::lookupEntity(LxName name, bool parameter) const {
    if (const UnicodeString* text = m_entities.find(name, parameter)) return *text;
    if (m_features[LxXmlParser::IGNORE_UNDEFINED_ENTITY]) return UnicodeString();
    return LxBogusString::BOGUS_VALUE;
}

void XmlLexer::readParameterReference(bool external) {
    const LxName name = readName();
    if (name.isEmpty() && !external) reportError(XML_EMPTY_ENTITY_NAME);
    const UChar32 c = read();
    if (c != ';') {
        if (external) return;  // dropped without a report
        UnicodeString shown(u"%");
        shown.append(name.toString());
        if (c != END) shown.append(c);
        reportError(XML_INVALID_ENTITY_REFERENCE, shown);
    }
    if (name.isEmpty()) return;
    const UnicodeString text = lookupEntity(name, true);
    if (text.isBogus()) {
        if (!external) reportError(XML_WARNING_UNDEFINED_PARAMETER_ENTITY, name.toString());
        return;
    }
    if (m_entities.isExternal(name, true)) {
        if (!m_features[LxXmlParser::IGNORE_UNDEFINED_ENTITY]) {
            pushStream(text, name, true);
            return;
        }
        try {
            pushStream(text, name, true);
        } catch (const LxError&) {
            // An entity that cannot be opened is skipped.
        }
        return;
    }
    pushText(text, name, true);
}

bool XmlLexer::pushStream(const UnicodeString& systemId, LxName entity, bool parameter) {
    if (!m_in.pushStream(systemId, entity, parameter)) return false;
    readTextDeclaration();
    m_in.settle();
    return true;
}

void XmlLexer::readTextDeclaration() {
    UnicodeString look;
    UChar32 c = END;
    // The look ahead stays inside the entity: an entity shorter than a declaration's start must
    // not hand its characters to the input it interrupts, where they would be read as that
    // input's own and escape the check for recursion.
    while (look.length() < 6) {
        c = m_in.readOwn();
        if (c == END || isXmlWhitespace(c)) break;
        look.append(c);
    }
    if (look != u"<?xml" || !isXmlWhitespace(c)) {
        // Not a text declaration: the entity's content is read unchanged, from its first character.
        if (isXmlWhitespace(c)) m_in.unread(c);
        m_in.unreadString(look);
        return;
    }
    skipWhitespace();
    LxName name = readName();
    if (name == NAME_version) {
        skipWhitespace();
        if (m_in.read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"<?xml version");
        skipWhitespace();
        readLiteral(LITERAL_PLAIN);
        skipWhitespace();
        name = readName();
    }
    if (!name.isEmpty() && name.toString() == u"encoding") {
        skipWhitespace();
        if (m_in.read() != '=') reportError(XML_MISSING_DECLARATION_EQUALS, u"encoding");
        skipWhitespace();
        m_in.applyDeclaredEncoding(readLiteral(LITERAL_PLAIN), true);
    }
    skipWhitespace();
    c = m_in.read();
    if (c != '?' || (c = m_in.read()) != '>') {
        UnicodeString character;
        if (c != END) character.append(c);
        reportError(XML_UNEXPECTED_CHARACTER, character);
    }
}

}  // namespace VexoCommon
