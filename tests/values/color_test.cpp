// LxColor: keywords, conversions between RGB, CMYK and gray, shades, text forms, values.
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxNamedValueMap.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {
LxName name(const char16_t* text) {
    return LxName(UnicodeString(text));
}
}  // namespace

TEST(Color, Keywords) {
    // Lookup ignores case. The top byte marks words that are not ordinary colours: 0xFFFFFFFF is
    // transparent, 0xFE000000 is currentColor, and 0xFF000000 is the answer for a name without a
    // colour, the empty name included.
    const std::pair<const char16_t*, unsigned int> cases[] = {
        {u"navy", 0x000080},
        {u"Navy", 0x000080},
        {u"RED", 0xFF0000},
        {u"aliceblue", 0xF0F8FF},
        {u"yellowgreen", 0x9ACD32},
        {u"rebeccapurple", 0xFF000000},
        {u"windowtext", 0xFF000000},
        {u"grey", 0x808080},
        {u"transparent", 0xFFFFFFFF},
        {u"Transparent", 0xFFFFFFFF},
        {u"currentColor", 0xFE000000},
        {u"CurrentColor", 0xFE000000},
        {u"CURRENTCOLOR", 0xFE000000},
        {u"", 0xFF000000},
    };
    for (auto [text, rgb] : cases) EXPECT_EQ(LxColor(name(text)).getRGB(), rgb) << utf8(text);
    EXPECT_TRUE(LxColor(NAME_windowtext).isInvalid());
    EXPECT_FALSE(LxColor(NAME_navy).isInvalid());
}

TEST(Color, NamesOfRGBWords) {
    // The reverse lookup has to choose where spellings share a word: grey and gray both mean
    // 0x808080, and gray comes back. A word without a keyword gives an empty name, as does the
    // invalid word 0xFF000000.
    const std::pair<unsigned int, const char*> cases[] = {
        {0x00FFFF, "cyan"},           {0xFF00FF, "magenta"}, {0x808080, "gray"},
        {0xA9A9A9, "darkgray"},       {0x123456, ""},        {0xFFFFFFFF, "transparent"},
        {0xFE000000, "currentColor"}, {0xFF000000, ""},      {0x000000, "black"},
        {0xFFFFFF, "white"},
    };
    for (auto [rgb, expected] : cases)
        EXPECT_EQ(utf8(LxColor(rgb).getColorName().toString()), expected) << rgb;
}

TEST(Color, ChannelsAndWords) {
    // Integer channels are clamped before they are packed: 300 becomes FF, -5 becomes 00 and 128
    // is 80. Without the clamp a channel would spill into the next byte.
    EXPECT_EQ(LxColor(300, -5, 128).getRGB(), 0xFF0080u);
    LxColor color(0x123456u);
    EXPECT_EQ(color.getR(), 0x12u);
    EXPECT_EQ(color.getG(), 0x34u);
    EXPECT_EQ(color.getB(), 0x56u);
    EXPECT_EQ(color.getBGR(), 0x563412u);
    // The top byte is dropped, not moved: of 0xAB123456 only 12, 34 and 56 are reversed.
    EXPECT_EQ(LxColor::reverseRGB(0xAB123456), 0x563412u);
    EXPECT_EQ(LxColor::fromBGR(0x563412).getRGB(), 0x123456u);
    EXPECT_EQ(unsigned(color), 0x123456u);
    EXPECT_EQ(LxColor().getRGB(), 0u);
    EXPECT_TRUE(LxColor().getProfileType().isEmpty());
}

TEST(Color, GrayscaleAndConversions) {
    // A single float selects the grayscale constructor, while an unsigned integer is taken as an
    // RGB word, so the literal's type decides what is built. 0.5 * 255 is 127.5, rounded to 128,
    // or 0x80, in each channel.
    LxColor gray(0.5f);
    EXPECT_TRUE(gray.isGrayscale());
    EXPECT_EQ(gray.getRGB(), 0x808080u);
    EXPECT_TRUE(gray.hasGrayscaleRGB());
    EXPECT_EQ(LxColor(1.5f).getGrayscale(), 1.0f);
    // NaN becomes 0 and so does not reach the RGB calculation.
    EXPECT_EQ(LxColor(std::numeric_limits<float>::quiet_NaN()).getGrayscale(), 0.0f);

    // Red alone contributes about 0.3 to the gray. The stored float is just under that, so
    // 0.29999998 * 255 falls just short of 76.5 and rounds down to 76 (0x4C), where an exact 0.3
    // would sit on the rounding boundary.
    LxColor fromRed = LxColor::rgb2gray(0xFF0000);
    EXPECT_EQ(fromRed.getGrayscale(), 0.29999998f);
    EXPECT_EQ(fromRed.getRGB(), 0x4C4C4Cu);

    EXPECT_EQ(LxColor::cmyk2rgb(0, 0, 0, 0.5f), 0x808080u);
    // Each channel is (1 - component) * (1 - K) * 255: 0.8 * 0.9 gives 183.6, so 184 (B8); 0.6 *
    // 0.9 gives 137.7, so 138 (8A); 0.4 * 0.9 gives 91.8, so 92 (5C).
    EXPECT_EQ(LxColor::cmyk2rgb(0.2f, 0.4f, 0.6f, 0.1f), 0xB88A5Cu);
    EXPECT_EQ(LxColor::cmyk2rgb(0, 1, 1, 0), 0xFF0000u);
    // Components outside [0, 1] are clamped: no channel spills into its neighbour.
    EXPECT_EQ(LxColor::cmyk2rgb(-1, 0, 0, 0), 0xFFFFFFu);
    // Clamping turns (0, -3, 2, -1) into (0, 0, 1, 0), which is pure yellow. The static
    // conversion, the CMYK constructor and the separation constructor are all held to this rule.
    EXPECT_EQ(LxColor::cmyk2rgb(0, -3, 2, -1), 0xFFFF00u);
    EXPECT_EQ(LxColor(0, -3, 2, -1).getRGB(), 0xFFFF00u);
    EXPECT_EQ(LxColor(UnicodeString(u"Spot"), 1, -1, 0, 0, 0).getRGB(), 0xFFFFFFu);

    // The channels are 0.2, 0.4 and 0.6. K is 1 minus the largest, 0.4; C is 1 - 0.2 / 0.6, M is 1
    // - 0.4 / 0.6, and Y is 0 because blue is the largest.
    LxColor cmyk = LxColor::rgb2cmyk(0x336699);
    EXPECT_TRUE(cmyk.isCMYK());
    EXPECT_NEAR(cmyk.getC(), 0.666667f, 1e-6);
    EXPECT_NEAR(cmyk.getM(), 0.333333f, 1e-6);
    EXPECT_EQ(cmyk.getY(), 0.0f);
    EXPECT_NEAR(cmyk.getK(), 0.4f, 1e-6);
    // For black the largest channel is 0, and dividing by it would give NaN. C, M and Y must come
    // out as 0 with K at 1.
    LxColor black = LxColor::rgb2cmyk(0);
    EXPECT_EQ(black.getC() + black.getM() + black.getY(), 0.0f);
    EXPECT_EQ(black.getK(), 1.0f);
}

TEST(Color, Shades) {
    // Dark keeps two thirds of each channel: 51, 102, 153 become 34, 68, 102.
    EXPECT_EQ(LxColor(0x336699u).getDark().getRGB(), 0x224466u);
    // Light goes halfway to white: 51 becomes 153, 102 becomes 178.5 and rounds to 179 (B3), and
    // 153 becomes 204.
    EXPECT_EQ(LxColor(0x336699u).getLight().getRGB(), 0x99B3CCu);
    // A shade is a plain RGB colour; the profile of the colour it was made from is not carried
    // over.
    EXPECT_TRUE(LxColor(0.5f).getDark().getProfileType().isEmpty());
}

TEST(Color, Separations) {
    // An empty separation name stands for All, and All in any case is the registration colour,
    // which has its own profile name in the text form.
    LxColor registration(UnicodeString(), 1.0f);
    EXPECT_EQ(registration.getSeparationColorName(), u"All");
    EXPECT_TRUE(registration.isRegistration());
    EXPECT_EQ(utf8(registration.toString(false)), "rgb-icc(#REGISTRATION,1)");
    EXPECT_TRUE(LxColor(UnicodeString(u"aLL"), 1.0f).isRegistration());

    LxColor gold(UnicodeString(u"Gold"), 0.5f);
    // With only a name and a tint, the RGB is a gray made from the tint: 0.5 gives 0x808080. It is
    // derived, so hasSeparationRGB() stays false and the text form leaves it out.
    EXPECT_EQ(gold.getRGB(), 0x808080u);
    EXPECT_FALSE(gold.hasSeparationRGB());
    EXPECT_TRUE(gold.hasSeparationTint());
    EXPECT_FALSE(gold.hasSeparationCMYK());
    // Without a CMYK part the four components still read as numbers that add up to 4, so
    // hasSeparationCMYK() must be asked before they are used.
    EXPECT_EQ(gold.getSeparationC() + gold.getSeparationM() + gold.getSeparationY() + gold.getSeparationK(),
              4.0f);
    EXPECT_EQ(utf8(gold.toString(false)), "rgb-icc(#SEPARATION,\"Gold\",0.5)");

    LxColor withCMYK(UnicodeString(u"Ink"), 0.5f, 0, 1, 1, 0);
    // getRGB() is the colour at full strength and ignores the tint. getSeparationRGB() applies it,
    // multiplying each CMYK component by 0.5 before the conversion.
    EXPECT_EQ(withCMYK.getRGB(), 0xFF0000u);
    EXPECT_EQ(withCMYK.getSeparationRGB(), LxColor::cmyk2rgb(0, 0.5f, 0.5f, 0));
    EXPECT_EQ(utf8(withCMYK.toString(true)), "red icc-color(#SEPARATION,\"Ink\",0.5,0,1,1,0)");

    LxColor fromRGB(LxColor(0x336699u), UnicodeString(u"Blue"), 1.0f);
    EXPECT_TRUE(fromRGB.hasSeparationRGB());
    // No CMYK was given, so the components are worked out from the RGB. At tint 1 they lead back
    // to 0x336699, and toString() writes only the RGB part.
    EXPECT_NEAR(fromRGB.getSeparationC(), 0.666667f, 1e-6);
    EXPECT_EQ(fromRGB.getSeparationRGB(), 0x336699u);
    EXPECT_EQ(utf8(fromRGB.toString(false)), "rgb-icc(51,102,153,#SEPARATION,\"Blue\",1)");
    LxColor halfRGB(LxColor(0x336699u), UnicodeString(u"Blue"), 0.5f);
    LxColor parts = LxColor::rgb2cmyk(0x336699);
    // At half tint the RGB is converted to CMYK first and each component is scaled there, rather
    // than the RGB channels being blended directly.
    EXPECT_EQ(halfRGB.getSeparationRGB(), LxColor::cmyk2rgb(parts.getC() * 0.5f, parts.getM() * 0.5f,
                                                            parts.getY() * 0.5f, parts.getK() * 0.5f));
}

TEST(Color, ICCProfiles) {
    LxColor srgb(LxColor(0xFF0000u), UnicodeString(u"sRGB"), 0.1f, 2.0f, -1.0f, 0.3f);
    EXPECT_TRUE(srgb.isICCColorProfile());
    EXPECT_FALSE(srgb.isInvalid());
    // Components of an ICC profile keep their values, unlike CMYK ones, so 2 and -1 survive. The
    // index starts at 0, and index 4, past the four given, answers 0.
    EXPECT_EQ(srgb.getICCValue(1), 2.0f);  // not clamped
    EXPECT_EQ(srgb.getICCValue(4), 0.0f);
    EXPECT_EQ(srgb.getICCColorProfileName().toString(), u"sRGB");
    EXPECT_EQ(utf8(srgb.toString(false)), "rgb-icc(255,0,0,sRGB,0.1,2,-1,0.3)");
    EXPECT_EQ(utf8(srgb.toString(true)), "red icc-color(sRGB,0.1,2,-1,0.3)");
    // Under this constructor #RGB and #cmyk make the colour invalid although the base RGB is fine,
    // while #SPOTCOLOR and names without # do not.
    EXPECT_TRUE(LxColor(LxColor(0u), UnicodeString(u"#RGB"), 0, 0, 0, 0).isInvalid());
    EXPECT_TRUE(LxColor(LxColor(0u), UnicodeString(u"#cmyk"), 0, 0, 0, 0).isInvalid());
    EXPECT_FALSE(LxColor(LxColor(0u), UnicodeString(u"#SPOTCOLOR"), 0, 0, 0, 0).isInvalid());
    // The profile name decides over the special words transparent and currentColor too.
    EXPECT_TRUE(LxColor(LxColor::getTransparent(), UnicodeString(u"#RGB"), 0, 0, 0, 0).isInvalid());
    EXPECT_TRUE(LxColor(LxColor::getCurrentColor(), UnicodeString(u"#RGB"), 0, 0, 0, 0).isInvalid());
    EXPECT_FALSE(LxColor(LxColor::getTransparent(), UnicodeString(u"sRGB"), 0, 0, 0, 0).isInvalid());
}

TEST(Color, TextForms) {
    // An invalid colour prints as empty text, and so does 0xFF123456, whose top byte is set
    // without being one of the special words. Ordinary words print as six digits, with leading
    // zeros kept.
    const std::pair<LxColor, const char*> plain[] = {
        {LxColor(0xFF0000u), "#FF0000"},
        {LxColor::getTransparent(), "transparent"},
        {LxColor::getCurrentColor(), "currentColor"},
        {LxColor::getInvalidColor(), ""},
        {LxColor(0xFF123456u), ""},
        {LxColor(0x00ABCDu), "#00ABCD"},
    };
    for (const auto& [color, expected] : plain) EXPECT_EQ(utf8(color.toString(false)), expected);
    EXPECT_EQ(utf8(LxColor(0xFF0000u).toString(true)), "red");
    EXPECT_EQ(utf8(LxColor(0x123456u).toString(true)), "#123456");
    // With false the text is a single rgb-icc() call with the fallback channels in decimal; with
    // true it is a base colour, by keyword if there is one, followed by an icc-color() suffix.
    EXPECT_EQ(utf8(LxColor(0.5f).toString(false)), "rgb-icc(128,128,128,#GRAYSCALE,0.5)");
    EXPECT_EQ(utf8(LxColor(0.5f).toString(true)), "gray icc-color(#GRAYSCALE,0.5)");
    EXPECT_EQ(utf8(LxColor(0.f, 1.f, 1.f, 0.f).toString(false)), "rgb-icc(255,0,0,#CMYK,0,1,1,0)");
    EXPECT_EQ(utf8(LxColor(0.f, 1.f, 1.f, 0.f).toString(true)), "red icc-color(#CMYK,0,1,1,0)");
}

TEST(Color, Equality) {
    EXPECT_EQ(LxColor(0.f, 1.f, 1.f, 0.f), LxColor(0.f, 1.f, 1.f, 0.f));
    // Equality covers the profile and its components, not just the RGB: both of these colours have
    // the RGB word 0xFF0000.
    EXPECT_NE(LxColor(0.f, 1.f, 1.f, 0.f), LxColor(0xFF0000u));
    EXPECT_NE(LxColor(0.f, 1.f, 1.f, 0.f), LxColor(0.f, 1.f, 1.f, 0.01f));
    // Separation names are compared by case, except for All, whose spellings all mean the
    // registration colour.
    EXPECT_NE(LxColor(UnicodeString(u"A"), 0.5f), LxColor(UnicodeString(u"a"), 0.5f));
    EXPECT_EQ(LxColor(UnicodeString(u"all"), 0.5f), LxColor(UnicodeString(u"ALL"), 0.5f));
    EXPECT_NE(LxColor(LxColor(0u), UnicodeString(u"x"), 1, 2, 3, 4),
              LxColor(LxColor(0u), UnicodeString(u"y"), 1, 2, 3, 4));
}

TEST(Color, SurviveTheRoundTripThroughValues) {
    // One colour for each way of building one, since each is stored in a value differently. A new
    // kind of colour belongs in this list too.
    const LxColor colors[] = {
        LxColor(0x123456u),
        LxColor::getTransparent(),
        LxColor(0.f, 1.f, 1.f, 0.f),
        LxColor(LxColor(0x112233u), 0.2f, 0.3f, 0.4f, 0.5f),
        LxColor(0.25f),
        LxColor(UnicodeString(u"Gold"), 0.5f),
        LxColor(UnicodeString(), 1.0f),
        LxColor(LxColor(0x336699u), UnicodeString(u"Blue"), 0.75f, 0.1f, 0.2f, 0.3f, 0.4f),
        LxColor(LxColor(0xFF0000u), UnicodeString(u"sRGB"), 0.1f, 0.2f, 0.3f, 0.4f),
    };
    for (const LxColor& color : colors) {
        LxValue value(color);
        EXPECT_TRUE(value.isColor()) << utf8(color.toString(false));
        // Both ways back, the value's getter and the LxColor constructor, must restore the
        // profile, name and components, and the value must print the same text as the colour
        // itself.
        EXPECT_EQ(value.getColorValue(), color) << utf8(color.toString(false));
        EXPECT_EQ(LxColor(value), color);
        EXPECT_EQ(utf8(value.toString()), utf8(color.toString(false)));
    }
}

TEST(Color, ValueLayout) {
    LxValue value(LxColor(0.f, 1.f, 1.f, 0.f));
    ASSERT_TRUE(value.isCompound());
    EXPECT_EQ(value.getUnitType(), UNIT_COLOR);
    // The unnamed item holds the RGB word and a second item, named after the profile, holds the
    // components. The unnamed one is at index 0 because items are ordered by name id and
    // NAME_EMPTY comes first.
    LxNamedValueMap* items = value.getNamedValueMap();
    ASSERT_EQ(items->getCount(), 2);
    EXPECT_EQ(items->item(0).getName(), NAME_EMPTY);
    EXPECT_EQ(items->item(0).getIntegerValue(), 0xFF0000);
    EXPECT_EQ(items->item(0).getUnitType(), UNIT_COLOR);
    EXPECT_EQ(items->item(1).getName(), NAME_hash_CMYK);
    EXPECT_EQ(utf8(LxValue(items->item(1)).toString()), "{black: 0; cyan: 0; magenta: 1; yellow: 1}");
}

TEST(Color, FromOtherValues) {
    EXPECT_EQ(LxValue(NAME_red).getColorValue().getRGB(), 0xFF0000u);
    // Reading a colour from a value that has none answers transparent, whereas building LxColor
    // from the same name directly gives the invalid colour.
    EXPECT_TRUE(LxValue(NAME_windowtext).getColorValue().isTransparent());
    // Strings are parsed as colours, but a keyword inside a string is not looked up: "red" fails
    // where "#FF0000" and "rgb(0,0,255)" succeed.
    EXPECT_TRUE(LxValue(UnicodeString(u"red"), UNIT_NONE).getColorValue().isTransparent());
    EXPECT_EQ(LxValue(UnicodeString(u"#FF0000"), UNIT_NONE).getColorValue().getRGB(), 0xFF0000u);
    EXPECT_EQ(LxValue(UnicodeString(u"rgb(0,0,255)"), UNIT_LITERAL).getColorValue().getRGB(), 0x0000FFu);
    // An integer counts as an RGB word only with the colour unit; a bare 5 is just a number.
    EXPECT_TRUE(LxValue(5).getColorValue().isTransparent());
    // A colour unit on a value that is neither an integer nor a compound is no colour.
    LxValue real(1.0f, UNIT_COLOR);
    EXPECT_TRUE(real.getColorValue().isTransparent());
    LxValue text(UnicodeString(u"#00FF00"), UNIT_COLOR);
    EXPECT_TRUE(text.getColorValue().isTransparent());
    // A compound colour whose base is transparent, or whose profile item is unknown, is transparent.
    LxValue unknown(0x123456);
    // NAME_auto names no colour profile. The base colour is valid, yet the result is transparent
    // instead of falling back to 0x123456.
    unknown.setNamedItem(NAME_auto, 1);
    unknown.setUnitType(UNIT_COLOR);
    EXPECT_TRUE(unknown.getColorValue().isTransparent());
}
