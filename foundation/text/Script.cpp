/*
 * Decides which script a name, tag, character or text belongs to, and answers typographic
 * questions about that script. The constructors settle m_code from small tables first, then from
 * the tag's language, and from ICU last; the predicates afterwards work from that code. Codes mix
 * ICU's script numbers with the library's own values, such as those for Japanese and math, so
 * methods that hand m_code to ICU test its sign first. getScript classifies one character without
 * reading m_code, and getScriptFromText applies it along a text.
 */
#include <PavoCommon/foundation/LxScript.h>

#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxLang.h>

#include "foundation/text/CodePointSet.h"

namespace VexoCommon {

namespace {

// Keeps ICU's number unchanged, so m_code can be cast back to UScriptCode for ICU calls.
constexpr LxUScriptCode code(UScriptCode icuCode) {
    return static_cast<LxUScriptCode>(icuCode);
}

struct NamedScript {
    LxNameEnum name;
    LxUScriptCode code;
};

// Script codes and language tags that the name constructor knows without asking ICU.
constexpr NamedScript SCRIPTS_BY_NAME[] = {
    {NAME_Arab, code(USCRIPT_ARABIC)},
    {NAME_Cyrl, code(USCRIPT_CYRILLIC)},
    {NAME_Deva, code(USCRIPT_DEVANAGARI)},
    {NAME_Grek, code(USCRIPT_GREEK)},
    {NAME_Hang, code(USCRIPT_HANGUL)},
    {NAME_Hani, code(USCRIPT_HAN)},
    {NAME_Hans, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zh, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zh_CHN, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zh_CN, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zh_SG, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zho, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zho_CHN, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_zho_CN, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_Hant, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_zh_HK, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_zh_TW, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_zh_TWN, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_zho_TW, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_zho_TWN, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_Hebr, code(USCRIPT_HEBREW)},
    {NAME_Hira, code(USCRIPT_HIRAGANA)},
    {NAME_Jpan, SCRIPT_JAPANESE},
    {NAME_ja, SCRIPT_JAPANESE},
    {NAME_jpn, SCRIPT_JAPANESE},
    {NAME_Kana, code(USCRIPT_KATAKANA)},
    {NAME_Latf, code(USCRIPT_LATIN)},
    {NAME_Latg, code(USCRIPT_LATIN)},
    {NAME_Latn, code(USCRIPT_LATIN)},
    {NAME_Math, SCRIPT_MATH},
    {NAME_Qaai, code(USCRIPT_INHERITED)},
    {NAME_Thai, code(USCRIPT_THAI)},
    {NAME_Zyyy, code(USCRIPT_COMMON)},
    {NAME_auto, SCRIPT_AUTO},
    {NAME_ko, SCRIPT_KOREAN},
    {NAME_kor, SCRIPT_KOREAN},
    {NAME_none, SCRIPT_NONE},
};

// The names that the text constructor takes before trying the text as a language tag.
constexpr NamedScript SCRIPTS_BY_TEXT[] = {
    {NAME_auto, SCRIPT_AUTO},
    {NAME_none, SCRIPT_NONE},
    {NAME_Jpan, SCRIPT_JAPANESE},
    {NAME_Math, SCRIPT_MATH},
    {NAME_Hans, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_Hant, code(USCRIPT_TRADITIONAL_HAN)},
    {NAME_Hira, code(USCRIPT_HIRAGANA)},
    {NAME_Kana, code(USCRIPT_KATAKANA)},
};

// The ISO 15924 codes that the library names itself.
constexpr NamedScript CODES_OF_SCRIPTS[] = {
    {NAME_Math, SCRIPT_MATH},
    {NAME_Jpan, SCRIPT_JAPANESE},
    {NAME_Hang, SCRIPT_KOREAN},
    {NAME_Hang, code(USCRIPT_HANGUL)},
    {NAME_Zyyy, code(USCRIPT_COMMON)},
    {NAME_Qaai, code(USCRIPT_INHERITED)},
    {NAME_Arab, code(USCRIPT_ARABIC)},
    {NAME_Cyrl, code(USCRIPT_CYRILLIC)},
    {NAME_Deva, code(USCRIPT_DEVANAGARI)},
    {NAME_Grek, code(USCRIPT_GREEK)},
    {NAME_Hani, code(USCRIPT_HAN)},
    {NAME_Hebr, code(USCRIPT_HEBREW)},
    {NAME_Hira, code(USCRIPT_HIRAGANA)},
    {NAME_Kana, code(USCRIPT_KATAKANA)},
    {NAME_Latn, code(USCRIPT_LATIN)},
    {NAME_Thai, code(USCRIPT_THAI)},
    {NAME_Hrkt, code(USCRIPT_KATAKANA_OR_HIRAGANA)},
    {NAME_Hans, code(USCRIPT_SIMPLIFIED_HAN)},
    {NAME_Hant, code(USCRIPT_TRADITIONAL_HAN)},
};

// Room for the script codes that ICU gives for one name or locale id.
constexpr int32_t ICU_SCRIPT_CODES_MAX = 8;

struct RepresentativeLetter {
    LxUScriptCode code;
    UChar letter;
};

constexpr RepresentativeLetter REPRESENTATIVE_LETTERS[] = {
    {SCRIPT_JAPANESE, 0x3042},
    {code(USCRIPT_HIRAGANA), 0x3042},
    {code(USCRIPT_KATAKANA_OR_HIRAGANA), 0x3042},
    {SCRIPT_KOREAN, 0xAC00},
    {code(USCRIPT_HANGUL), 0xAC00},
    {code(USCRIPT_ARABIC), 0x0627},
    {code(USCRIPT_CYRILLIC), 0x0410},
    {code(USCRIPT_DEVANAGARI), 0x0905},
    {code(USCRIPT_GREEK), 0x0391},
    {code(USCRIPT_HAN), 0x4E9C},
    {code(USCRIPT_SIMPLIFIED_HAN), 0x4E9C},
    {code(USCRIPT_TRADITIONAL_HAN), 0x4E9C},
    {code(USCRIPT_HEBREW), 0x05D0},
    {code(USCRIPT_KATAKANA), 0x30A2},
    {code(USCRIPT_THAI), 0x0E01},
};

template <std::size_t N>
const NamedScript* findByName(const NamedScript (&table)[N], LxNameEnum name) {
    for (const auto& entry : table)
        if (entry.name == name) return &entry;
    return nullptr;
}

bool isOneOf(LxUScriptCode value, std::initializer_list<LxUScriptCode> codes) {
    for (const LxUScriptCode c : codes)
        if (value == c) return true;
    return false;
}

// The Latin signs of Latin-1 that ICU counts as common.
constexpr CodePointRange LATIN_SIGNS[] = {{0xA2, 0xA5}, {0xA7, 0xAA}, {0xAE, 0xAF},
                                          {0xB4, 0xB5}, {0xB8, 0xB8}, {0xBA, 0xBA}};

// Quotes, comma, hyphen-minus, full stop, soft hyphen and hyphen, which may end a line hanging.
constexpr CodePointRange HANGING_LAST_CHARS[] = {
    {0x22, 0x22}, {0x27, 0x27}, {0x2C, 0x2E}, {0xAD, 0xAD}, {0x2010, 0x2010}};

}  // namespace

// Stops at the first step that answers: empty text, SCRIPTS_BY_TEXT, the language of the tag, then
// ICU. m_code stays SCRIPT_UNSET when all of them fail.
LxScript::LxScript(const UnicodeString& text) : m_code(SCRIPT_UNSET) {
    const LxName name(text);
    if (name.isEmpty()) {
        m_code = SCRIPT_AUTO;
        return;
    }
    if (const NamedScript* known = findByName(SCRIPTS_BY_TEXT, name)) {
        m_code = known->code;
        return;
    }
    // LxLang reduces three-letter codes to ICU's two-letter ones, so "jpn" and "ja-JP" both arrive
    // as "ja" below.
    const LxLang lang(text);
    const UnicodeString language = lang.getLanguage();
    if (language == u"ja") {
        m_code = SCRIPT_JAPANESE;
        return;
    }
    if (language == u"ko") {
        m_code = SCRIPT_KOREAN;
        return;
    }
    if (language == u"zh") {
        const UnicodeString country = lang.getCountry();
        // TW and HK alone select traditional: "chi-TW" is normalized to "zho-TW" and read back as
        // zh with country TW, while "zh" without a country becomes simplified.
        m_code =
            code(country == u"TW" || country == u"HK" ? USCRIPT_TRADITIONAL_HAN : USCRIPT_SIMPLIFIED_HAN);
        return;
    }
    std::string bytes;
    text.toUTF8String(bytes);
    // Only the first code is taken; ICU may give several for a locale id.
    UScriptCode codes[ICU_SCRIPT_CODES_MAX];
    UErrorCode status = U_ZERO_ERROR;
    // uscript_getCode takes script names and locale ids alike, so "Cyrl" and "ru" both give
    // USCRIPT_CYRILLIC.
    const int32_t count = uscript_getCode(bytes.c_str(), codes, ICU_SCRIPT_CODES_MAX, &status);
    // A buffer too small still holds the first code.
    if ((U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR) && count > 0) m_code = code(codes[0]);
}

// An empty name stays SCRIPT_UNSET here, whereas empty text gives SCRIPT_AUTO. The table also
// folds variants together: NAME_Latf and NAME_Latg become plain USCRIPT_LATIN. A name outside it
// goes through the text constructor.
LxScript::LxScript(LxName name) : m_code(SCRIPT_UNSET) {
    if (name.isEmpty()) return;
    if (const NamedScript* known = findByName(SCRIPTS_BY_NAME, name)) {
        m_code = known->code;
        return;
    }
    *this = LxScript(name.toString());
}

// Not a full inverse of the constructors: SCRIPT_KOREAN gives NAME_Hang, and constructing from
// NAME_Hang gives USCRIPT_HANGUL.
LxName LxScript::getScriptCode() const {
    for (const auto& entry : CODES_OF_SCRIPTS)
        if (entry.code == m_code) return entry.name;
    // The table has already answered for USCRIPT_COMMON, which is 0; whatever else is at or below
    // 0 has no ICU short name.
    if (m_code <= 0) return LxName();
    const char* shortName = uscript_getShortName(static_cast<UScriptCode>(m_code));
    if (!shortName || !*shortName) return LxName();
    return LxName(UnicodeString(shortName, -1, US_INV));
}

const UnicodeString& LxScript::toString() const {
    return getScriptCode().toString();
}

UnicodeString LxScript::getScriptName() const {
    // ICU has no name for a negative code, so the short code stands in for the long name, such as
    // "Latin" for USCRIPT_LATIN.
    if (m_code < 0) return getScriptCode().toString();
    const char* name = uscript_getName(static_cast<UScriptCode>(m_code));
    return UnicodeString(name ? name : "", -1, US_INV);
}

bool LxScript::isKanaScript(LxUScriptCode c) {
    return isOneOf(c, {code(USCRIPT_HIRAGANA), code(USCRIPT_KATAKANA), code(USCRIPT_KATAKANA_OR_HIRAGANA)});
}

bool LxScript::isJA() const {
    return m_code == SCRIPT_JAPANESE || isKanaScript();
}

bool LxScript::isCJK() const {
    return m_code == SCRIPT_KOREAN || m_code == code(USCRIPT_HANGUL) || isCJKJustify(false);
}

bool LxScript::isCJKJustify(bool) const {
    return isJA() || isOneOf(m_code, {code(USCRIPT_BOPOMOFO), code(USCRIPT_HAN), code(USCRIPT_SIMPLIFIED_HAN),
                                      code(USCRIPT_TRADITIONAL_HAN)});
}

bool LxScript::isHangingBaseline() const {
    return isOneOf(m_code, {code(USCRIPT_BENGALI), code(USCRIPT_DEVANAGARI), code(USCRIPT_GUJARATI),
                            code(USCRIPT_GURMUKHI), code(USCRIPT_TIBETAN)});
}

// A script without an entry in the table, Latin among them, falls back to 'A'.
UChar LxScript::getA() const {
    for (const auto& entry : REPRESENTATIVE_LETTERS)
        if (entry.code == m_code) return entry.letter;
    return u'A';
}

// Characters that are wide by themselves need no script. Those of ambiguous width are wide just in
// a CJK script, and even there a Latin one outside isSymbolJIS stays narrow: 0xAA is ambiguous and
// getScript calls it Latin.
bool LxScript::isZenkakuScript(int c) const {
    const UEastAsianWidth width = LxChar::getEastAsianWidth(c);
    if (LxChar::isZenkaku(width)) return true;
    if (width != U_EA_AMBIGUOUS || !isCJK()) return false;
    if (LxChar::isSymbolJIS(c)) return true;
    return getScript(c) != code(USCRIPT_LATIN);
}

// Calls isHangingLastChar for non-CJK scripts, and isHangingLastChar calls back for CJK ones. The
// opposite isCJK tests are what stops the two from recursing for ever, so change them together.
bool LxScript::isHangingEndChar(int c) const {
    if (!isCJK()) return isHangingLastChar(c);
    if (isJA() || m_code == code(USCRIPT_SIMPLIFIED_HAN)) return LxChar::isHangingPunctuationEndChar(c);
    if (m_code == code(USCRIPT_TRADITIONAL_HAN))
        return c == 0xFE50 || c == 0xFE51 || c == 0xFE52 || c == 0xFF64;
    return false;
}

// In a CJK script the result is the union of its own end characters and the general set: a full
// stop, 0x2E, is accepted through the range 0x2C to 0x2E.
bool LxScript::isHangingLastChar(int c) const {
    if (isCJK() && isHangingEndChar(c)) return true;
    return inRanges(HANGING_LAST_CHARS, c) || LxChar::isCloseParenEtc(c);
}

bool LxScript::isHangingStartChar(int c) const {
    return c == 0x22 || c == 0x27 || LxChar::isOpenParenEtc(c) || LxChar::isBullet(c);
}

// The order matters: these tests come before ICU so that they override its answer. ICU calls the
// sound marks 0x3099 to 0x309C and the long vowel mark 0x30FC common or inherited, and
// getScriptFromText would then pass over them.
LxUScriptCode LxScript::getScript(int c) {
    if (LxChar::isHebrewScript(c)) return code(USCRIPT_HEBREW);
    if (LxChar::isArabicScript(c)) return code(USCRIPT_ARABIC);
    if (LxChar::isDevanagariScript(c)) return code(USCRIPT_DEVANAGARI);
    if (inRanges(LATIN_SIGNS, c)) return code(USCRIPT_LATIN);
    if ((c >= 0x3099 && c <= 0x309C) || c == 0x30FC) return code(USCRIPT_KATAKANA_OR_HIRAGANA);
    if (LxChar::isMathOperator(c)) return SCRIPT_MATH;
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    return U_SUCCESS(status) ? code(script) : code(USCRIPT_COMMON);
}

// Latin is only remembered while the scan goes on, so Latin followed by Hiragana gives
// USCRIPT_HIRAGANA. It wins when nothing more specific turns up, and empty text gives
// USCRIPT_COMMON.
LxUScriptCode LxScript::getScriptFromText(const UnicodeString& text) {
    bool sawLatin = false;
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        const LxUScriptCode script = getScript(c);
        if (script < SCRIPT_UNSET) return script;
        // USCRIPT_COMMON is 0 and USCRIPT_INHERITED is 1, so the test for a code above the latter
        // passes over both.
        if (script == code(USCRIPT_LATIN)) {
            sawLatin = true;
        } else if (script > code(USCRIPT_INHERITED)) {
            return script;
        }
    }
    return code(sawLatin ? USCRIPT_LATIN : USCRIPT_COMMON);
}

}  // namespace VexoCommon
