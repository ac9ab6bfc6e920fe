// LxLang, a language value: an ICU Locale built from a language tag as documents carry it.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxScript.h>
#include <PavoCommon/foundation/LxThrowingNew.h>

#include <unicode/locid.h>

#include <cstdint>

namespace VexoCommon {

/// A language and optional country. Tags go to ICU after the bibliographic ISO 639-2 codes ("ger",
/// "fre", ...) have been replaced by their terminology codes ("deu", "fra", ...) and "none" by
/// the empty tag. Copying, assignment and equality are those of icu::Locale. A tag that ICU cannot
/// read gives what ICU makes of it; nothing throws.
class PAVO_EXPORT LxLang : public icu::Locale, public LxThrowingNew {
public:
    using LxThrowingNew::operator new;
    using LxThrowingNew::operator delete;
    /// A Windows locale id.
    using LanguageID = std::uint32_t;

    /// The empty locale: no language, no country.
    LxLang();
    LxLang(const LxLang& other) = default;
    LxLang& operator=(const LxLang& other) = default;
    ~LxLang() override = default;
    /// A tag such as "en", "en-US", "ger-DE" or "fre_FR", from which ICU reads language and country.
    LxLang(const UnicodeString& tag);
    /// The same for a narrow tag (null: the empty tag).
    LxLang(const char* tag);
    /// A language code and a country code; the country "none" stands for no country.
    LxLang(const UnicodeString& language, const UnicodeString& country);
    /// The empty locale for the built-in name "none", else the locale of the name's text.
    LxLang(LxName name);
    /// As LxLang(LxName(id)).
    LxLang(LxNameEnum id);

    /// The language and country codes as ICU parsed them; empty when absent.
    UnicodeString getLanguage() const;
    UnicodeString getCountry() const;
    /// ICU's three-letter language and country codes.
    UnicodeString getISO3Language() const;
    UnicodeString getISO3Country() const;
    /// The three-letter language code, interned (a run-time name when it is not built in, valid
    /// only while the shared name table is held).
    LxName getLanguageName() const;
    /// The language, and "-" with the country when there is one.
    UnicodeString toString() const;
    /// The three-letter language, and "-" with the two-letter country when there is one.
    UnicodeString toISO3String() const;
    /// The script of the language (from toISO3String()).
    LxScript toScript() const;
    /// ICU's Windows locale id of the locale; 0 when ICU knows none.
    LanguageID getLCID() const;
    /// True when there is no language code.
    bool isNullLang() const;

    bool operator==(const LxLang& other) const { return icu::Locale::operator==(other); }
    bool operator!=(const LxLang& other) const { return icu::Locale::operator!=(other); }
    /// Orders by the language code, then the country code, each as bytes.
    bool operator<(const LxLang& other) const;

    /// A copy of ICU's default locale.
    static LxLang getDefaultLocale();
    /// Whether ICU's default locale is Japanese ("jpn") or English ("eng").
    static bool isDefaultLocaleJapanese();
    static bool isDefaultLocaleEnglish();
    /// Nothing to free; part of the library's last call.
    static void cleanup();
};

}  // namespace VexoCommon
