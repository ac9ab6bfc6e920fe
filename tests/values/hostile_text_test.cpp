// Every reader of value text on many generated texts: it always ends, always moves forward, and
// answers failures with the neutral result instead of crashing (run it under the sanitizers too).
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>

#include <gtest/gtest.h>

#include <random>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// Texts built from the pieces that the grammars care about, so that most of them come close to
// being valid.
std::vector<UnicodeString> generatedTexts(int count) {
    // Half of a surrogate pair is not valid in a string literal, so it is written as an array,
    // with the 0 that append() needs to find the end.
    static const char16_t LONE_SURROGATE[] = {0xD800, 0};
    static const char16_t* const PIECES[] = {
        u"(",           u")",
        u",",           u"#",
        u"'",           u"\"",
        u"-",           u"+",
        u".",           u"%",
        u"e",           u"E",
        u" ",           u"\t",
        u"=",           u"&",
        u"/",           u";",
        u"0",           u"7",
        u"255",         u"1.5",
        u"1e",          u"pt",
        u"PX",          u"em",
        u"in",          u"rgb",
        u"rgb-icc",     u"icc-color",
        u"url",         u"#CMYK",
        u"#SEPARATION", u"#REGISTRATION",
        u"#GRAYSCALE",  u"#f00",
        u"#abcdef12",   u"red",
        u"page",        u"zoom",
        u"view",        u"viewrect",
        u"fith",        u"nameddest",
        u"javascript",  u"fitr",
        u"xyz",         u"-cv-",
        u"\u0130",      u"\u00B7",
        u"%41",         u"%",
        LONE_SURROGATE, u"\uFFFF",
    };
    // The fixed seed makes a failure repeatable with the same standard library. The distributions
    // may be implemented differently elsewhere, so another library can yield other texts.
    std::mt19937 random(20261229);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(PIECES) - 1);
    std::uniform_int_distribution<int> length(0, 24);
    std::vector<UnicodeString> texts;
    for (int i = 0; i < count; ++i) {
        UnicodeString text;
        // Up to 24 pieces are joined without separators, so neighbours can fuse into new tokens,
        // such as 7 and pt into 7pt. A length of 0 gives the empty text, which the readers must
        // handle too.
        for (int n = length(random); n > 0; --n) text.append(PIECES[piece(random)]);
        texts.push_back(text);
    }
    return texts;
}

}  // namespace

TEST(HostileText, TokenizerAlwaysMovesForwardToTheEnd) {
    for (const UnicodeString& text : generatedTexts(4000)) {
        for (auto mode :
             {LxTokenizer::TOKENIZER_DEFAULT, LxTokenizer::TOKENIZER_CSS, LxTokenizer::TOKENIZER_MIME}) {
            LxTokenizer tokenizer(text, mode);
            int reads = 0;
            while (!tokenizer.nextTokenValueFunc().isNull()) {
                // Each token has to use up at least one code unit, so there can be no more tokens
                // than units. The bound turns a tokenizer that stands still into a failure instead
                // of an endless loop.
                ASSERT_LE(++reads, text.length()) << utf8(text);
                ASSERT_LE(tokenizer.getOffset(), text.length()) << utf8(text);
            }
            // The end is lasting: asking again after the null token must report the end once more.
            EXPECT_EQ(tokenizer.nextToken(), LxTokenizer::TOKEN_END) << utf8(text);

            LxTokenizer items(text, mode);
            // An empty item alone does not mean the end, since ",," has empty items between its
            // separators; the token type must say so as well. A text of n commas has n + 1 items,
            // hence the extra 1 in the bound.
            for (reads = 0; !(items.nextSeparatedValue(u',').isEmpty() &&
                              items.getTokenType() == LxTokenizer::TOKEN_END);)
                ASSERT_LE(++reads, text.length() + 1) << utf8(text);
        }
    }
}

TEST(HostileText, ParsersGiveNeutralResults) {
    for (const UnicodeString& text : generatedTexts(4000)) {
        for (bool extended : {false, true}) {
            LxValue colour = LxParser::parseColor(text, extended);
            if (colour.isUnknownString()) {
                EXPECT_EQ(colour.getStringValue(), text);
            }
            // The results are dropped on purpose: whatever the parser returned, reading it as a
            // colour or printing it must simply come back.
            colour.getColorValue();
            colour.toString();
        }
        LxValue whole = LxParser::parse(text);
        if (whole.isUnknownString()) {
            EXPECT_EQ(whole.getStringValue(), text);
        }
        // The same text goes through each link reader, whichever syntax it resembles. Null, a
        // compound and a string are the accepted outcomes; a number or a bare name would be a
        // failure.
        for (const LxValue& link :
             {LxParser::parsePDFOpenParameters(text, false), LxParser::parsePDFOpenParameters(text, true),
              LxParser::parseInternalDestination(text, 3), LxParser::parseXlinkHref(text),
              LxParser::parseExcelOpenParameters(text), LxParser::parseUriFragmentParameters(text, true)}) {
            EXPECT_TRUE(link.isNull() || link.isCompound() || link.isString()) << utf8(text);
            link.toString();
            link.getLengthValue();
        }
        // This reader has no null result: the destination type is a name in the unnamed item even
        // for nonsense.
        EXPECT_TRUE(LxParser::parseDestinationType(text).getNamedItem(NAME_EMPTY).isName()) << utf8(text);
    }
}
