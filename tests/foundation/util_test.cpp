// Numbers to text and back, quoting, Base64, encoding names and calendar days.
#include <PavoCommon/foundation/Foundation.h>

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>

#include "foundation/HeldNameTable.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// Checks number, quoting, Base64, encoding-name and calendar helpers of LxUtil, mainly by looping
// over tables of inputs with their expected results. Two tests take the expected text from
// elsewhere instead: snprintf for reals and the base64 command for encoding. The parsing tests
// compare the end pointer as well as the value, because callers continue from there. The tests
// share the quote-mode shorthands below and the state of the process, so the one that changes the
// locale does it through an object that puts it back.
constexpr LxUtil::QuoteMode Q_DOUBLE = LxUtil::QUOTE_DOUBLE;
constexpr LxUtil::QuoteMode Q_SINGLE = LxUtil::QUOTE_SINGLE;
constexpr LxUtil::QuoteMode Q_DOUBLED = LxUtil::QUOTE_DOUBLED;
constexpr LxUtil::QuoteMode Q_CSS = LxUtil::QUOTE_CSS_ESCAPES;
constexpr LxUtil::QuoteMode Q_U = LxUtil::QUOTE_U_ESCAPES;
// No flag set: neither delimiters nor escapes. The cast is needed because C++ does not convert 0
// to an enumeration by itself.
constexpr LxUtil::QuoteMode Q_NONE = static_cast<LxUtil::QuoteMode>(0);

// Switches the C and C++ locales of the process to one that writes a decimal comma, for one test.
// When none is installed but the locale sources are, a German locale is compiled into a temporary
// folder, where the C library finds it through LOCPATH.
class DecimalCommaLocale {
public:
    // With a null name setlocale only reports the current locale. The result is copied into a
    // string because later setlocale calls may overwrite the C library's buffer.
    DecimalCommaLocale() : m_savedC(std::setlocale(LC_ALL, nullptr)), m_savedCpp(std::locale()) {
        // An unset LOCPATH leaves the member empty, which restoreLocPath() takes as the order to
        // unset it.
        if (const char* path = std::getenv("LOCPATH")) m_savedLocPath = path;
        // The first installed locale that works ends the constructor, with m_compiledFolder still
        // empty, so the destructor has no folder to delete.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"})
            if (activate(name)) return;
        // Recorded before the command runs, so that the destructor also removes a folder left by a
        // failed localedef.
        m_compiledFolder = testing::TempDir() + "pavo_locales";
        const std::string& folder = m_compiledFolder;
        const std::string command = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                                    "/de_DE.UTF-8' >/dev/null 2>&1";
        // Only a shell that could not be started shows up as -1 here. A failing localedef gives
        // another status and is noticed when activate() finds no locale.
        if (std::system(command.c_str()) == -1) return;
        // Has to precede activate(), since setlocale looks in LOCPATH at the time of the call.
        setenv("LOCPATH", folder.c_str(), 1);
        if (!activate("de_DE.UTF-8")) restoreLocPath();
    }
    // The order matters: making a named C++ locale global also sets the C locale, so the saved C
    // locale is put back after it. The compiled folder goes last, when neither locale refers to
    // it.
    ~DecimalCommaLocale() {
        std::locale::global(m_savedCpp);
        std::setlocale(LC_ALL, m_savedC.c_str());
        restoreLocPath();
        if (!m_compiledFolder.empty()) std::filesystem::remove_all(m_compiledFolder);
    }
    bool active() const { return m_active; }

private:
    bool activate(const char* name) {
        if (!std::setlocale(LC_ALL, name)) return false;
        // An accepted name does not prove a decimal comma, so the separator itself is checked, and
        // the saved locale returns if it is something else.
        if (std::localeconv()->decimal_point[0] != ',') {
            std::setlocale(LC_ALL, m_savedC.c_str());
            return false;
        }
        try {
            // Throws when the C++ library does not know the name. The C locale set above stays in
            // force then, and the object still counts as active.
            std::locale::global(std::locale(name));
        } catch (const std::exception&) {
            // The C locale alone still shows the fault.
        }
        m_active = true;
        return true;
    }
    // May run twice, after a failed attempt in the constructor and again in the destructor; the
    // second call changes nothing.
    void restoreLocPath() {
        if (m_savedLocPath.empty())
            unsetenv("LOCPATH");
        else
            setenv("LOCPATH", m_savedLocPath.c_str(), 1);
    }

    std::string m_savedC;
    std::locale m_savedCpp;
    std::string m_savedLocPath;
    std::string m_compiledFolder;
    // Becomes true only after the comma has been seen, so a test has to ask active() before it
    // relies on the locale.
    bool m_active = false;
};

}  // namespace

TEST(Util, IntegersToText) {
    EXPECT_EQ(LxUtil::toString(0), u"0");
    EXPECT_EQ(LxUtil::toString(-1), u"-1");
    // The magnitude of INT_MIN does not fit an int, so a conversion that simply negated the value
    // first would overflow.
    EXPECT_EQ(LxUtil::toString(INT_MIN), u"-2147483648");
    // Covers the step from nine to ten digits and both ends of the 64-bit range, where the
    // magnitude of INT64_MIN is one more than INT64_MAX.
    const std::pair<std::int64_t, const char16_t*> wide[] = {
        {999999999, u"999999999"},
        {1000000000, u"1000000000"},
        {1234567890123, u"1234567890123"},
        {-1, u"-1"},
        {INT64_MIN, u"-9223372036854775808"},
        {INT64_MAX, u"9223372036854775807"},
    };
    for (const auto& [value, expected] : wide) EXPECT_EQ(LxUtil::toString(value), expected);
    EXPECT_EQ(LxUtil::toString(-1234567890123LL), u"-1234567890123");
}

TEST(Util, RealsToTextAsPercentG) {
    for (const double value :
         {0.0, 12.5, -0.001, 1e-5, 123456.0, 1234567.0, 3.14159265, 1e100, -2.5e-300, 100.0}) {
        char expected[64];
        // %g keeps six significant digits, so 1234567.0 becomes 1.23457e+06. It also follows the
        // process locale: a decimal comma left behind by another test would turn 12.5 into 12,5
        // here.
        std::snprintf(expected, sizeof expected, "%g", value);
        EXPECT_EQ(utf8(LxUtil::toString(value)), expected);
    }
}

TEST(Util, RoundsHalvesAwayFromZeroAndSaturates) {
    // Rounding halves to even would give 2 for 2.5. Values outside the int range, infinities
    // included, stop at the nearest limit, and NaN gives 0; a plain cast of these would be
    // undefined.
    const std::pair<double, int> cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {-2.4, -2},
        {0.4, 0},
        {1e12, INT_MAX},
        {-1e12, INT_MIN},
        {2147483647.0, INT_MAX},
        {-2147483648.0, INT_MIN},
        {HUGE_VAL, INT_MAX},
        {-HUGE_VAL, INT_MIN},
        {LxUtil::getNaN(), 0},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(LxUtil::roundToInteger(value), expected) << value;
    EXPECT_EQ(LxUtil::roundToInteger(2.5f), 3);
    EXPECT_EQ(LxUtil::roundToInteger(LxUtil::getNaNf()), 0);
    EXPECT_TRUE(LxUtil::isNaN(LxUtil::getNaN()));
    EXPECT_TRUE(LxUtil::isNaN(LxUtil::getNaNf()));
    EXPECT_FALSE(LxUtil::isNaN(1.0));
}

TEST(Util, ParsesNumbers) {
    struct Case {
        const char16_t* text;
        double value;
        int consumed;  // code units up to the end pointer
        bool fraction;
    };
    // Leading spaces count as consumed only if a number follows: "  -12.5px" ends at 2 + 5 = 7, "
    // x" at 0. A form feed is not skipped, an exponent is not read ("1e5" is 1), and a point after
    // digits sets the fraction flag even without decimals, as in "7.".
    const Case cases[] = {
        {u"  -12.5px", -12.5, 7, true}, {u"7.", 7, 2, true},
        {u".x", 0, 0, false},           {u"-", 0, 0, false},
        {u"1e5", 1, 1, false},          {u"+.25", 0.25, 4, true},
        {u"\f1", 0, 0, false},          {u"  x", 0, 0, false},
        {u"007", 7, 3, false},          {u"-.5;", -0.5, 3, true},
    };
    for (const auto& c : cases) {
        const UChar* end = nullptr;
        // Starts as the opposite of the expected value, so the check passes only if parseNumber
        // writes the flag.
        bool fraction = !c.fraction;
        EXPECT_EQ(LxUtil::parseNumber(c.text, &end, &fraction), c.value) << utf8(c.text);
        EXPECT_EQ(end - c.text, c.consumed) << utf8(c.text);
        EXPECT_EQ(fraction, c.fraction) << utf8(c.text);
    }
    EXPECT_EQ(LxUtil::parseNumber(u"42"), 42);
}

TEST(Util, NumbersTooLongForTheBufferAreNotRead) {
    // One digit too many: an integer part of 97 digits is refused whole, with 0 and the end at the
    // start, while 96 digits are still read.
    const std::u16string longInteger(97, u'1');
    const UChar* end = nullptr;
    EXPECT_EQ(LxUtil::parseNumber(longInteger.c_str(), &end, nullptr), 0);
    EXPECT_EQ(end, longInteger.c_str());
    const std::u16string fitting(96, u'1');
    // The tolerance of 1e81 against 1e95 asks for about fourteen correct digits.
    EXPECT_NEAR(LxUtil::parseNumber(fitting.c_str(), &end, nullptr), 1.111111111111111e95, 1e81);
    // A long fraction is consumed whole and read to double precision.
    const std::u16string longFraction = u"0." + std::u16string(200, u'3') + u"x";
    EXPECT_DOUBLE_EQ(LxUtil::parseNumber(longFraction.c_str(), &end, nullptr), 1.0 / 3);
    EXPECT_EQ(*end, u'x');
    // The point itself is never replaced by a digit beyond the buffer.
    const std::u16string pointAtTheLimit = std::u16string(95, u'0') + u"1." + std::u16string(10, u'9');
    EXPECT_EQ(LxUtil::parseNumber(pointAtTheLimit.c_str(), &end, nullptr), 1);
}

TEST(Util, ParsesHexNumbersAndSaturates) {
    const UChar* end = nullptr;
    const UChar* text = u" ff";
    // The last argument limits the digits: one is read after the space, giving 0xF and an end of 1
    // + 1 = 2. The calls with 0 or -1 read all digits.
    EXPECT_EQ(LxUtil::parseHexNum(text, &end, 1), 15u);
    EXPECT_EQ(end, text + 2);
    text = u"xyz";
    EXPECT_EQ(LxUtil::parseHexNum(text, &end, 0), 0u);
    EXPECT_EQ(end, text);
    text = u"  ;";
    EXPECT_EQ(LxUtil::parseHexNum(text, &end, 0), 0u);
    // Unlike parseNumber, the end stays behind the skipped spaces even though no digit follows.
    EXPECT_EQ(end, text + 2);
    EXPECT_EQ(LxUtil::parseHexNum(u"FFFFFFFF", nullptr, 0), 0xFFFFFFFFu);
    // This is 2 to the power of 32, the first value that does not fit, so the result stays at the
    // maximum.
    EXPECT_EQ(LxUtil::parseHexNum(u"100000000", nullptr, 0), 0xFFFFFFFFu);
    EXPECT_EQ(LxUtil::parseHexNum(u"123456789abcdef0123", nullptr, -1), 0xFFFFFFFFu);
    // Saturation depends on the value and not on the digit count: leading zeros may exceed eight
    // digits.
    EXPECT_EQ(LxUtil::parseHexNum(u"0000000000abc", nullptr, 0), 0xABCu);
}

TEST(Util, NumbersIgnoreTheProcessLocale) {
    DecimalCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma: install the locales package (de_DE.UTF-8)";
    EXPECT_EQ(LxUtil::toString(12.5), u"12.5");
    EXPECT_EQ(LxUtil::parseNumber(u"12.5"), 12.5);
    bool fraction = false;
    const UChar* end = nullptr;
    const UChar* text = u"12,5";
    // The comma ends the number even though the locale uses it as the decimal sign, so "12,5"
    // gives 12 with the end on the comma.
    EXPECT_EQ(LxUtil::parseNumber(text, &end, &fraction), 12);
    EXPECT_EQ(end, text + 2);
    EXPECT_FALSE(fraction);
    EXPECT_EQ(LxUtil::toString(1234567), u"1234567");
    // The pattern asks for no grouping, and the thousands separators of the locale must not slip
    // in.
    EXPECT_EQ(LxUtil::formatNumber(1234567, u"1", LxLang()), u"1234567");
}

TEST(Util, QuotesStrings) {
    struct Case {
        const char16_t* text;
        LxUtil::QuoteMode mode;
        const char16_t* expected;
    };
    // With both delimiters allowed, the one absent from the text is chosen, and the double quote
    // if both occur. A CSS escape gets a closing space only if the next character of the text is a
    // hex digit or whitespace: \A needs one before f but not before x. \D gets one too, although
    // the form feed after it is itself written as \C.
    const Case cases[] = {
        {u"say \"hi\"", Q_DOUBLE | Q_DOUBLED, u"\"say \"\"hi\"\"\""},
        {u"say \"hi\"", Q_DOUBLE | Q_SINGLE, u"'say \"hi\"'"},
        {u"it's", Q_DOUBLE | Q_SINGLE, u"\"it's\""},
        {u"\"'", Q_DOUBLE | Q_SINGLE | Q_DOUBLED, u"\"\"\"'\""},
        {u"a\nf", Q_DOUBLE | Q_CSS, u"\"a\\A f\""},
        {u"a\nx", Q_DOUBLE | Q_CSS, u"\"a\\Ax\""},
        {u"a\n", Q_DOUBLE | Q_CSS, u"\"a\\A\""},
        {u"\"\\ \r\f", Q_DOUBLE | Q_CSS, u"\"\\22\\5C  \\D \\C\""},
        {u"'\"", Q_SINGLE | Q_CSS, u"'\\27\"'"},
        {u"\u00E9", Q_U, u"\\u00E9"},
        {u"a\"`\\\x1F\U0001F600", Q_DOUBLE | Q_U, u"\"a\\u0022\\u0060\\u005C\\u001F\\uD83D\\uDE00\""},
        {u"x'y", Q_DOUBLED, u"x'y"},
        {u"plain", Q_NONE, u"plain"},
        {u"", Q_SINGLE, u"''"},
    };
    for (const auto& c : cases) EXPECT_EQ(LxUtil::quoteString(c.text, c.mode), c.expected) << utf8(c.text);
}

TEST(Util, ParsesStrings) {
    const UChar* text = u"'it''s' rest";
    const UChar* end = nullptr;
    // The doubled quote gives one apostrophe, and the end lies just behind the closing quote,
    // after seven units.
    EXPECT_EQ(LxUtil::parseString(text, &end, Q_SINGLE | Q_DOUBLED), u"it's");
    EXPECT_EQ(end, text + 7);
    struct Case {
        const char16_t* text;
        LxUtil::QuoteMode mode;
        const char16_t* expected;  // null: bogus
    };
    // The space after \41 belongs to the escape and disappears. A code point above 10FFFF gives
    // nothing, and an escaped line break, CR LF included, is dropped. Leading blanks are skipped
    // before a quote but kept when no delimiter is set. A missing closing quote makes the result
    // bogus.
    const Case cases[] = {
        {u"\"\\41 B\"", Q_DOUBLE | Q_CSS, u"AB"},
        {u"\"\\1F600x\"", Q_DOUBLE | Q_CSS, u"\U0001F600x"},
        {u"\"\\110000\"", Q_DOUBLE | Q_CSS, u""},
        {u"\"a\\\r\nb\\\"c\"", Q_DOUBLE | Q_CSS, u"ab\"c"},
        {u"'\\u0041\\uZ'", Q_SINGLE | Q_U, u"AuZ"},
        {u" \t\"x\"", Q_DOUBLE | Q_SINGLE, u"x"},
        {u"'x\"", Q_DOUBLE, nullptr},
        {u"\"unterminated", Q_DOUBLE, nullptr},
        {u"\"a\\", Q_DOUBLE | Q_CSS, nullptr},
        {u"\"a\\u", Q_DOUBLE | Q_U, nullptr},
        {u"\"a\\q\"", Q_DOUBLE | Q_U, nullptr},
        {u"back\\slash", Q_NONE, u"back\\slash"},
        {u"  lead", Q_NONE, u"  lead"},
    };
    for (const auto& c : cases) {
        const UnicodeString result = LxUtil::parseString(c.text, &end, c.mode);
        if (c.expected) {
            EXPECT_EQ(result, c.expected) << utf8(c.text);
        } else {
            EXPECT_TRUE(result.isBogus()) << utf8(c.text);
            // The pointer still holds the end of an earlier call, so this also shows that a failed
            // reading resets it to the start.
            EXPECT_EQ(end, c.text) << utf8(c.text);
        }
    }
}

TEST(Util, ParsesStringsUpToWhereTheReadingEnds) {
    struct Case {
        const char16_t* text;
        LxUtil::QuoteMode mode;
        const char16_t* expected;
        int end;  // code units read
    };
    const Case cases[] = {
        {u"\"x\" tail", Q_DOUBLE, u"x", 3},
        {u"ab\\qcd", Q_U, u"ab", 3},  // ends at the escaped unit
        {u"\\u\\u0041", Q_U, u"u\\u0041", 8},
        {u"ab\\", Q_CSS, u"ab", 2},  // ends at a lone backslash
        {u"a\\\fb\\\rc\\x\\41\t", Q_CSS, u"abcxA", 13},
    };
    for (const auto& c : cases) {
        const UChar* end = nullptr;
        EXPECT_EQ(LxUtil::parseString(c.text, &end, c.mode), c.expected) << utf8(c.text);
        EXPECT_EQ(end - c.text, c.end) << utf8(c.text);
    }
}

TEST(Util, StopsAtTheTerminatingZeroAfterAnEscape) {
    // Each text ends right after a backslash or an escape without its digits: the reading must
    // not look at the code units behind the terminating zero.
    for (const auto mode : {Q_U, Q_CSS, Q_NONE}) {
        // A heap block of exactly three units lets a memory checker report a read beyond the zero.
        auto* text = new UChar[3]{u'a', u'\\', 0};
        const UnicodeString result = LxUtil::parseString(text, nullptr, mode);
        EXPECT_FALSE(result.isBogus());
        delete[] text;
        auto* escape = new UChar[3]{u'\\', u'u', 0};
        EXPECT_FALSE(LxUtil::parseString(escape, nullptr, mode).isBogus());
        delete[] escape;
    }
}

TEST(Util, UnquotesStrings) {
    struct Case {
        const char16_t* text;
        LxUtil::QuoteMode mode;
        const char16_t* expected;  // null: bogus
    };
    // The whole text must be one quoted string, apart from blanks around it. An inner delimiter is
    // accepted as it is only when the mode offers no way to escape it: "a"b" gives a"b with plain
    // double quotes, but is bogus with CSS escapes or doubling.
    const Case cases[] = {
        {u"  \"abc\"  ", Q_DOUBLE, u"abc"},
        {u"\"a\"b\"", Q_DOUBLE, u"a\"b"},
        {u"\"a\"b\"", Q_DOUBLE | Q_CSS, nullptr},
        {u"\"a\"b\"", Q_DOUBLE | Q_DOUBLED, nullptr},
        {u"abc", Q_DOUBLE, nullptr},
        {u"abc", Q_NONE, u"abc"},
        {u"\"a\"b", Q_DOUBLE, nullptr},
        {u"'a''b'", Q_SINGLE | Q_DOUBLED, u"a'b"},
    };
    for (const auto& c : cases) {
        const UnicodeString result = LxUtil::unquoteString(c.text, c.mode);
        if (c.expected)
            EXPECT_EQ(result, c.expected) << utf8(c.text);
        else
            EXPECT_TRUE(result.isBogus()) << utf8(c.text);
    }
}

TEST(Util, QuotesAndUnquotesRoundTrip) {
    const UnicodeString texts[] = {u"plain", u"it's \"quoted\"", u"line\nbreak\\", u"\u00E9\U0001F600 tab\t"};
    // In modes with two delimiters quoteString picks one by the text, and unquoteString has to
    // recognise it from the same mode value.
    const LxUtil::QuoteMode modes[] = {Q_DOUBLE | Q_DOUBLED, Q_SINGLE | Q_CSS, Q_DOUBLE | Q_SINGLE | Q_U,
                                       Q_DOUBLE | Q_SINGLE | Q_DOUBLED};
    for (const auto& text : texts)
        for (const auto mode : modes)
            EXPECT_EQ(LxUtil::unquoteString(LxUtil::quoteString(text, mode), mode), text)
                << utf8(text) << " " << mode;
}

TEST(Util, QuotesUris) {
    // The quote is percent-encoded, so it cannot close the quoted URI early.
    EXPECT_EQ(LxUtil::quoteUri(u"a\"b"), u"url(\"a%22b\")");
}

TEST(Util, Base64AgreesWithTheSystemTool) {
    std::string bytes;
    // Since 7 is odd, each full block of 256 bytes holds every byte value once, and i / 256 shifts
    // the pattern from block to block. 7000 leaves a remainder of 1 when divided by 3, so the
    // padding "==" is covered too.
    for (int i = 0; i < 7000; ++i) bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
    const std::string path = testing::TempDir() + "pavo_base64_input.bin";
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before the tool reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    std::string expected;
    // -w0 turns off the tool's line wrapping, so its output can be compared as one string.
    if (FILE* tool = popen(("base64 -w0 " + path).c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, tool)) > 0;) expected.append(buffer, n);
        pclose(tool);
    }
    std::remove(path.c_str());
    ASSERT_FALSE(expected.empty()) << "the base64 tool did not run";
    std::istringstream in(bytes);
    const UnicodeString encoded = LxUtil::encodeBase64(in, static_cast<int>(bytes.size()));
    EXPECT_EQ(utf8(encoded), expected);

    // Decoding skips line breaks and stops at the first "=".
    UnicodeString wrapped;
    for (int32_t i = 0; i < encoded.length(); i += 76) wrapped.append(encoded, i, 76).append(u"\r\n");
    // Would add the bytes ABC to the output if decoding went on behind the padding.
    wrapped.append(u"=QUJD");
    std::ostringstream out;
    LxUtil::decodeBase64(wrapped.getTerminatedBuffer(), wrapped.length(), out);
    EXPECT_EQ(out.str(), bytes);
}

TEST(Util, Base64OfShortInputs) {
    const std::pair<const char*, const char16_t*> cases[] = {
        {"", u""}, {"f", u"Zg=="}, {"fo", u"Zm8="}, {"foo", u"Zm9v"}, {"foob", u"Zm9vYg=="}};
    for (const auto& [bytes, expected] : cases) {
        std::istringstream in(bytes);
        // A length of 0 still encodes the whole stream, as does the -5 further down.
        EXPECT_EQ(LxUtil::encodeBase64(in, 0), expected) << bytes;
        std::ostringstream out;
        const UnicodeString text(expected);
        LxUtil::decodeBase64(text.getBuffer(), text.length(), out);
        EXPECT_EQ(out.str(), bytes);
    }
    std::istringstream in("hi");
    // With a media type the result is a data URI. An empty second parameter, as in the next call,
    // leaves out its semicolon as well.
    EXPECT_EQ(LxUtil::encodeBase64(in, 2, u"text/plain", u"charset=US-ASCII"),
              u"data:text/plain;charset=US-ASCII;base64,aGk=");
    std::istringstream again("hi");
    EXPECT_EQ(LxUtil::encodeBase64(again, -5, u"text/plain", u""), u"data:text/plain;base64,aGk=");
    // Only the given length is read.
    std::ostringstream out;
    // Four of the eight units make one full group, foo; reading on would give foobar.
    LxUtil::decodeBase64(u"Zm9vYmFy", 4, out);
    EXPECT_EQ(out.str(), "foo");
}

TEST(Util, StandardEncodingNames) {
    const pavotest::HeldNameTable held;
    // Case and surrounding blanks do not matter. An empty name means UTF-8, UTF-16 and UTF-32
    // without a byte order become little-endian, and an unknown name gives an empty string.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"", u"UTF-8"},
        {u" utf-16 ", u"UTF-16LE"},
        {u"utf-32", u"UTF-32LE"},
        {u"utf-8", u"UTF-8"},
        {u"shift_jis", u"Shift_JIS"},
        {u"iso-8859-1", u"ISO_8859-1:1987"},  // ICU's IANA name
        {u"ChineseBig5", u"Big5"},
        {u"no-such-encoding", u""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(LxUtil::getStandardEncoding(name), expected) << utf8(name);
}

TEST(Util, ModifiedJulianDays) {
    struct Case {
        int year, month, day, mjd;
    };
    // 4 and 15 October 1582 are neighbouring day numbers, because the change to the Gregorian
    // calendar skipped the dates between. 2000 and 2400 have a 29 February, 1900 does not.
    const Case cases[] = {
        {1858, 11, 17, 0},     {2000, 1, 1, 51544},   {1582, 10, 15, -100840}, {1582, 10, 4, -100841},
        {2000, 2, 29, 51603},  {2000, 3, 1, 51604},   {1199, 12, 31, -240644}, {1900, 3, 1, 15079},
        {2400, 2, 29, 197700}, {2026, 12, 29, 61403},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LxUtil::modifiedJulianDay(c.year, c.month, c.day), c.mjd)
            << c.year << "-" << c.month << "-" << c.day;
        int year = 0, month = 0, day = 0;
        LxUtil::mjd2Date(c.mjd, year, month, day);
        // Packs the date into one number, 20000229 for 29 February 2000, so that one comparison
        // covers all three parts.
        EXPECT_EQ(year * 10000 + month * 100 + day, c.year * 10000 + c.month * 100 + c.day) << c.mjd;
    }
    // Every day of four centuries comes back as itself.
    for (int mjd = -150000; mjd < 0; mjd += 37) {
        int year, month, day;
        // The loop samples every 37th day, from about 410 years before day 0, and so crosses the
        // calendar change at -100840.
        LxUtil::mjd2Date(mjd, year, month, day);
        ASSERT_EQ(LxUtil::modifiedJulianDay(year, month, day), mjd);
    }
    // Day 0 was a Wednesday, so weekdays count from Sunday as 0.
    EXPECT_EQ(LxUtil::mjd2WeekDay(0), 3);
    EXPECT_EQ(LxUtil::mjd2WeekDay(-1), 2);
    EXPECT_EQ(LxUtil::mjd2WeekDay(51544), 6);
    // The remainder is taken before the offset is added, because it may be negative: INT_MIN % 7
    // is -2, and (-2 + 10) % 7 gives 1. The 10 is the offset 3 plus 7 to keep the sum positive.
    EXPECT_EQ(LxUtil::mjd2WeekDay(INT_MIN), ((INT_MIN % 7) + 10) % 7);
}
