/*
 * Keeps the alphabets of some thirty languages and finds one by script, case and language. A
 * constant table holds each alphabet once, mostly in upper case; the first lookup derives the
 * lower case and publishes both in maps behind an atomic pointer. Later lookups read the maps
 * without a lock, which works because nothing changes them once published. Cleanup deletes them,
 * and the next lookup builds them again.
 */
#include "foundation/numbers/Alphabets.h"

#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxUtil.h>

#include <unicode/uchar.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>

namespace VexoCommon {

namespace {

// One row per language. The letters end with a null and are taken one UTF-16 unit at a time, so a
// letter outside the BMP would not fit here.
struct LanguageAlphabet {
    const char* language;
    const char16_t* letters;  // upper case, unless lowerOnly
    AlphabetScript script;
    // Set for German, as ß has no upper-case partner in one unit of its own here. The row then
    // fills only the lower-case map, and an upper-case lookup for "de" gives null.
    bool lowerOnly;
};

constexpr AlphabetScript LATIN = ALPHABET_LATIN;
constexpr AlphabetScript GREEK = ALPHABET_GREEK;
constexpr AlphabetScript CYRILLIC = ALPHABET_CYRILLIC;

constexpr LanguageAlphabet LANGUAGE_ALPHABETS[] = {
    {"de", u"abcdefghijklmnopqrstuvwxyzß", LATIN, true},
    {"it", u"ABCDEFGHILMNOPQRSTUVZ", LATIN, false},
    {"fi", u"ADEGHIJKLMNOPRSTUVYÄÖ", LATIN, false},
    {"da", u"ABCDEFGHIJKLMNOPQRSTUVWXYZÆØÅ", LATIN, false},
    {"no", u"ABCDEFGHIJKLMNOPQRSTUVWXYZÆØÅ", LATIN, false},
    {"sv", u"ABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ", LATIN, false},
    {"nl", u"ABCDEFGHIJKLMNOPQRSTUVWXYĲZ", LATIN, false},
    {"hu", u"AÁBCDEÉFGHIÍJKLMNOÓÖŐPRSTUÚÜŰVZ", LATIN, false},
    {"et", u"ABCDEFGHIJKLMNOPQRSŠZŽTUVWÕÄÖÜXY", LATIN, false},
    {"es", u"ABCDEFGHIJKLMNÑOPQRSTUVWXYZ", LATIN, false},
    {"eu", u"ABCDEFGHIJKLMNÑOPQRSTUVWXYZ", LATIN, false},
    {"pl", u"AĄBCĆDEĘFGHIJKLŁMNŃOÓPRSŚTUWYZŹŻ", LATIN, false},
    {"cs", u"AÁBCČDĎEÉĚFGHIÍJKLMNŇOÓPQRŘSŠTŤUÚŮVWXYÝZŽ", LATIN, false},
    {"sk", u"AÁÄBCČDĎEÉFGHIÍJKLĹĽMNŇOÓÔPQRSŠTŤUÚVWXYÝZŽ", LATIN, false},
    {"sl", u"ABCČDEFGHIJKLMNOPRSŠTUVZŽ", LATIN, false},
    {"lt", u"AĄBCČDEĘĖFGHIĮYJKLMNOPRSŠTUŲŪVZŽ", LATIN, false},
    {"tr", u"ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ", LATIN, false},
    {"is", u"AÁBCDÐEÉFGHIÍJKLMNOÓPRSTUÚVXYÝZÞÆÖ", LATIN, false},
    {"eo", u"ABCĈDEFGĜHĤIJĴKLMNOPRSŜTUŬVZ", LATIN, false},
    {"ro", u"AĂÂBCDEFGHIÎJKLMNOPRSŞTŢUVXZ", LATIN, false},
    {"ga", u"ABCDEFGHILMNOPRSTU", LATIN, false},
    {"lv", u"AĀBCČDEĒFGĢHIĪJKĶLĻMNŅOPRSŠTUŪVZŽ", LATIN, false},
    {"sq", u"ABCÇDEËFGHIJKLMNOPQRSTUVXYZ", LATIN, false},
    {"mt", u"ABĊDEFĠGHĦIJKLMNOPQRSTUVWXŻZ", LATIN, false},
    {"vi", u"AĂÂBCDĐEÊGHIKLMNOÔƠPQRSTUƯVXY", LATIN, false},
    {"el", u"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ", GREEK, false},
    {"ru", u"АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЫЭЮЯ", CYRILLIC, false},
    {"uk", u"АБВГҐДЕЄЖЗИІЇКЛМНОПРСТУФХЦЧШЩЮЯЬ", CYRILLIC, false},
    {"bg", u"АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЩЪЬЮЯ", CYRILLIC, false},
    {"sr", u"АБВГДЂЕЖЗИЈКЛЉМНЊОПРСТЋУФХЦЧЏШ", CYRILLIC, false},
    {"mk", u"АБВГДЃЕЖЗЅИЈКЛЉМНЊОПРСТЌУФХЦЧЏШ", CYRILLIC, false},
    {"be", u"АБВГДЕЖЗІКЛМНОПРСТУФХЦЧШЫЬЭЮЯ", CYRILLIC, false},
    {"tg", u"АБВГДЕЖЗИКЛМНОПРСТУФХЧШЪЬЭЮЯҒӢҚӮҲҶ", CYRILLIC, false},
    {"uz", u"АБВГДЕЖЗИКЛМНОПРСТУФХЧШЪЭЮЯҚҒҲ", CYRILLIC, false},
};

using AlphabetMap = std::map<LxLang, UnicodeString>;

// The first index is the AlphabetScript value itself, so a new script needs a larger array here.
struct AlphabetTables {
    AlphabetMap maps[3][2];  // by script, then lower (0) and upper (1) case
};

// Letter for letter; Turkish pairs I with dotless ı (and İ with i, as everywhere).
UnicodeString lowerCaseAlphabet(const char16_t* letters, bool turkish) {
    UnicodeString lower;
    for (const char16_t* p = letters; *p; ++p)
        lower.append(turkish && *p == u'I' ? u'\u0131' : static_cast<UChar>(u_tolower(*p)));
    return lower;
}

std::unique_ptr<AlphabetTables> buildAlphabetMaps() {
    auto tables = std::make_unique<AlphabetTables>();
    for (const auto& entry : LANGUAGE_ALPHABETS) {
        // The key is the bare language code, which is why a tag with a region finds nothing.
        const LxLang key(entry.language);
        AlphabetMap* byCase = tables->maps[entry.script];
        if (entry.lowerOnly) {
            byCase[0][key] = UnicodeString(entry.letters);
            continue;
        }
        byCase[1][key] = UnicodeString(entry.letters);
        byCase[0][key] = lowerCaseAlphabet(entry.letters, std::strcmp(entry.language, "tr") == 0);
    }
    return tables;
}

// Null until first use and again after cleanup; written only under the library-wide lock.
std::atomic<AlphabetTables*> s_alphabetTables{nullptr};

// Double-checked creation: the acquire load pairs with the release store below, so a thread that
// sees the pointer also sees complete maps.
const AlphabetTables& alphabetTables() {
    if (AlphabetTables* tables = s_alphabetTables.load(std::memory_order_acquire)) return *tables;
    LxMutex lock;
    // Another thread may have built the tables while this one waited for the lock. Relaxed order
    // is enough here because the lock already orders the two threads.
    AlphabetTables* tables = s_alphabetTables.load(std::memory_order_relaxed);
    if (!tables) {
        // Ownership passes from the unique_ptr to the atomic pointer; LxUtil::cleanup() deletes
        // the tables.
        tables = buildAlphabetMaps().release();
        s_alphabetTables.store(tables, std::memory_order_release);
    }
    return *tables;
}

}  // namespace

// The result points into the shared tables and stays valid until LxUtil::cleanup().
const UnicodeString* findLanguageAlphabet(AlphabetScript script, bool upper, const LxLang& lang) {
    const AlphabetMap& map = alphabetTables().maps[script][upper ? 1 : 0];
    const auto found = map.find(lang);
    return found == map.end() ? nullptr : &found->second;
}

// Call this only when no other thread is formatting numbers: readers take no lock, and pointers
// from findLanguageAlphabet() end here.
void LxUtil::cleanup() {
    LxMutex lock;
    // A later use builds the tables again.
    delete s_alphabetTables.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace VexoCommon
