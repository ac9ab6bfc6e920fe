/*
 * Turns language tags into ICU locales and back into text. The tag constructors pass the language
 * through normalizeLanguageCode before the icu::Locale base sees it, so a bibliographic code never
 * reaches ICU if the table knows it. The getters widen ICU's char strings to UnicodeString, and
 * toString, toISO3String and toScript build on them. An empty language is the null language, which
 * is distinct from ICU's default locale.
 */
#include <PavoCommon/foundation/LxLang.h>

#include <PavoCommon/foundation/LxChar.h>

#include "foundation/text/LanguageCodes.h"

#include <cstring>

namespace VexoCommon {

namespace {

// The key is UTF-16 so that it compares directly with a UnicodeString; the value is ASCII and is
// widened with US_INV when used.
struct LanguageCodePair {
    const char16_t* bibliographic;
    const char* terminology;
};

constexpr LanguageCodePair LANGUAGE_CODES[] = {
    {u"none", ""},   {u"alb", "sqi"}, {u"arm", "hye"}, {u"baq", "eus"}, {u"bur", "mya"}, {u"chi", "zho"},
    {u"scr", "hrv"}, {u"cze", "ces"}, {u"dut", "nld"}, {u"fre", "fra"}, {u"geo", "kat"}, {u"ger", "deu"},
    {u"gre", "ell"}, {u"ice", "isl"}, {u"jav", "jaw"}, {u"mac", "mkd"}, {u"may", "msa"}, {u"mao", "mri"},
    {u"per", "fas"}, {u"rum", "ron"}, {u"scc", "srp"}, {u"slo", "slk"}, {u"tib", "bod"}, {u"wel", "cym"},
};

// Returns null for a miss, which callers must tell apart from the empty string found for "none".
const char* findTerminologyCode(const UnicodeString& code) {
    for (const auto& pair : LANGUAGE_CODES)
        if (code == pair.bibliographic) return pair.terminology;
    return nullptr;
}

// Tags reach ICU as UTF-8 whatever the process's locale; the codes that ICU knows are ASCII.
constexpr const char* TAG_CHARSET = "UTF-8";

std::string tagBytes(const UnicodeString& tag) {
    std::string bytes;
    return tag.toUTF8String(bytes);
}

UnicodeString invariantText(const char* bytes) {
    return UnicodeString(bytes ? bytes : "", -1, US_INV);
}

// Whether ICU's default locale has the three-letter language of locale.
bool isDefaultLanguage(const icu::Locale& locale) {
    // Countries play no part: en_GB and en_US both compare as "eng".
    return std::strcmp(icu::Locale::getDefault().getISO3Language(), locale.getISO3Language()) == 0;
}

}  // namespace

LxCStr normalizeLanguageCode(const UnicodeString& tag) {
    if (tag.length() >= 4 && !LxChar::isAsciiLetter(tag[3])) {
        const char* code = findTerminologyCode(tag.tempSubString(0, 3));
        if (!code) return LxCStr(tag);
        // append clamps INT32_MAX to the end of the tag, so everything from the separator on is
        // kept: "chi_TW" becomes "zho" plus "_TW".
        return LxCStr(UnicodeString(code, -1, US_INV).append(tag, 3, INT32_MAX));
    }
    const char* code = findTerminologyCode(tag);
    return LxCStr(code ? UnicodeString(code, -1, US_INV) : tag);
}

// The empty string gives the root locale; icu::Locale without arguments would copy ICU's default.
LxLang::LxLang() : icu::Locale("") {}

// The temporary string lives until the base constructor returns, so c_str() stays valid for it.
LxLang::LxLang(const UnicodeString& tag) : icu::Locale(tagBytes(normalizeLanguageCode(tag)).c_str()) {}

LxLang::LxLang(const char* tag) : LxLang(UnicodeString(tag ? tag : "", TAG_CHARSET)) {}

// Only the language is normalized; the country "none" means no country.
LxLang::LxLang(const UnicodeString& language, const UnicodeString& country)
    : icu::Locale(tagBytes(normalizeLanguageCode(language)).c_str(),
                  country == u"none" ? "" : tagBytes(country).c_str()) {}

LxLang::LxLang(LxName name) : LxLang(name == NAME_none ? UnicodeString() : name.toString()) {}

LxLang::LxLang(LxNameEnum id) : LxLang(LxName(id)) {}

UnicodeString LxLang::getLanguage() const {
    return invariantText(icu::Locale::getLanguage());
}
UnicodeString LxLang::getCountry() const {
    return invariantText(icu::Locale::getCountry());
}
UnicodeString LxLang::getISO3Language() const {
    return invariantText(icu::Locale::getISO3Language());
}
UnicodeString LxLang::getISO3Country() const {
    return invariantText(icu::Locale::getISO3Country());
}
LxName LxLang::getLanguageName() const {
    return LxName(getISO3Language());
}

UnicodeString LxLang::toString() const {
    UnicodeString text = getLanguage();
    if (*icu::Locale::getCountry()) text.append(u'-').append(getCountry());
    return text;
}

// The country keeps its stored form: ja-JP gives "jpn-JP".
UnicodeString LxLang::toISO3String() const {
    UnicodeString text = getISO3Language();
    if (*icu::Locale::getCountry()) text.append(u'-').append(getCountry());
    return text;
}

LxScript LxLang::toScript() const {
    return LxScript(toISO3String());
}
LxLang::LanguageID LxLang::getLCID() const {
    return icu::Locale::getLCID();
}
bool LxLang::isNullLang() const {
    return *icu::Locale::getLanguage() == '\0';
}

// Script and variant are ignored, so zh-Hans-CN and zh-Hant-CN count as equal in an ordered
// container.
bool LxLang::operator<(const LxLang& other) const {
    const int byLanguage = std::strcmp(icu::Locale::getLanguage(), other.icu::Locale::getLanguage());
    if (byLanguage != 0) return byLanguage < 0;
    return std::strcmp(icu::Locale::getCountry(), other.icu::Locale::getCountry()) < 0;
}

LxLang LxLang::getDefaultLocale() {
    LxLang lang;
    // The qualified call assigns just the base part, since ICU returns a Locale and not an LxLang.
    lang.icu::Locale::operator=(icu::Locale::getDefault());
    return lang;
}

bool LxLang::isDefaultLocaleJapanese() {
    return isDefaultLanguage(icu::Locale::getJapanese());
}

bool LxLang::isDefaultLocaleEnglish() {
    return isDefaultLanguage(icu::Locale::getEnglish());
}

void LxLang::cleanup() {}

}  // namespace VexoCommon
