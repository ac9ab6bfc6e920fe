// data: URIs (RFC 2397): the header before the comma, read with the value tokenizer.
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/streams/LxDataUri.h>
#include <PavoCommon/values/LxTokenizer.h>

#include "streams/UriText.h"

#include <unicode/locid.h>

#include <cmath>

namespace VexoCommon {

namespace {
// Both the index where the text after "data:" starts and the shift that turns an offset in that
// text back into one in m_text.
constexpr int SCHEME_LENGTH = 5;  // "data:"
}

LxDataUri::LxDataUri(const UnicodeString& text, URISTRTYPE type) : LxUri(text, type) {
    init();
}

LxDataUri::LxDataUri(const LxUri& base, const UnicodeString& reference, URISTRTYPE type)
    : LxUri(base, reference, type) {
    init();
}

// The map is held by a unique_ptr, so it is copied by value and each object owns its own. The
// parsed fields are copied, not read again: init() would unescape text that is unescaped already,
// turning "%2541", now "%41", into "A".
LxDataUri::LxDataUri(const LxDataUri& other)
    : LxUri(other),
      m_dataPos(other.m_dataPos),
      m_base64(other.m_base64),
      m_mediaType(other.m_mediaType),
      m_params(std::make_unique<std::map<LxNameEnum, UnicodeString>>(*other.m_params)) {}

LxDataUri& LxDataUri::operator=(const LxDataUri& other) {
    if (this == &other) return *this;
    LxUri::operator=(other);
    m_dataPos = other.m_dataPos;
    m_base64 = other.m_base64;
    m_mediaType = other.m_mediaType;
    *m_params = *other.m_params;
    return *this;
}

LxDataUri::~LxDataUri() = default;

// Runs after the base class has set m_text, and replaces its part after the scheme with the
// unescaped form. m_dataPos stays -1 unless the header is read through to its comma; a return
// midway keeps the media type, base64 flag and parameters found so far, so those alone don't prove
// a complete header.
void LxDataUri::init() {
    m_dataPos = -1;
    m_base64 = false;
    m_mediaType.remove();
    m_params = std::make_unique<std::map<LxNameEnum, UnicodeString>>();
    if (uritext::getSchemeLength(m_text) != 4 || !m_text.startsWith(u"data")) return;
    UnicodeString rest = unescape(UnicodeString(m_text, SCHEME_LENGTH));
    m_text.truncate(SCHEME_LENGTH);
    m_text.append(rest);

    LxTokenizer tokens(rest, LxTokenizer::TOKENIZER_MIME);
    auto isChar = [](int token, char16_t c) { return token == static_cast<int>(c); };
    int token = tokens.nextToken();
    if (token == LxTokenizer::TOKEN_NAME) {
        UnicodeString type = tokens.getTokenText();
        if (!isChar(tokens.nextToken(), u'/') || tokens.nextToken() != LxTokenizer::TOKEN_NAME) return;
        m_mediaType = type + u"/" + tokens.getTokenText();
        token = tokens.nextToken();
    }
    // Running out of text also ends here, since the token is then neither a comma nor a semicolon.
    while (!isChar(token, u',')) {
        if (!isChar(token, u';')) return;
        token = tokens.nextToken();
        // A bare base64 is accepted only as the last item, directly before the comma.
        if (token == LxTokenizer::TOKEN_NAME && tokens.getTokenText() == u"base64") {
            m_base64 = true;
            if (!isChar(tokens.nextToken(), u',')) return;
            break;
        }
        // The key is taken before the tokenizer moves on to the equals sign; a token that is not a
        // name is filed under NAME_EMPTY.
        LxNameEnum key = token == LxTokenizer::TOKEN_NAME
                             ? LxNameTable::getSharedNameEnum(tokens.getTokenText())
                             : NAME_EMPTY;
        if (!isChar(tokens.nextToken(), u'=')) return;
        int value = tokens.nextToken();
        if (value != LxTokenizer::TOKEN_NAME && value != LxTokenizer::TOKEN_STRING) return;
        m_params->emplace(key, tokens.getTokenText());  // the first occurrence of a name wins
        token = tokens.nextToken();
    }
    m_dataPos = tokens.getOffset() + SCHEME_LENGTH;
}

// The pointer leads into m_params, so assigning to this object can invalidate it. Null means
// absent; a parameter with an empty value still gives a pointer.
const UnicodeString* LxDataUri::findParam(LxNameEnum name) const {
    auto found = m_params->find(name);
    return found == m_params->end() ? nullptr : &found->second;
}

namespace {

// The whole text read as a number; false when anything else is in it.
bool readNumber(const UnicodeString& text, double& number, bool& hasFraction) {
    UnicodeString copy(text);
    const UChar* start = copy.getTerminatedBuffer();
    const UChar* end = start;
    number = LxUtil::parseNumber(start, &end, &hasFraction);
    // The number must reach the end of the text: if parsing "12px" stops after "12", the result is
    // false. Empty text passes.
    return end == start + copy.length() && (end != start || copy.length() == 0);
}

}  // namespace

int LxDataUri::getIntegerParam(LxNameEnum name, int defaultValue) const {
    const UnicodeString* text = findParam(name);
    double number = 0;
    bool hasFraction = false;
    if (text == nullptr || !readNumber(*text, number, hasFraction) || hasFraction) return defaultValue;
    // Checked before the cast, which is undefined for a double outside int: 2147483648 gives the
    // default. Written negated so that NaN fails too.
    if (!(number >= -2147483648.0 && number <= 2147483647.0)) return defaultValue;
    return static_cast<int>(number);
}

int LxDataUri::getIntegerParam(const UnicodeString& name, int defaultValue) const {
    return getIntegerParam(LxNameTable::getSharedNameEnum(name), defaultValue);
}

float LxDataUri::getRealParam(LxNameEnum name, float defaultValue) const {
    const UnicodeString* text = findParam(name);
    double number = 0;
    bool hasFraction = false;
    if (text == nullptr || !readNumber(*text, number, hasFraction)) return defaultValue;
    // Fractions are allowed here, but float rounds: 16777217 becomes 16777216.
    return static_cast<float>(number);
}

float LxDataUri::getRealParam(const UnicodeString& name, float defaultValue) const {
    return getRealParam(LxNameTable::getSharedNameEnum(name), defaultValue);
}

// An absent parameter and an empty one both give an empty string.
UnicodeString LxDataUri::getStringParam(LxNameEnum name) const {
    const UnicodeString* text = findParam(name);
    return text ? *text : UnicodeString();
}

UnicodeString LxDataUri::getStringParam(const UnicodeString& name) const {
    return getStringParam(LxNameTable::getSharedNameEnum(name));
}

LxName LxDataUri::getLowerNameParam(LxNameEnum name) const {
    const UnicodeString* text = findParam(name);
    if (text == nullptr) return LxName();
    UnicodeString lower(*text);
    // The root locale keeps the result independent of the process's default: under Turkish rules
    // "I" would become a dotless i.
    lower.toLower(icu::Locale::getRoot());
    return LxName(LxNameTable::getSharedNameEnum(lower));
}

LxName LxDataUri::getLowerNameParam(const UnicodeString& name) const {
    return getLowerNameParam(LxNameTable::getSharedNameEnum(name));
}

}  // namespace VexoCommon
