// LxScript, the writing system of a text: an ICU script code or one of the library's pseudo codes.
#pragma once

#include <PavoCommon/foundation/LxName.h>

#include <unicode/uscript.h>

#include <cstdint>

namespace VexoCommon {

/// A script: any value of ICU's UScriptCode (USCRIPT_COMMON is 0), or one of the pseudo codes
/// below for what ICU does not name.
enum LxUScriptCode : std::int32_t {
    SCRIPT_MATH = -11,     ///< mathematical symbols ("Math")
    SCRIPT_JAPANESE = -5,  ///< kana with Han ("Jpan")
    SCRIPT_KOREAN = -4,    ///< Hangul with Han
    SCRIPT_NONE = -3,      ///< explicitly none ("none")
    SCRIPT_AUTO = -2,      ///< to be chosen from the text ("auto")
    SCRIPT_UNSET = -1,     ///< not set, or not recognised
};

/// Codes compare with ICU's own enumeration by value.
constexpr bool operator==(LxUScriptCode a, UScriptCode b) {
    return static_cast<std::int32_t>(a) == static_cast<std::int32_t>(b);
}

/// A small value naming a script, with the questions that CJK and Indic composition asks of it.
/// Copied freely; any thread may use its own.
class PAVO_EXPORT LxScript {
public:
    /// USCRIPT_COMMON.
    LxScript() = default;
    /// That code, not checked.
    LxScript(LxUScriptCode code) : m_code(code) {}
    LxScript(UScriptCode code) : m_code(static_cast<LxUScriptCode>(code)) {}
    /// A script code ("Latn"), "auto", "none", or a language tag ("zh-TW", "ja-JP"): SCRIPT_UNSET
    /// when neither the library nor ICU recognises it; the empty text is SCRIPT_AUTO. The text is
    /// interned, so a text outside the vocabulary adds a run-time name to the shared table.
    LxScript(const UnicodeString& text);
    /// Built-in script and language names map directly (the empty name is SCRIPT_UNSET); any other
    /// name goes through its text.
    LxScript(LxName name);
    LxScript(const LxScript& other) = default;
    LxScript& operator=(const LxScript& other) = default;

    /// The code.
    operator LxUScriptCode() const { return m_code; }
    LxUScriptCode getUScriptCode() const { return m_code; }

    /// The ISO 15924 code as a name ("Latn"); the empty name for SCRIPT_UNSET, SCRIPT_AUTO,
    /// SCRIPT_NONE and codes that ICU cannot name. A code that only ICU names ("Armn") is interned
    /// as a run-time name.
    LxName getScriptCode() const;
    /// The text of getScriptCode(). For a run-time name the reference is valid only while the
    /// shared name table is held (see LxName); for the others, while the library is loaded.
    const UnicodeString& toString() const;
    /// ICU's long name of the script; for a pseudo code, the text of getScriptCode().
    UnicodeString getScriptName() const;

    /// Hiragana, Katakana or the two together (Hrkt).
    bool isKanaScript() const { return isKanaScript(m_code); }
    static bool isKanaScript(LxUScriptCode code);
    /// Japanese or one of the kana scripts.
    bool isJA() const;
    /// Simplified Han, traditional Han, and the automatic choice.
    bool isSC() const { return m_code == USCRIPT_SIMPLIFIED_HAN; }
    bool isTC() const { return m_code == USCRIPT_TRADITIONAL_HAN; }
    bool isAuto() const { return m_code == SCRIPT_AUTO; }
    /// Japanese, Korean, Bopomofo, Han (simplified and traditional), Hangul and the kana.
    bool isCJK() const;
    bool isCJKorAuto() const { return isAuto() || isCJK(); }
    /// isCJK() without Korean and Hangul; the flag does not change the result.
    bool isCJKJustify(bool flag) const;
    /// Bengali, Devanagari, Gujarati, Gurmukhi and Tibetan.
    bool isHangingBaseline() const;
    /// A letter that stands for the script ("A" where there is no better one).
    UChar getA() const;

    /// Whether c is set full-width in this script: full-width and wide characters always; an
    /// ambiguous one in a CJK script unless it is Latin and no JIS symbol.
    bool isZenkakuScript(int c) const;
    /// Whether c may hang beyond the line end (CJK full stops and commas, or isHangingLastChar).
    bool isHangingEndChar(int c) const;
    /// Whether c may hang as the last character of a line: quotes, commas, stops, hyphens and
    /// closing punctuation.
    bool isHangingLastChar(int c) const;
    /// Whether c may hang before the line start: quotes, opening punctuation and bullets.
    bool isHangingStartChar(int c) const;

    /// The script of one character.
    static LxUScriptCode getScript(int c);
    /// The first script of the text other than common, inherited and Latin (mathematics counts);
    /// else Latin when the text has Latin letters, else USCRIPT_COMMON.
    static LxUScriptCode getScriptFromText(const UnicodeString& text);

private:
    LxUScriptCode m_code = static_cast<LxUScriptCode>(USCRIPT_COMMON);
};

}  // namespace VexoCommon
