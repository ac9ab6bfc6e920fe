// The parser's character source: reading with line-end normalisation, counting and character
// checks, push-back, encoding detection, and the stack of nested inputs.
#include "xml/parser/XmlInputStack.h"

#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxKCVStream.h>

#include "foundation/ErrorRaise.h"
#include "xml/parser/XmlScan.h"

#include <unicode/locid.h>
#include <unicode/utf16.h>

#include <cstdio>
#include <initializer_list>
#include <iterator>

namespace VexoCommon {

namespace {

bool isUnicodeFamily(XmlEncodingKind kind) {
    return kind >= ENCODING_UTF16 && kind <= ENCODING_UTF32BE;
}

struct EncodingAlias {
    LxNameEnum name;
    XmlEncodingKind kind;
};

// The encodings that the parser decodes itself, by their built-in names.
constexpr EncodingAlias DECODED_ENCODINGS[] = {
    {NAME_ANSI_X3_4, ENCODING_ASCII},
    {NAME_ANSI_X3_4_1968, ENCODING_ASCII},
    {NAME_ANSI_X3_4_1986, ENCODING_ASCII},
    {NAME_ASCII, ENCODING_ASCII},
    {NAME_ISO646_US, ENCODING_ASCII},
    {NAME_ISO_646_IRV, ENCODING_ASCII},
    {NAME_ISO_646_IRV_1991, ENCODING_ASCII},
    {NAME_US_ASCII, ENCODING_ASCII},
    {NAME_ISO_8859_1, ENCODING_LATIN1},
    {NAME_ISO__8859_1, ENCODING_LATIN1},
    {NAME_ISO_8859_1_1987, ENCODING_LATIN1},
    {NAME_LATIN1, ENCODING_LATIN1},
    {NAME_UTF_8, ENCODING_UTF8},
    {NAME_UTF_16LE, ENCODING_UTF16LE},
    {NAME_UTF_16BE, ENCODING_UTF16BE},
    {NAME_UTF_32LE, ENCODING_UTF32LE},
    {NAME_UTF_32BE, ENCODING_UTF32BE},
    {NAME_UTF_16, ENCODING_UTF16},
    {NAME_UCS_2, ENCODING_UTF16},
    {NAME_ISO_10646_UCS_2, ENCODING_UTF16},
    {NAME_UNICODE, ENCODING_UTF16},
    {NAME_UTF_32, ENCODING_UTF32},
    {NAME_UCS_4, ENCODING_UTF32},
    {NAME_ISO_10646_UCS_4, ENCODING_UTF32},
};

// The kind that an encoding name gives, or -1 for a name that needs the conversion stream.
int kindOfName(const UnicodeString& name) {
    UnicodeString key(name);
    key.trim().toUpper(icu::Locale::getRoot());
    const LxNameEnum id = LxNameTable::getBuiltinNameEnum(key);
    for (const EncodingAlias& alias : DECODED_ENCODINGS)
        if (alias.name == id) return alias.kind;
    return -1;
}

// Puts the bytes taken back in front of the input, the last first; the end marks among them are
// skipped.
void putBack(XmlInput& in, std::initializer_list<int> taken) {
    for (auto it = std::rbegin(taken); it != std::rend(taken); ++it)
        if (*it >= 0) in.putBackByte(*it);
}

UnicodeString codePointText(UChar32 c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", unsigned(c));
    return UnicodeString(buffer, -1, US_INV);
}

}  // namespace

// Reading

UChar32 XmlInputStack::readSlow() {
    for (;;) {
        if (m_halted) return END;
        XmlInput* in = m_input.get();
        if (!in) return END;
        if (in->pos >= in->end && !refill(in)) {
            UChar32 c = END;
            if (leaveEndedInput(in, c)) return c;
            continue;
        }
        const UChar* units = in->units();
        UChar32 c = units[in->pos++];
        if (U16_IS_LEAD(c) && in->pos < in->end && U16_IS_TRAIL(units[in->pos]))
            c = U16_GET_SUPPLEMENTARY(c, units[in->pos++]);
        if (in->isText()) return c;  // replacement text was read and checked where it was declared
        return countCharacter(in, c);
    }
}

bool XmlInputStack::leaveEndedInput(XmlInput* in, UChar32& c) {
    if (in->bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
    if (m_saved.empty()) {
        c = END;
        return true;
    }
    popInput();
    if (m_pushback.empty()) return false;
    c = m_pushback.back();
    m_pushback.pop_back();
    return true;
}

UChar32 XmlInputStack::countCharacter(XmlInput* in, UChar32 c) {
    if (c == CARRIAGE_RETURN) {
        // CR LF and CR NEL are one line end; the character after a lone CR stays unread.
        if (in->pos >= in->end) {
            refill(in);
            if (in->bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
        }
        if (in->pos < in->end) {
            const UChar next = in->units()[in->pos];
            if (next == LINE_FEED || next == NEXT_LINE) ++in->pos;
        }
        ++m_line;
        m_column = 0;
        return LINE_FEED;
    }
    if (c == LINE_FEED || (m_xml11 && (c == NEXT_LINE || c == LINE_SEPARATOR))) {
        ++m_line;
        m_column = 0;
        return LINE_FEED;
    }
    if (!feature(LxXmlParser::NO_CHARACTER_CHECK) && !isXmlChar(c))
        m_errors.reportError(XML_INVALID_CHARACTER, codePointText(c));
    ++m_column;
    return c;
}

bool XmlInputStack::atInputEnd() {
    if (m_halted || !m_input) return true;
    if (!m_pushback.empty()) return false;
    XmlInput* in = m_input.get();
    if (in->pos < in->end || refill(in)) return false;
    if (in->bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
    return true;
}

bool XmlInputStack::takePlainAttributeValue(UnicodeString& value) {
    XmlInput* in = inPlace();
    if (!in || m_halted) return false;
    const UChar* units = in->units();
    int p = in->pos;
    const int end = in->end;
    if (p >= end || (units[p] != '"' && units[p] != '\'')) return false;
    const UChar quote = units[p];
    const int start = ++p;
    p = plainRunEnd(units, p, end, CC_ATTRIBUTE);
    if (p == end || units[p] != quote) return false;
    value = exactString(units + start, p - start);
    advanceTo(in, p + 1);
    return true;
}

bool XmlInputStack::textAhead() const {
    const XmlInput* in = m_input.get();
    if (!m_pushback.empty() || !in || in->isText() || m_halted || in->pos >= in->end) return false;
    return (XML_UNIT_CLASS.bits[in->units()[in->pos]] & (CC_TEXT | CC_LINE_FEED)) != 0;
}

void XmlInputStack::unreadString(const UnicodeString& text) {
    for (int i = text.length(); i > 0;) {
        UChar32 c;
        U16_PREV(text.getBuffer(), 0, i, c);
        m_pushback.push_back(c);
    }
}

int XmlInputStack::takeRun(XmlInput* in, unsigned char mask) {
    const int start = in->pos;
    // Line feeds go into the run where the class allows them; only CR needs the reader.
    XmlRunLines lines;
    const int p =
        plainRunEnd(in->units(), start, in->end, mask, (mask & CC_ATTRIBUTE) == 0 ? &lines : nullptr);
    if (!in->isText()) {
        if (lines.count) {
            m_line += lines.count;
            m_column = p - lines.last - 1;
        } else {
            m_column += p - start;
        }
    }
    in->pos = p;
    return start;
}

void XmlInputStack::scanRun(UnicodeString& out, unsigned char mask) {
    if (!m_pushback.empty() || !m_input) return;
    for (;;) {
        XmlInput* in = m_input.get();
        const int start = takeRun(in, mask);
        if (in->pos > start) out.append(in->units() + start, in->pos - start);
        // A run that reaches the end of the units goes on after the next refill.
        if (in->pos < in->end || in->isText() || m_halted || !refill(in)) {
            if (in->bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
            return;
        }
    }
}

bool XmlInputStack::takeText(UnicodeString& whole, UnicodeString& out) {
    XmlInput* in = inPlace();
    if (!in) return false;
    const int start = takeRun(in, CC_TEXT);
    const UChar* units = in->units();
    const int p = in->pos;
    if (p < in->end && (units[p] == '<' || units[p] == '&')) {
        // The parser's look at the token after the text takes "<" and the character after it in
        // place, or appends the text before it reads on after "&": the units stay as they are
        // while the text is the event's.
        const bool stays =
            units[p] == '&' || (p + 1 < in->end && units[p + 1] >= 0x20 && units[p + 1] < 0x7F);
        if (stays)
            whole.setTo(false, units + start, p - start);
        else
            whole = exactString(units + start, p - start);
        // The "<" or "&" is read and put back, as the parser's own read of the text's end does:
        // the position after a text counts it.
        unread(read());
        return true;
    }
    if (in->pos > start) out.append(units + start, in->pos - start);
    scanRun(out, CC_TEXT);
    return false;
}

// Opening and closing inputs

XmlInputStack::~XmlInputStack() {
    try {
        close();
    } catch (...) {
    }
}

void XmlInputStack::reset() {
    m_pushback.clear();
    m_line = m_column = -1;
    m_halted = m_xml11 = m_bomSeen = false;
    m_systemId.remove();
    m_baseUri.remove();
    m_encodingName.remove();
    m_expandedUnits = 0;
}

void XmlInputStack::open(std::istream* stream, std::unique_ptr<std::istream> owned,
                         const UnicodeString& systemId, const UnicodeString& baseUri) {
    m_ownedMainStream = std::move(owned);
    m_mainStream = stream;
    m_systemId = systemId;
    m_baseUri = baseUri;
    startInput(stream, {});
}

void XmlInputStack::close() {
    while (!m_saved.empty()) popInput();
    m_input.reset();
    // A stream that the parser opened goes; the caller's stays known, so that rewinding can read
    // it again.
    if (m_ownedMainStream) {
        m_ownedMainStream.reset();
        m_mainStream = nullptr;
    }
}

XmlInputStack::MainInput XmlInputStack::rewindMain() {
    // Back to the document's own state, whatever entity is being read.
    while (!m_saved.empty()) popInput();
    MainInput main;
    main.stream = m_mainStream;
    main.owned = std::move(m_ownedMainStream);
    main.encodingName = m_encodingName;
    main.baseUri = m_baseUri;
    main.systemId = m_systemId;
    main.kind = m_input ? m_input->encoding() : ENCODING_NONE;
    m_mainStream = nullptr;
    try {
        close();
    } catch (const LxError&) {
    }
    // The end of a document that the parser opened from a URI has closed it: it is opened again.
    if (!main.stream && !main.systemId.isEmpty()) {
        main.stream = LxUri(main.systemId, LxUri::URISTR_CSS).getStream();
        if (!main.stream) throwIOError(IO_CANNOT_OPEN_FILE, SOURCE_PARSER_SET_INPUT, main.systemId);
        main.owned.reset(main.stream);
    }
    if (!main.stream) return main;
    std::istream& stream = *main.stream;
    stream.clear(stream.rdbuf() ? std::ios::goodbit : std::ios::badbit);
    if (stream.good()) stream.rdbuf()->pubseekpos(0, std::ios::in);
    return main;
}

void XmlInputStack::restart(MainInput main) {
    open(main.stream, std::move(main.owned), main.systemId, main.baseUri);
    m_input->setEncoding(main.kind);
    checkStream();
    setInputEncoding(main.encodingName);
}

void XmlInputStack::startInput(std::istream* stream, std::vector<std::unique_ptr<std::istream>> owned) {
    m_input = std::make_unique<XmlInput>(stream, std::move(owned));
}

void XmlInputStack::checkStream() {
    if (!m_input) throwLibError(LIB_WRONG_STATE, SOURCE_PARSER_CHECK_STREAM);
    const int b = m_input->takeByte();
    if (b < 0) {
        if (m_input->bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
        throwIOError(IO_UNEXPECTED_END, SOURCE_PARSER_CHECK_STREAM);
    }
    m_input->putBackByte(b);
}

// Encodings

void XmlInputStack::setDetectedEncoding(XmlEncodingKind kind, bool bom) {
    static const char16_t* const NAMES[][2] = {
        {nullptr, nullptr},       {u"UTF-8", u"UTF-8"}, {nullptr, nullptr},       {u"UTF-16LE", u"UTF-16"},
        {u"UTF-16BE", u"UTF-16"}, {nullptr, nullptr},   {u"UTF-32LE", u"UTF-32"}, {u"UTF-32BE", u"UTF-32"},
    };
    if (kind < 0 || kind > ENCODING_UTF32BE || !NAMES[kind][0] || !m_input) return;
    m_input->setEncoding(kind);
    m_bomSeen = bom;
    m_encodingName = UnicodeString(NAMES[kind][bom ? 1 : 0]);
}

void XmlInputStack::detectEncoding() {
    XmlInput& in = *m_input;
    const int b0 = in.takeByte();
    if (b0 < 0) {
        if (in.bad()) throwIOError(IO_INPUT_ERROR, SOURCE_PARSER_CHECK_STREAM);
        return;
    }
    if (b0 == 0xEF || b0 == 0xFE || b0 == 0xFF) {
        detectFromByteOrderMark(b0);
        return;
    }
    if (b0 == 0x00) {
        detectFromLeadingZero();
        return;
    }
    const XmlEncodingKind kind = in.encoding();
    if (b0 == '<' && (kind == ENCODING_NONE || kind == ENCODING_UTF16 || kind == ENCODING_UTF32)) {
        detectFromLessThan();
        return;
    }
    in.putBackByte(b0);
}

void XmlInputStack::detectFromByteOrderMark(int b0) {
    XmlInput& in = *m_input;
    const int b1 = in.takeByte();
    if (b0 == 0xFF && b1 == 0xFE) {
        const int b2 = in.takeByte();
        const int b3 = b2 < 0 ? -1 : in.takeByte();
        if (b2 == 0 && b3 == 0) {
            setDetectedEncoding(ENCODING_UTF32LE, true);
            return;
        }
        // Not UTF-32: the two bytes are the first character.
        putBack(in, {b2, b3});
        setDetectedEncoding(ENCODING_UTF16LE, true);
        return;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        setDetectedEncoding(ENCODING_UTF16BE, true);
        return;
    }
    if (b0 != 0xEF) {
        m_errors.reportError(XML_INVALID_INPUT);
        return;
    }
    const int b2 = b1 == 0xBB ? in.takeByte() : -1;
    if (b2 == 0xBF) {
        setDetectedEncoding(ENCODING_UTF8, true);
        return;
    }
    // A broken mark is reported and dropped. Otherwise there is no mark: the bytes begin the
    // text, whose first character lies in U+F000 to U+FFFF.
    if (b1 == 0xBB && (b2 < 0x80 || b2 > 0xBF)) {
        m_errors.reportError(XML_INVALID_INPUT);
        return;
    }
    putBack(in, {b0, b1, b2});
}

void XmlInputStack::detectFromLeadingZero() {
    XmlInput& in = *m_input;
    const int b1 = in.takeByte();
    if (b1 != 0) {
        putBack(in, {0, b1});
        setDetectedEncoding(ENCODING_UTF16BE, false);
        return;
    }
    const int b2 = in.takeByte();
    const int b3 = b2 < 0 ? -1 : in.takeByte();
    if (b2 == 0xFE && b3 == 0xFF) {
        setDetectedEncoding(ENCODING_UTF32BE, true);
        return;
    }
    putBack(in, {0, 0, b2, b3});
    setDetectedEncoding(ENCODING_UTF32BE, false);
}

void XmlInputStack::detectFromLessThan() {
    // "<" then zero bytes: the little-endian forms, whose first character is "<".
    XmlInput& in = *m_input;
    const int b1 = in.takeByte();
    const int b2 = b1 == 0 ? in.takeByte() : -1;
    const int b3 = b2 == 0 ? in.takeByte() : -1;
    const XmlEncodingKind detected = b1 != 0              ? ENCODING_UTF8
                                     : b2 == 0 && b3 == 0 ? ENCODING_UTF32LE
                                                          : ENCODING_UTF16LE;
    putBack(in, {'<', b1, b2, b3});
    setDetectedEncoding(detected, false);
}

void XmlInputStack::setInputEncoding(const UnicodeString& name) {
    m_encodingName = name;
    if (name.isEmpty() || !m_input || m_input->isConverted()) return;
    const int kind = kindOfName(name);
    if (kind >= 0) {
        const XmlEncodingKind current = m_input->encoding();
        if (kind == ENCODING_UTF16 && (current == ENCODING_UTF16LE || current == ENCODING_UTF16BE)) return;
        if (kind == ENCODING_UTF32 && (current == ENCODING_UTF32LE || current == ENCODING_UTF32BE)) return;
        m_input->setEncoding(XmlEncodingKind(kind));
        return;
    }
    if (feature(LxXmlParser::STRICT_ENCODING)) m_errors.reportError(XML_UNSUPPORTED_ENCODING, name);
    LxCStr bytes(name);
    const std::string& narrow = bytes.getBytes(nullptr);
    bool open = false;
    m_input->convertThrough([&](std::istream* source) {
        auto* converter = new LxKCVStream(source, narrow.c_str());
        open = converter->is_open();
        return converter;
    });
    if (open) {
        m_input->setEncoding(ENCODING_UTF16LE);
        return;
    }
    if (feature(LxXmlParser::IGNORE_UNSUPPORTED_ENCODING)) {
        m_input->dropConversion();
        return;
    }
    m_errors.reportError(XML_UNSUPPORTED_ENCODING, name);
}

void XmlInputStack::applyDeclaredEncoding(const UnicodeString& name, bool textDeclaration) {
    if (!m_input) return;
    if (m_input->isConverted()) {
        m_encodingName = name;
        return;
    }
    const XmlEncodingKind old = m_input->encoding();
    const int declared = kindOfName(name);
    // A byte order that is known already wins over any declaration: the declaration itself was
    // decoded by it. A byte-order mark that the declaration contradicts is reported.
    if (isUnicodeFamily(old)) {
        if (!textDeclaration && m_bomSeen) {
            const bool sameFamily =
                declared == old ||
                (declared == ENCODING_UTF16 && (old == ENCODING_UTF16LE || old == ENCODING_UTF16BE)) ||
                (declared == ENCODING_UTF32 && (old == ENCODING_UTF32LE || old == ENCODING_UTF32BE));
            if (!sameFamily) m_errors.reportError(XML_ENCODING_CONFLICT, name);
        }
        return;
    }
    // Read as 8-bit text, the declaration cannot name a UTF-16 or UTF-32 form truthfully.
    if (declared >= 0 && isUnicodeFamily(XmlEncodingKind(declared))) return;
    setInputEncoding(name);
}

// Nested inputs

long long XmlInputStack::documentBytes() const {
    const XmlInput* document = m_saved.empty() ? m_input.get() : m_saved.front().input.get();
    return document ? document->bytesRead() : 0;
}

bool XmlInputStack::refill(XmlInput* in) {
    if (!in->refill()) return false;
    // The document's own text is input; an external entity's is expansion, however often the
    // entity is read, so that neither many uses of one file nor an entity that decodes to far
    // more than its bytes can outgrow the document.
    if (!m_saved.empty() && !in->isText()) return checkExpansion(LxName(), false, in->end);
    return true;
}

bool XmlInputStack::checkExpansion(LxName entity, bool parameter, long long units) {
    if (!entity.isEmpty()) {
        auto expanding = [&](const XmlInput* in) {
            return in && in->entityName() == entity && in->isParameterEntity() == parameter;
        };
        bool recursive = expanding(m_input.get());
        for (const SavedInput& saved : m_saved) recursive = recursive || expanding(saved.input.get());
        if (recursive) {
            UnicodeString reference(parameter ? u"%" : u"&");
            reference.append(entity.toString()).append(u';');
            halt();
            m_errors.reportError(XML_RECURSIVE_ENTITY, reference);
            return false;
        }
    }
    m_expandedUnits += units;
    if (m_expandedUnits > EXPANSION_FREE_UNITS && m_expandedUnits > EXPANSION_RATIO * documentBytes()) {
        halt();
        m_errors.reportError(XML_EXPANSION_LIMIT);
        return false;
    }
    return true;
}

bool XmlInputStack::pushText(const UnicodeString& text, LxName entity, bool parameter) {
    if (!checkExpansion(entity, parameter, text.length())) return false;
    if (text.isEmpty()) return true;
    auto input = std::make_unique<XmlInput>(text, entity, parameter);
    saveInput();
    m_input = std::move(input);
    return true;
}

bool XmlInputStack::inExternalEntity() const {
    if (m_saved.empty()) return false;
    if (!m_input->isText()) return true;
    // The first saved input is the document.
    return std::any_of(m_saved.begin() + 1, m_saved.end(),
                       [](const SavedInput& saved) { return !saved.input->isText(); });
}

bool XmlInputStack::pushStream(const UnicodeString& systemId, LxName entity, bool parameter) {
    if (!checkExpansion(entity, parameter, 0)) return false;
    // An entity declared elsewhere than in the document was resolved where it was declared; one
    // that the document declares names its file relative to the document, wherever it is used.
    LxUri uri(LxUri(documentBaseUri(), LxUri::URISTR_CSS), systemId, LxUri::URISTR_CSS);
    std::unique_ptr<std::istream> stream(uri.getStream(nullptr, nullptr, false));
    if (!stream) {
        if (uri.isFile()) throwIOError(IO_CANNOT_OPEN_FILE, SOURCE_PARSER_PUSH_STREAM, uri.toString());
        return false;  // a remote entity that cannot be fetched is skipped
    }
    std::istream* in = stream.get();
    std::vector<std::unique_ptr<std::istream>> owned;
    owned.push_back(std::move(stream));
    saveInput();
    startInput(in, std::move(owned));
    m_input->setEntity(entity, parameter);
    m_systemId = uri.getLocalPath();
    // The entity's own references resolve against its own folder, however it was named.
    m_baseUri = uri.getBaseString();
    m_line = 1;
    m_column = 0;
    m_encodingName.remove();
    m_bomSeen = false;
    detectEncoding();
    return true;
}

void XmlInputStack::saveInput() {
    m_saved.push_back({std::move(m_input), m_line, m_column, m_systemId, m_baseUri, m_encodingName,
                       std::move(m_pushback), m_bomSeen});
    m_pushback.clear();
}

void XmlInputStack::popInput() {
    if (m_saved.empty()) return;
    SavedInput& saved = m_saved.back();
    m_input = std::move(saved.input);
    m_line = saved.line;
    m_column = saved.column;
    m_systemId = std::move(saved.systemId);
    m_baseUri = std::move(saved.baseUri);
    m_encodingName = std::move(saved.encodingName);
    m_pushback = std::move(saved.pushback);
    m_bomSeen = saved.bomSeen;
    m_saved.pop_back();
}

}  // namespace VexoCommon
