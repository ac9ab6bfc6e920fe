// LxTokenizer: the lexer of property-value text.
#pragma once

#include <PavoCommon/values/LxValue.h>

namespace VexoCommon {

/// Reads one token at a time from its own copy of a UTF-16 text: names, numbers with their unit
/// text, quoted strings, #-hex colours and single characters, with one token of push-back; and
/// above them typed values: numbers with units, signed numbers, exponents, function calls and
/// separated list items. It never throws (allocation failure apart) and reports no errors: what
/// fits no token is a single-character token. White space is tab, line feed, carriage return and
/// space; the text ends at its first U+0000.
///
/// A tokenizer is a value: copies continue independently from the same offset. It is not locked.
class PAVO_EXPORT LxTokenizer {
public:
    enum TokenizerType : int {
        TOKENIZER_DEFAULT = 0,  ///< XML-style names
        TOKENIZER_CSS = 1,      ///< names may also begin with the vendor prefix -cv-
        TOKENIZER_CSS2 = 2,     ///< the same as TOKENIZER_CSS
        TOKENIZER_MIME = 3,     ///< names are runs of MIME token characters
    };

    /// The kinds of tokens; a single-character token's kind is the UTF-16 unit itself (positive).
    enum TokenType : int {
        TOKEN_END = -1,     ///< the end of the text, returned again and again
        TOKEN_NONE = -2,    ///< before the first token
        TOKEN_NUMBER = -3,  ///< token text: the unit text, "%" or empty; the number
        TOKEN_NAME = -4,    ///< token text: the name
        TOKEN_STRING = -5,  ///< token text: the text between the quotes, or a separated item
        TOKEN_COLOR = -6,   ///< the number: 0xRRGGBB (short forms doubled)
    };

    /// A bogus text is taken as empty; any other mode than the four behaves as TOKENIZER_DEFAULT.
    explicit LxTokenizer(const UnicodeString& text, TokenizerType type = TOKENIZER_DEFAULT);
    LxTokenizer(const LxTokenizer& other);
    LxTokenizer& operator=(const LxTokenizer& other);
    ~LxTokenizer();

    /// Reads the next token (or returns the pushed-back one) and returns its kind.
    int nextToken();
    /// The next token as a value: the null value at the end; numbers with a known unit as reals
    /// (an unknown unit text is read again as the next token); unitless numbers as integers when
    /// integral; names interned; strings as literal strings; colours as integer colours; single
    /// characters as integers of unit character.
    LxValue nextTokenValue();
    /// As nextTokenValue(), and a "+" or "-" directly before a number belongs to it.
    LxValue nextTokenValueSigned();
    /// As nextTokenValueSigned(), and a plain number may carry an exponent: 2E+2px is 200 px.
    LxValue nextTokenValueExp();
    /// The same reading as nextTokenValueExp(), as a double (not rounded to float).
    double nextTokenDoubleExp();
    /// As nextTokenValueExp(), and a function call or parenthesised group is read whole: url(...)
    /// gives a URI string, rgb(...) a colour, any other call or group the string as written.
    /// Nesting costs no stack: a million nested groups read in linear time.
    LxValue nextTokenValueFunc();
    /// The text of the next item of a list separated by separator: quoted pieces without their
    /// quotes, pieces joined by one space.
    UnicodeString nextSeparatedValue(UChar separator);
    /// After white space, consumes separator and the white space after it; false (and nothing
    /// consumed but the white space) when it is not there or a token is pushed back.
    bool skipSeparator(UChar separator);
    /// Whether separator comes next after white space; nothing moves.
    bool scanSeparator(UChar separator) const;
    /// The next read returns the current token again. Holds one token only.
    void pushBack() { m_pushedBack = true; }

    /// The position as a count of UTF-16 units from the start of the text.
    int getOffset() const { return static_cast<int>(m_current - m_start); }
    /// The position in the tokenizer's own zero-terminated copy of the text; valid while the
    /// tokenizer lives and is not assigned to.
    const UChar* getPtr() const { return m_current; }
    int getTokenType() const { return m_tokenType; }
    TokenizerType getTokenizerType() const { return m_type; }
    /// Applies from the next token on.
    void setTokenizerType(TokenizerType type) { m_type = type; }
    /// The number of the current token: 0 for tokens that are neither numbers nor colours.
    double getNumber() const { return m_number; }
    const UnicodeString& getTokenText() const { return m_tokenText; }

private:
    bool checkCSSName() const;
    void skipWhitespace();
    void setToken(int type, double number);
    /// Reads a quoted run at the position (on the quote): true and the text when it is closed.
    bool readQuoted(UnicodeString& text, bool restWhenUnclosed);
    LxValue numberValue();
    LxValue readExponent(double& result);

    UnicodeString m_text;
    const UChar* m_start;
    const UChar* m_current;
    TokenizerType m_type;
    int m_tokenType = TOKEN_NONE;
    double m_number = 0;
    UnicodeString m_tokenText;
    bool m_pushedBack = false;
    int m_unitLength = 0;  // units of the current number's unit text as written
};

}  // namespace VexoCommon
