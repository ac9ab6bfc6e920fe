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
class PAVO_EXPORT LxScript {
public:
    /// USCRIPT_COMMON.
    LxScript() = default;
    LxScript(LxUScriptCode code) : m_code(code) {}
    LxScript(UScriptCode code) : m_code(static_cast<LxUScriptCode>(code)) {}
    /// A script code ("Latn"), "auto", "none", or a language tag ("zh-TW", "ja-JP"); the text is
    /// interned. SCRIPT_UNSET when neither the library nor ICU recognises it; the empty text is
    /// SCRIPT_AUTO.
    LxScript(const UnicodeString& text);
    /// Built-in script and language names map directly (the empty name is SCRIPT_UNSET); any other
    /// name goes through its text.
    LxScript(LxName name);
    LxScript(const LxScript& other) = default;
    LxScript& operator=(const LxScript& other) = default;

    operator LxUScriptCode() const { return m_code; }
    LxUScriptCode getUScriptCode() const { return m_code; }

    /// The ISO 15924 code as a name ("Latn"); the empty name for SCRIPT_UNSET, SCRIPT_AUTO,
    /// SCRIPT_NONE and codes that ICU cannot name.
    LxName getScriptCode() const;
    /// The text of getScriptCode(), living as long as the name table.
    const UnicodeString& toString() const;
    /// ICU's long name of the script; for a pseudo code, the text of getScriptCode().
    UnicodeString getScriptName() const;

    bool isKanaScript() const { return isKanaScript(m_code); }
    static bool isKanaScript(LxUScriptCode code);
    bool isJA() const;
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

    /// Whether c is set full-width in this script.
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
