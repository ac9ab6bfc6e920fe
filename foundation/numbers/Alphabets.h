// The alphabets of languages that alphabetic numbering counts in, built on first use.
#pragma once

#include <PavoCommon/foundation/LxLang.h>

namespace VexoCommon {

enum AlphabetScript { ALPHABET_LATIN, ALPHABET_GREEK, ALPHABET_CYRILLIC };

/// The alphabet of lang in the script and case, or null when lang has none. Only a bare language
/// code matches ("de" does, "de-DE" does not). The first call builds the tables under the
/// library-wide lock; afterwards they are read without one.
const UnicodeString* findLanguageAlphabet(AlphabetScript script, bool upper, const LxLang& lang);

}  // namespace VexoCommon
