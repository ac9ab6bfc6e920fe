// LxTokenizer: raw tokens, typed values, signs, exponents, function calls and list items.
#include <PavoCommon/values/LxTokenizer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;
using Tok = LxTokenizer;

namespace {

// The tokens of a text as "kind:text" (kind a name, or the character itself).
std::vector<std::string> tokens(const UnicodeString& text, Tok::TokenizerType mode = Tok::TOKENIZER_DEFAULT) {
    std::vector<std::string> out;
    Tok tokenizer(text, mode);
    // A single-character token uses its character code as its kind, which is why the default case
    // can print the kind itself. The narrowing to char is exact for ASCII.
    for (int kind = tokenizer.nextToken(); kind != Tok::TOKEN_END; kind = tokenizer.nextToken()) {
        std::string token;
        switch (kind) {
            case Tok::TOKEN_NAME: token = "name:"; break;
            case Tok::TOKEN_NUMBER: token = "number:"; break;
            case Tok::TOKEN_STRING: token = "string:"; break;
            case Tok::TOKEN_COLOR: token = "color:"; break;
            default: token = std::string(1, static_cast<char>(kind)); break;
        }
        // For a number the token text is just what follows the digits, so "12px" gives "number:px"
        // and a bare 5 gives "number:". A single-character token has empty text.
        out.push_back(token + utf8(tokenizer.getTokenText()));
    }
    return out;
}

// Lets the expected tokens be written inside EXPECT_EQ. A bare braced list would not work there,
// because the preprocessor splits macro arguments at commas inside braces.
std::vector<std::string> list(std::initializer_list<const char*> items) {
    return {items.begin(), items.end()};
}

// Reads just the first typed value; the tokenizer is a temporary and is gone when the value is
// checked.
LxValue value(const char16_t* text) {
    return Tok(UnicodeString(text)).nextTokenValue();
}

}  // namespace

TEST(Tokenizer, EndIsPermanent) {
    // The third text needs its explicit length, as the constructor would otherwise stop at the
    // leading zero character. That character ends the input, so "tail" is not reached.
    for (const UnicodeString& text :
         {UnicodeString(), UnicodeString(u" \t\r\n "), UnicodeString(u"\0tail", 5)}) {
        Tok tokenizer(text);
        EXPECT_EQ(tokenizer.nextToken(), Tok::TOKEN_END);
        EXPECT_EQ(tokenizer.nextToken(), Tok::TOKEN_END);
        EXPECT_TRUE(tokenizer.nextTokenValue().isNull());
    }
    UnicodeString bogus;
    bogus.setToBogus();
    EXPECT_EQ(Tok(bogus).nextToken(), Tok::TOKEN_END);
    // Before the first read the type is TOKEN_NONE, which differs from TOKEN_END even on empty
    // text.
    EXPECT_EQ(Tok(UnicodeString()).getTokenType(), Tok::TOKEN_NONE);
    // Form feed is no white space here.
    EXPECT_EQ(tokens(u"\fa"), list({"\f", "name:a"}));
}

TEST(Tokenizer, RawTokens) {
    struct Case {
        const char16_t* text;
        std::vector<std::string> expected;
    };
    // Raw reading takes no exponent: "1e3px" is the number 1 followed by the text e3px. A "#"
    // without a hex digit after it and a quote without its partner are returned as single
    // characters, and reading goes on right behind them. The sign of -5 is a token of its own;
    // nextTokenValueSigned joins the two.
    const Case cases[] = {
        {u"12px", list({"number:px"})},
        {u"12foo 50% .5", list({"number:foo", "number:%", "number:"})},
        {u"1e3px", list({"number:e3px"})},
        {u"#g", list({"#", "name:g"})},
        {u"'abc", list({"'", "name:abc"})},
        {u"'say \"x\"' \"it's\"", list({"string:say \"x\"", "string:it's"})},
        {u"-5", list({"-", "number:"})},
        {u"a.b-c_d·e:f", list({"name:a.b-c_d·e", ":", "name:f"})},
        {u"-cv-foo", list({"-", "name:cv-foo"})},
        {u"3. x", list({"number:", "name:x"})},
        {u"rgb(1,2)", list({"name:rgb", "(", "number:", ",", "number:", ")"})},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(tokens(UnicodeString(text)), expected) << utf8(text);
    // In both CSS modes a leading hyphen belongs to the name, where the default mode splits it
    // off.
    EXPECT_EQ(tokens(u"-cv-foo -CV-x", Tok::TOKENIZER_CSS), list({"name:-cv-foo", "name:-CV-x"}));
    EXPECT_EQ(tokens(u"-cv-foo", Tok::TOKENIZER_CSS2), list({"name:-cv-foo"}));
    EXPECT_EQ(tokens(u"text/plain;charset=x", Tok::TOKENIZER_MIME),
              list({"name:text", "/", "name:plain", ";", "name:charset", "=", "name:x"}));
    // In MIME mode digits, "#" and single quotes are ordinary name characters; of the forms tried
    // here just the double quotes still make a string.
    EXPECT_EQ(tokens(u"12.5 #a 'b' \"c\"", Tok::TOKENIZER_MIME),
              list({"name:12.5", "name:#a", "name:'b'", "string:c"}));
}

TEST(Tokenizer, NumberValues) {
    struct Case {
        const char16_t* text;
        LxValueType type;
        LxValueUnitType unit;
        float number;
    };
    // A number is an integer if it has no known unit, no fraction other than zero and fits an int:
    // 3.0 is an integer, 2147483648 is real. With a known unit it is real even when whole. The two
    // rows around the int limit have the same float, since 2147483647 rounds up to 2147483648, so
    // there the type column is what tells them apart.
    const Case cases[] = {
        {u"12px", VALUE_REAL, UNIT_PX, 12},
        {u"12PX", VALUE_REAL, UNIT_PX, 12},
        {u"12foo", VALUE_INTEGER, UNIT_NUMBER, 12},
        {u"50%", VALUE_REAL, UNIT_PERCENT, 50},
        {u"3.0", VALUE_INTEGER, UNIT_NUMBER, 3},
        {u"3.", VALUE_INTEGER, UNIT_NUMBER, 3},
        {u"1.5", VALUE_REAL, UNIT_NUMBER, 1.5f},
        {u"2147483647", VALUE_INTEGER, UNIT_NUMBER, 2147483647.0f},
        {u"2147483648", VALUE_REAL, UNIT_NUMBER, 2147483648.0f},
        {u"10Hz", VALUE_REAL, UNIT_HZ, 10},
        {u"10khz", VALUE_REAL, UNIT_KHZ, 10},
        {u"2twip", VALUE_REAL, UNIT_TWIP, 2},
        {u"1dd", VALUE_REAL, UNIT_DD, 1},
        {u"300dpi", VALUE_REAL, UNIT_DPI, 300},
        {u"3Q", VALUE_REAL, UNIT_Q, 3},
        {u".25in", VALUE_REAL, UNIT_IN, 0.25f},
    };
    for (const auto& [text, type, unit, number] : cases) {
        LxValue v = value(text);
        EXPECT_EQ(v.getValueType(), type) << utf8(text);
        EXPECT_EQ(v.getUnitType(), unit) << utf8(text);
        // The number is asked for in its own unit, so no conversion can hide a wrong reading.
        EXPECT_EQ(v.getRealValue(unit), number) << utf8(text);
    }
    // An unknown unit is read again as the next token; a known one is lower-cased.
    Tok unknown(u"12foo");
    EXPECT_EQ(unknown.nextTokenValue().getIntegerValue(), 12);
    // Offset 2 is just behind "12": the unknown unit has been given back and the token text
    // cleared.
    EXPECT_EQ(unknown.getOffset(), 2);
    EXPECT_TRUE(unknown.getTokenText().isEmpty());
    EXPECT_EQ(unknown.nextTokenValue().getNameValue().toString(), u"foo");
    // Lower-casing may lengthen a unit text (İ becomes two units); it is given back as written.
    Tok lengthened(u"12\u0130x");
    EXPECT_EQ(lengthened.nextTokenValue().getIntegerValue(), 12);
    EXPECT_EQ(lengthened.nextTokenValue().getStringValue(), u"\u0130x");
    Tok known(u"12PT");
    known.nextTokenValue();
    EXPECT_EQ(known.getTokenText(), u"pt");
    EXPECT_EQ(known.getNumber(), 12);
}

TEST(Tokenizer, OverlongNumbersStillMovePastTheirDigits) {
    // Builds 1 followed by 201 zeros and then ".5 next". The number reads as 0, but all digits and
    // the fraction are consumed, so the next token is the word and not a leftover digit.
    UnicodeString digits = UnicodeString(u"1")
                               .append(UnicodeString(u"0").append(UnicodeString(200, u'0', 200)))
                               .append(u".5 next");
    Tok tokenizer(digits);
    EXPECT_EQ(tokenizer.nextToken(), Tok::TOKEN_NUMBER);
    EXPECT_EQ(tokenizer.getNumber(), 0);
    EXPECT_EQ(tokenizer.nextToken(), Tok::TOKEN_NAME);
    EXPECT_EQ(tokenizer.getTokenText(), u"next");
}

TEST(Tokenizer, OtherValues) {
    LxValue name = value(u"Bold");
    EXPECT_TRUE(name.isName());
    EXPECT_EQ(name.getStringValue(), u"Bold");  // case kept
    EXPECT_EQ(value(u"bold").getNameValue(), NAME_bold);
    EXPECT_TRUE(value(u"'a b'").isLiteralString());
    EXPECT_EQ(value(u"'a b'").getStringValue(), u"a b");
    // Up to three digits count as short form with each digit doubled: "#12" is taken as 012 and
    // gives 00 11 22. Four digits are read as a plain hex number. Nine digits need more than 32
    // bits and give -1.
    const std::pair<const char16_t*, int> colours[] = {{u"#abc", 0xAABBCC},
                                                       {u"#12", 0x001122},
                                                       {u"#abcd", 0xABCD},
                                                       {u"#a1b2c3", 0xA1B2C3},
                                                       {u"#123456789", -1}};
    for (auto [text, rgb] : colours) {
        LxValue colour = value(text);
        EXPECT_TRUE(colour.isColor() && colour.isInteger()) << utf8(text);
        EXPECT_EQ(colour.getIntegerValue(), rgb) << utf8(text);
    }
    LxValue comma = value(u",");
    // A separator becomes a character value whose integer is its character code.
    EXPECT_TRUE(comma.isCharacter());
    EXPECT_EQ(comma.getIntegerValue(), u',');
}

TEST(Tokenizer, SignedNumbers) {
    EXPECT_EQ(Tok(u"-5").nextTokenValueSigned().getIntegerValue(), -5);
    EXPECT_EQ(Tok(u"+5").nextTokenValueSigned().getIntegerValue(), 5);
    LxValue negative = Tok(u"-.5em").nextTokenValueSigned();
    EXPECT_EQ(negative.getRealValue(UNIT_EM), -0.5f);
    Tok numberField(u"-12pt");
    numberField.nextTokenValueSigned();
    // The sign reaches the tokenizer's own number too, not just the returned value.
    EXPECT_EQ(numberField.getNumber(), -12);
    // The sign joins a number that follows it directly. With a space between them it is returned
    // alone as a character.
    LxValue lone = Tok(u"- 5").nextTokenValueSigned();
    EXPECT_TRUE(lone.isCharacter());
    EXPECT_EQ(lone.getIntegerValue(), u'-');
    // In MIME mode a sign before a digit is part of a name, as every MIME token character is.
    Tok mime(u"-1x y", Tok::TOKENIZER_MIME);
    EXPECT_EQ(mime.nextTokenValueSigned().getStringValue(), u"-1x");
    EXPECT_EQ(mime.nextTokenValueSigned().getStringValue(), u"y");
    // A pushed-back sign still begins a signed number.
    Tok pushed(u"-7");
    pushed.nextToken();
    pushed.pushBack();
    EXPECT_EQ(pushed.nextTokenValueSigned().getIntegerValue(), -7);
    // Pushing back before the first token steps back before nothing: the text is read from its start.
    Tok premature(u"8");
    premature.pushBack();
    EXPECT_EQ(premature.nextTokenValueSigned().getIntegerValue(), 8);
    EXPECT_EQ(premature.getOffset(), 1);
}

TEST(Tokenizer, Exponents) {
    EXPECT_EQ(Tok(u"1e3").nextTokenValueExp().getRealValue(UNIT_NUMBER), 1000.0f);
    EXPECT_EQ(Tok(u"2e-2").nextTokenValueExp().getRealValue(UNIT_NUMBER), 0.02f);
    // The exponent is taken off before the unit is looked up, so 2E+2px is 200 with the unit px.
    LxValue withUnit = Tok(u"2E+2px").nextTokenValueExp();
    EXPECT_EQ(withUnit.getUnitType(), UNIT_PX);
    EXPECT_EQ(withUnit.getRealValue(UNIT_PX), 200.0f);

    // An "e" without digits behind it is no exponent. The number stays an integer and the "e" is
    // read again as the next token.
    Tok bare(u"1e");
    LxValue one = bare.nextTokenValueExp();
    EXPECT_TRUE(one.isInteger());
    EXPECT_EQ(one.getIntegerValue(), 1);
    EXPECT_EQ(bare.nextTokenValue().getStringValue(), u"e");

    Tok comma(u"1e,");
    EXPECT_EQ(comma.nextTokenValueExp().getIntegerValue(), 1);
    // The look ahead past "e" to the comma must be undone completely: the offset is back behind
    // the 1 and the token type is still a number.
    EXPECT_EQ(comma.getOffset(), 1);
    EXPECT_EQ(comma.getTokenType(), Tok::TOKEN_NUMBER);
    EXPECT_EQ(comma.nextTokenValue().getStringValue(), u"e");

    // Without the Exp variant, e3 is just an unknown unit and is given back as a name.
    Tok plain(u"1e3");
    EXPECT_EQ(plain.nextTokenValue().getIntegerValue(), 1);
    EXPECT_EQ(plain.nextTokenValue().getStringValue(), u"e3");

    EXPECT_EQ(Tok(u"1e x").nextTokenDoubleExp(), 1.0);
    EXPECT_EQ(Tok(u"1e-7").nextTokenDoubleExp(), 1e-7);
    EXPECT_EQ(Tok(u"12pt").nextTokenDoubleExp(), 12.0);
    // A colour yields its hex digits as a number, a name yields 0, and a known unit is ignored, so
    // 12pt gives 12.
    EXPECT_EQ(Tok(u"#102030").nextTokenDoubleExp(), double(0x102030));
    EXPECT_EQ(Tok(u"name").nextTokenDoubleExp(), 0.0);
    // A unit after a number keeps it from taking an exponent.
    EXPECT_EQ(Tok(u"5em").nextTokenValueExp().getUnitType(), UNIT_EM);
}

TEST(Tokenizer, FunctionsAndGroups) {
    // The quotes are removed and the space is escaped as %20, so the result differs from the
    // source text.
    LxValue uri = Tok(u"url('a b.png') next").nextTokenValueFunc();
    EXPECT_TRUE(uri.isUriString());
    EXPECT_EQ(uri.getStringValue(), u"a%20b.png");
    EXPECT_EQ(Tok(u"url(\"x.svg\")").nextTokenValueFunc().getStringValue(), u"x.svg");
    // Only the name as interned, in its own case, reads a URI.
    EXPECT_TRUE(Tok(u"URL(x)").nextTokenValueFunc().isUnknownString());

    // A call that is not evaluated comes back as its full source text, name and brackets included.
    // In contrast, rgb below is turned into a colour.
    LxValue other = Tok(u"attr(x, y)").nextTokenValueFunc();
    EXPECT_TRUE(other.isUnknownString());
    EXPECT_EQ(other.getStringValue(), u"attr(x, y)");

    LxValue colour = Tok(u"rgb(255,0,0)").nextTokenValueFunc();
    EXPECT_TRUE(colour.isColor());
    EXPECT_EQ(colour.getColorValue().getRGB(), 0xFF0000u);

    // Brackets without a name are read as one group by matching their depth, so the inner ")" does
    // not end it and the 4 is left for the next read.
    Tok group(u"(1 (2) 3) 4");
    EXPECT_EQ(group.nextTokenValueFunc().getStringValue(), u"(1 (2) 3)");
    EXPECT_EQ(group.nextTokenValueFunc().getIntegerValue(), 4);

    // A space before the bracket means this is no call: the name is returned alone and the bracket
    // remains.
    Tok spaced(u"foo (1)");
    EXPECT_EQ(spaced.nextTokenValueFunc().getNameValue().toString(), u"foo");
    EXPECT_EQ(spaced.nextToken(), u'(');

    EXPECT_EQ(Tok(u"f(g(h(1)), 2) rest").nextTokenValueFunc().getStringValue(), u"f(g(h(1)), 2)");
    // A missing closing bracket does not fail; the value runs to the end of the text.
    EXPECT_EQ(Tok(u"f(unclosed").nextTokenValueFunc().getStringValue(), u"f(unclosed");
    EXPECT_EQ(Tok(u"12pt").nextTokenValueFunc().getUnitType(), UNIT_PT);
}

TEST(Tokenizer, DeepNestingReadsInLinearTimeWithoutRecursion) {
    const int depth = 1000000;
    // A million open brackets would need as many stack frames if each level were a call, so a
    // recursive reader would overflow here. The expected length is 1000000 + 1 + 1000000
    // characters.
    UnicodeString groups(depth, u'(', depth);
    groups.append(u"x").append(UnicodeString(depth, u')', depth)).append(u" after");
    Tok tokenizer(groups);
    LxValue whole = tokenizer.nextTokenValueFunc();
    EXPECT_EQ(whole.getStringValue().length(), 2 * depth + 1);
    EXPECT_EQ(tokenizer.nextTokenValueFunc().getStringValue(), u"after");

    UnicodeString calls;
    // The same depth with named calls that are left open: 1000000 times the two characters "f("
    // must all be returned.
    for (int i = 0; i < depth; ++i) calls.append(u"f(");
    LxValue unclosed = Tok(calls).nextTokenValueFunc();
    EXPECT_EQ(unclosed.getStringValue().length(), 2 * depth);
}

TEST(Tokenizer, SeparatedItems) {
    Tok items(u"a  \"b c\" d, e");
    // An item may consist of several tokens. Quotes are dropped and each run of white space
    // becomes one space.
    EXPECT_EQ(items.nextSeparatedValue(u','), u"a b c d");
    // Offset 12 is the "e": the comma at 10 and the space after it have been consumed with the
    // item.
    EXPECT_EQ(items.getOffset(), 12);
    EXPECT_EQ(items.getTokenType(), Tok::TOKEN_STRING);
    EXPECT_EQ(items.nextSeparatedValue(u','), u"e");
    // At the end the item is empty, but an empty item before a separator looks the same, as ", x"
    // shows below. A caller that loops should therefore look at the token type for TOKEN_END.
    EXPECT_EQ(items.nextSeparatedValue(u','), u"");
    EXPECT_EQ(items.getTokenType(), Tok::TOKEN_END);

    Tok leading(u", x");
    EXPECT_EQ(leading.nextSeparatedValue(u','), u"");
    EXPECT_EQ(leading.nextSeparatedValue(u','), u"x");

    Tok unterminated(u"'open, ended");
    // An unclosed quote protects the comma up to the end of the text, and the quote itself is
    // removed.
    EXPECT_EQ(unterminated.nextSeparatedValue(u','), u"open, ended");

    Tok spaces(u"one two  three");
    EXPECT_EQ(spaces.nextSeparatedValue(u' '), u"one");
    EXPECT_EQ(spaces.nextSeparatedValue(u' '), u"two");

    Tok pushed(u"a&b");
    EXPECT_EQ(pushed.nextSeparatedValue(u'&'), u"a");
    // Pushing back returns the whole item, so the same text is read again before "b" follows.
    pushed.pushBack();
    EXPECT_EQ(pushed.nextSeparatedValue(u'&'), u"a");
    EXPECT_EQ(pushed.nextSeparatedValue(u'&'), u"b");
}

TEST(Tokenizer, Separators) {
    Tok tokenizer(u"  , x");
    // Scanning looks past the white space without moving, so the offset stays 0. Skipping also
    // consumes the space behind the comma and stops at 4, the "x".
    EXPECT_TRUE(tokenizer.scanSeparator(u','));
    EXPECT_EQ(tokenizer.getOffset(), 0);
    EXPECT_TRUE(tokenizer.skipSeparator(u','));
    EXPECT_EQ(tokenizer.getOffset(), 4);
    EXPECT_FALSE(tokenizer.skipSeparator(u','));
    EXPECT_FALSE(tokenizer.skipSeparator(u' '));
    tokenizer.nextToken();
    tokenizer.pushBack();
    // While a token is pushed back, its text is not matched as a separator, and the failed
    // attempts must leave it in place for the nextToken call below.
    EXPECT_FALSE(tokenizer.scanSeparator(u'x'));
    EXPECT_FALSE(tokenizer.skipSeparator(u'x'));
    EXPECT_EQ(tokenizer.nextToken(), Tok::TOKEN_NAME);
    Tok end(u"");
    // The end of the text does not count as a separator, even when the character asked for is 0.
    EXPECT_FALSE(end.skipSeparator(0));
    EXPECT_EQ(end.nextToken(), Tok::TOKEN_END);
}

TEST(Tokenizer, CopiesContinueIndependently) {
    // Allocated on the heap so that it can be deleted before its copies are read. A copy that
    // still pointed into the original's text would then read freed memory.
    auto* first = new Tok(u"alpha beta gamma");
    first->nextToken();
    Tok copy(*first);
    Tok assigned(u"");
    assigned = *first;
    // Moves the original on to beta after both copies were made; they must still stand behind
    // alpha, at offset 5.
    EXPECT_EQ(first->nextToken(), Tok::TOKEN_NAME);
    delete first;
    EXPECT_EQ(copy.getTokenText(), u"alpha");
    EXPECT_EQ(copy.getOffset(), 5);
    EXPECT_EQ(copy.nextTokenValue().getStringValue(), u"beta");
    EXPECT_EQ(*copy.getPtr(), u' ');
    EXPECT_EQ(assigned.nextTokenValue().getStringValue(), u"beta");
    EXPECT_EQ(assigned.nextTokenValue().getStringValue(), u"gamma");
    assigned.setTokenizerType(Tok::TOKENIZER_MIME);
    EXPECT_EQ(assigned.getTokenizerType(), Tok::TOKENIZER_MIME);
}
