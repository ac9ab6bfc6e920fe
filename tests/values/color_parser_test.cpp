// LxParser::parseColor: keywords, hexadecimal colours, rgb(), rgb-icc(), icc-color().
#include <PavoCommon/values/LxParser.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// `extended` defaults to false, so a call with one argument tests strict mode, and the tests of
// extended mode pass true explicitly.
LxValue parse(const char16_t* text, bool extended = false) {
    return LxParser::parseColor(UnicodeString(text), extended);
}

// A failed parse is reported through the value itself: an unknown string holding the input exactly
// as given, outer spaces included. Both halves are checked, because a caller that gets such a
// value back still relies on having the original text.
void expectUnknown(const char16_t* text, bool extended = false) {
    LxValue value = parse(text, extended);
    EXPECT_TRUE(value.isUnknownString()) << utf8(text) << " gave " << utf8(value.toString());
    EXPECT_EQ(value.getStringValue(), UnicodeString(text));
}

}  // namespace

TEST(ColorParser, HexadecimalColours) {
    // Three digits are doubled one by one, so #F00 becomes FF0000. Four digits are not a short
    // form with alpha: #abcd is read as the plain number 0x00ABCD. Spaces around the colour are
    // skipped.
    const std::pair<const char16_t*, unsigned int> cases[] = {
        {u"#F00", 0xFF0000}, {u"#abcd", 0x00ABCD}, {u"#a1b2c3", 0xA1B2C3}, {u"  #0f0  ", 0x00FF00}};
    for (auto [text, rgb] : cases) {
        LxValue value = parse(text);
        EXPECT_TRUE(value.isInteger() && value.isColor()) << utf8(text);
        EXPECT_EQ(value.getColorValue().getRGB(), rgb) << utf8(text);
    }
    // The same text is refused in strict mode and accepted in extended mode, where whatever
    // follows a valid colour is dropped.
    expectUnknown(u"#F00 trailing");
    EXPECT_EQ(parse(u"#F00 trailing", true).getColorValue().getRGB(), 0xFF0000u);
}

TEST(ColorParser, SingleValuesComeBackAsTheyAre) {
    // A lone keyword stays a name with the keyword unit and is not turned into an RGB integer, so
    // isColor() is false here even though getColorValue() could resolve it.
    LxValue red = parse(u"red");
    EXPECT_TRUE(red.isName());
    EXPECT_EQ(red.getUnitType(), UNIT_KEYWORD);
    EXPECT_FALSE(red.isColor());
    LxValue length = parse(u"12pt");
    EXPECT_TRUE(length.isReal());
    EXPECT_EQ(length.getUnitType(), UNIT_PT);
    EXPECT_EQ(parse(u"-5").getIntegerValue(), -5);
    EXPECT_TRUE(parse(u"'quoted text'").isLiteralString());
    // From here on the inputs are not a single complete value: two values in a row, nothing but
    // spaces, a bare separator, or a function that is not a colour function.
    expectUnknown(u"12pt 5");
    expectUnknown(u"");
    expectUnknown(u"   ");
    expectUnknown(u",");
    expectUnknown(u"red blue");
    expectUnknown(u"red(1)");
    EXPECT_TRUE(LxParser::parseColor(UnicodeString(), false).isUnknownString());
}

TEST(ColorParser, RgbFunction) {
    // Channels may be separated by commas or spaces. 50% of 255 is 127.5, which rounds to 128
    // (0x80), and the plain number 127.5 does the same. Values out of range are clamped: 300
    // becomes 255 and -20 becomes 0.
    const std::pair<const char16_t*, unsigned int> cases[] = {
        {u"rgb(255, 0, 0)", 0xFF0000},       {u"rgb(255 0 0)", 0xFF0000},
        {u"rgb(100%, 0%, 0%)", 0xFF0000},    {u"rgb(50%, 50%, 50%)", 0x808080},
        {u"rgb(300, -20, 127.5)", 0xFF0080}, {u" rgb( 1 , 2 , 3 ) ", 0x010203},
    };
    for (auto [text, rgb] : cases) {
        LxValue value = parse(text);
        EXPECT_TRUE(value.isInteger() && value.isColor()) << utf8(text);
        EXPECT_EQ(value.getColorValue().getRGB(), rgb) << utf8(text);
    }
    // The function needs exactly three numeric channels, its closing parenthesis and nothing after
    // it in strict mode. Its name is matched by case, so RGB( is refused.
    for (const char16_t* bad : {u"rgb(255, 0)", u"rgb(a, b, c)", u"rgb(1, 2, 3, 4)", u"rgb(1, 2, 3) x",
                                u"rgb(1,2,3", u"RGB(1,2,3)"})
        expectUnknown(bad);
}

TEST(ColorParser, RgbIccWithPseudoProfiles) {
    // The three leading numbers are the RGB fallback, and the four after the profile name are C,
    // M, Y and K in the range 0 to 1.
    LxColor cmyk = parse(u"rgb-icc(255, 0, 0, #CMYK, 0, 1, 1, 0)").getColorValue();
    EXPECT_TRUE(cmyk.isCMYK());
    EXPECT_EQ(cmyk.getRGB(), 0xFF0000u);
    EXPECT_EQ(cmyk.getM(), 1.0f);

    // The profile name is matched without regard to case, but its # is required: plain CMYK fails
    // below.
    LxColor withoutRGB = parse(u"rgb-icc(#cmyk, 0, 1, 1, 0)").getColorValue();
    EXPECT_TRUE(withoutRGB.isCMYK());
    EXPECT_EQ(withoutRGB.getRGB(), 0u);  // no RGB part: black
    expectUnknown(u"rgb-icc(CMYK, 0, 1, 1, 0)");

    LxColor gold = parse(u"rgb-icc(#SEPARATION, 'Gold', 0.5)").getColorValue();
    EXPECT_TRUE(gold.isSeparation());
    EXPECT_EQ(gold.getSeparationColorName(), u"Gold");
    EXPECT_EQ(gold.getSeparationTint(), 0.5f);
    // Only parts that were written count as present. Here that is the tint alone, so a caller must
    // ask the has... methods before it relies on the RGB or CMYK parts.
    EXPECT_FALSE(gold.hasSeparationRGB());
    EXPECT_TRUE(gold.hasSeparationTint());
    EXPECT_FALSE(gold.hasSeparationCMYK());

    // All optional parts at once: 10, 20, 30 give 0x0A, 0x14, 0x1E, the colour name works without
    // quotes, and the tint may be a percentage, 50% being stored as 0.5.
    LxColor full = parse(u"rgb-icc(10, 20, 30, #SEPARATION, Ink, 50%, 0.1, 0.2, 0.3, 0.4)").getColorValue();
    EXPECT_EQ(full.getRGB(), 0x0A141Eu);
    EXPECT_TRUE(full.hasSeparationRGB() && full.hasSeparationTint() && full.hasSeparationCMYK());
    EXPECT_EQ(full.getSeparationTint(), 0.5f);
    EXPECT_EQ(full.getSeparationK(), 0.4f);
    // A tint left out reads as 1, full strength, and hasSeparationTint() is what tells it from a
    // tint written as 1.
    LxColor noTint = parse(u"rgb-icc(#SEPARATION, Ink)").getColorValue();
    EXPECT_EQ(noTint.getSeparationTint(), 1.0f);
    EXPECT_FALSE(noTint.hasSeparationTint());

    LxColor registration = parse(u"rgb-icc(#REGISTRATION, 1)").getColorValue();
    EXPECT_TRUE(registration.isRegistration());
    // #REGISTRATION takes no name of its own; the separation is called All.
    EXPECT_EQ(registration.getSeparationColorName(), u"All");

    LxColor gray = parse(u"rgb-icc(0, 0, 0, #GRAYSCALE, 0.5)").getColorValue();
    EXPECT_TRUE(gray.isGrayscale());
    EXPECT_EQ(gray.getGrayscale(), 0.5f);
    // The written fallback wins: gray 0.5 would give 0x808080, yet the RGB stays at the 0, 0, 0 of
    // the text.
    EXPECT_EQ(gray.getRGB(), 0u);
    EXPECT_EQ(parse(u"rgb-icc(#GRAYSCALE, -0.5)").getColorValue().getGrayscale(), 0.0f);

    // A wrong number of components, a # name that is not a known profile, a component that is no
    // number, or an unclosed call makes the whole text unknown; no partial colour comes back.
    for (const char16_t* bad :
         {u"rgb-icc(255, 0, 0, sRGB, 0.1, 0.2, 0.3)", u"rgb-icc(#CMYK, 1, 2, 3, 4, 5, 6, 7)",
          u"rgb-icc(#CMYK, 0, 1, 1, 0) x", u"rgb-icc(#CMYK, 0, 1)", u"rgb-icc(#RGB, 1, 2, 3)",
          u"rgb-icc(#GRAYSCALE, a)", u"rgb-icc("})
        expectUnknown(bad);
}

TEST(ColorParser, IccColorInExtendedModeOnly) {
    // Alone, icc-color() is a colour only in extended mode, and since it carries no RGB part its
    // fallback is black.
    expectUnknown(u"icc-color(#CMYK, 0, 1, 1, 0)");
    LxColor cmyk = parse(u"icc-color(#CMYK, 0, 1, 1, 0)", true).getColorValue();
    EXPECT_TRUE(cmyk.isCMYK());
    EXPECT_EQ(cmyk.getRGB(), 0u);

    // With a valid suffix the keyword no longer stays a name: it is resolved to its RGB word and
    // stored with the profile in a compound value. The last check of this test shows that plain
    // red remains a name.
    LxValue refined = parse(u"red icc-color(#CMYK, 0, 1, 1, 0)", true);
    EXPECT_TRUE(refined.isCompound() && refined.isColor());
    EXPECT_EQ(refined.getColorValue().getRGB(), 0xFF0000u);
    EXPECT_TRUE(refined.getColorValue().isCMYK());

    LxColor separation = parse(u"#336699 icc-color(#SEPARATION, Blue, 0.5)", true).getColorValue();
    EXPECT_TRUE(separation.hasSeparationRGB());
    EXPECT_EQ(separation.getRGB(), 0x336699u);

    LxColor suffixed = parse(u"rgb(0, 0, 255) icc-color(#GRAYSCALE, 0.2)", true).getColorValue();
    EXPECT_TRUE(suffixed.isGrayscale());
    EXPECT_EQ(suffixed.getRGB(), 0x0000FFu);

    // A suffix that is not a complete, valid icc-color call is ignored in extended mode.
    EXPECT_EQ(parse(u"red icc-color(sRGB, 1)", true), parse(u"#F00"));
    // The unrecognised suffix is dropped, and the colour comes from the first value alone.
    EXPECT_EQ(parse(u"red something", true).getColorValue().getRGB(), 0xFF0000u);
    // windowtext has no RGB word to serve as the base, so even a valid suffix cannot save the
    // text.
    expectUnknown(u"windowtext icc-color(#CMYK, 0, 1, 1, 0)", true);
    EXPECT_TRUE(parse(u"red", true).isName());
}
