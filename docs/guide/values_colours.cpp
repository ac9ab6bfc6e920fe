// Property values from their text: lengths with units, keywords, and colours in their forms.
#include <PavoCommon/PavoCommon.h>

#include "GuideSupport.h"

using namespace VexoCommon;
using guide::utf8;

// [guide]
// A page width in the units a host lays out in, and a margin that may be "auto".
void lengths() {
    LxValue width = LxParser::parse(UnicodeString(u"148mm"));
    LxLength points = width.getLengthValue();
    std::printf("148mm = %.3f pt = %.3f in = %d px at 96 dpi\n", static_cast<double>(float(points)),
                static_cast<double>(points.getRealValue(UNIT_IN)), points.getPixelCount(96));

    LxValue margin = LxParser::parse(UnicodeString(u"auto"));
    std::printf("auto is the keyword: %s\n", margin.getNameValue() == NAME_auto ? "yes" : "no");
    // A value that is no length reads as the auto length, NaN, which the tolerance tests let
    // through: test isAuto() before anything else.
    LxLength none = margin.getLengthValue();
    std::printf("auto length: isAuto %d, isZero %d\n", none.isAuto(), none.isZero());
}
// [/guide]

// [guide]
// Colours in XSL-FO syntax, their RGB word, and their other forms.
void colours() {
    for (const char16_t* text :
         {u"#336699", u"rgb(255, 250, 240)", u"teal", u"rgb-icc(255, 0, 0, #CMYK, 0, 1, 1, 0)"}) {
        LxColor colour = LxParser::parseColor(UnicodeString(text), true).getColorValue();
        std::printf("%-38s -> %06X %s\n", utf8(UnicodeString(text)).c_str(), colour.getRGB(),
                    utf8(colour.toString(true)).c_str());
    }
    LxColor gray = LxColor::rgb2gray(LxColor(NAME_teal).getRGB());
    std::printf("teal as gray: %.3f\n", static_cast<double>(gray.getGrayscale()));
}
// [/guide]

int main() {
    lengths();
    colours();

    const LxLength width = LxParser::parse(UnicodeString(u"148mm")).getLengthValue();
    guide::check(width.isAlmostEqual(LxLength(148 * PT_PER_MM), 1e-3f), "148mm in points");
    guide::check(width.getPixelCount(96) == 559, "148mm at 96 dpi");
    guide::check(LxParser::parse(UnicodeString(u"auto")).getLengthValue().isAuto(), "auto is no length");
    guide::check(LxParser::parseColor(UnicodeString(u"teal"), true).getColorValue().getRGB() == 0x008080,
                 "teal's RGB word");
    guide::checkEqual(utf8(LxColor(0xFFFAF0u).toString(false)), "#FFFAF0", "a colour's text");
    return guide::failures();
}
