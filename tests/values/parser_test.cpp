// LxParser: whole-text values and the link-target readers.
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxParser.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// A compound value prints as "{key: value; ...}", with "." as the key of the entry stored under
// the empty name. The expected strings in this file therefore also fix the order in which entries
// are printed, which is not purely alphabetical: foo comes after view.
std::string text(const LxValue& value) {
    return utf8(value.toString());
}
UnicodeString u(const char16_t* s) {
    return UnicodeString(s);
}

}  // namespace

TEST(Parser, WholeTextValues) {
    EXPECT_EQ(LxParser::parse(u(u"#f00")).getColorValue().getRGB(), 0xFF0000u);
    EXPECT_EQ(LxParser::parse(u(u"12pt")).getRealValue(UNIT_PT), 12.0f);
    EXPECT_EQ(LxParser::parse(u(u"-3")).getIntegerValue(), -3);
    EXPECT_EQ(LxParser::parse(u(u"bold")).getNameValue(), NAME_bold);
    EXPECT_TRUE(LxParser::parse(u(u"'a b'")).isLiteralString());
    // Text that is not exactly one plain value stays whole as an unknown string: a function call,
    // two tokens, a list, nothing at all, or a lone separator. The second check proves that not a
    // character is lost.
    for (const char16_t* whole : {u"url(a)", u"12 pt", u"a,b", u"", u","}) {
        LxValue value = LxParser::parse(u(whole));
        EXPECT_TRUE(value.isUnknownString()) << utf8(whole);
        EXPECT_EQ(value.getStringValue(), u(whole));
    }
    EXPECT_EQ(LxParser::parseNonNumeric(u(u"bold")).getNameValue(), NAME_bold);
    EXPECT_TRUE(LxParser::parseNonNumeric(u(u"'x'")).isLiteralString());
    // Numbers and colours are left as unconverted text by this variant, while names and quoted
    // strings are read as by parse.
    EXPECT_TRUE(LxParser::parseNonNumeric(u(u"12")).isUnknownString());
    EXPECT_TRUE(LxParser::parseNonNumeric(u(u"#f00")).isUnknownString());
}

TEST(Parser, PDFOpenParameters) {
    // A valid page sets both page and last-page, and "5-3" raises the last page to 5. Page 0 falls
    // back to the default page 1 without a last-page. A named destination suppresses the default
    // page and view. A rectangle with zero width is dropped and the view stays xyz. Reading stops
    // after an unknown key, after javascript and at an empty parameter, so "page=2&&page=4" keeps
    // page 2; a leading "=x" without a key is skipped instead.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"doc.pdf#page=3&zoom=150,10,20",
         "{last-page: 3; left: 10pt; page: 3; top: 20pt; uri: doc.pdf; view: xyz; zoom: 150}"},
        {u"doc.pdf#nameddest=ch1", "{nameddest: ch1; uri: doc.pdf}"},
        {u"doc.pdf", "{page: 1; uri: doc.pdf; view: xyz}"},
        {u"d.pdf#page=5-3", "{last-page: 5; page: 5; uri: d.pdf; view: xyz}"},
        {u"d.pdf#page=2-7", "{last-page: 7; page: 2; uri: d.pdf; view: xyz}"},
        {u"d.pdf#page=0", "{page: 1; uri: d.pdf; view: xyz}"},
        {u"d.pdf#page=3-0", "{page: 3; uri: d.pdf; view: xyz}"},
        {u"d.pdf#zoom=0", "{page: 1; uri: d.pdf; view: xyz; zoom: 0}"},
        {u"d.pdf#zoom=50%", "{page: 1; uri: d.pdf; view: xyz; zoom: 0.5}"},
        {u"d.pdf#zoom=100,1in", "{left: 72pt; page: 1; uri: d.pdf; view: xyz; zoom: 100}"},
        {u"d.pdf#view=FitH", "{page: 1; top: 0pt; uri: d.pdf; view: fith}"},
        {u"d.pdf#view=fitv,30", "{left: 30pt; page: 1; uri: d.pdf; view: fitv}"},
        {u"d.pdf#view=Fit,30", "{page: 1; uri: d.pdf; view: fit}"},
        {u"d.pdf#view=FitR,1,2,3,4", "{page: 1; uri: d.pdf; view: xyz}"},
        {u"d.pdf#viewrect=10,20,0,100", "{page: 1; uri: d.pdf; view: xyz}"},
        {u"d.pdf#viewrect=,,100,100",
         "{height: 100pt; left: 0pt; page: 1; top: 0pt; uri: d.pdf; view: viewrect; width: 100pt}"},
        {u"d.pdf#page=2&foo=bar&zoom=50", "{last-page: 2; page: 2; uri: d.pdf; view: xyz; foo: bar}"},
        {u"d.pdf#page=2&&page=4", "{last-page: 2; page: 2; uri: d.pdf; view: xyz}"},
        {u"d.pdf#=x&page=4", "{last-page: 4; page: 4; uri: d.pdf; view: xyz}"},
        {u"d.pdf#javascript= go() &page=9", "{javascript: go(); page: 1; uri: d.pdf; view: xyz}"},
    };
    for (auto [input, expected] : cases)
        EXPECT_EQ(text(LxParser::parsePDFOpenParameters(u(input), false)), expected) << utf8(input);
    EXPECT_TRUE(LxParser::parsePDFOpenParameters(u(u"#page=2"), false).isNull());
    // With true as second argument, a plain file and a named destination give null, while an
    // explicit page is still read in full.
    EXPECT_TRUE(LxParser::parsePDFOpenParameters(u(u"doc.pdf"), true).isNull());
    EXPECT_TRUE(LxParser::parsePDFOpenParameters(u(u"d.pdf#nameddest=x"), true).isNull());
    EXPECT_EQ(text(LxParser::parsePDFOpenParameters(u(u"d.pdf#page=4"), true)),
              "{last-page: 4; page: 4; uri: d.pdf; view: xyz}");

    // The printed 0.5 does not show the type, so it is checked here that 50% became a plain real
    // number and not a percentage.
    LxValue zoom = LxParser::parsePDFOpenParameters(u(u"d.pdf#zoom=50%"), false).getNamedItem(NAME_zoom);
    EXPECT_TRUE(zoom.isReal() && zoom.isNumber());
    // A coordinate without a unit is taken as points.
    LxValue left = LxParser::parsePDFOpenParameters(u(u"d.pdf#zoom=1,5"), false).getNamedItem(NAME_left);
    EXPECT_EQ(left.getValueType(), VALUE_REAL);
    EXPECT_EQ(left.getUnitType(), UNIT_PT);
}

TEST(Parser, InternalDestinations) {
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"#page=4", "{last-page: 4; page: 4}"},
        {u"#zoom=100", "{page: 7; view: xyz; zoom: 100}"},
        {u"chapter2", "{.: chapter2; nameddest: chapter2}"},
        {u"12 #zoom=200", "{.: 12; page: 12; view: xyz; zoom: 200}"},
        {u"'quoted name'", "{nameddest: 'quoted name'}"},
    };
    // The 7 is the page to use when the text names none: "#zoom=100" gets page 7, but in "12
    // #zoom=200" the number before "#" wins. Unlike the PDF reader above, "#page=4" adds no view.
    for (auto [input, expected] : cases)
        EXPECT_EQ(text(LxParser::parseInternalDestination(u(input), 7)), expected) << utf8(input);
    EXPECT_TRUE(LxParser::parseInternalDestination(u(u""), 7).isNull());
    EXPECT_TRUE(LxParser::parseInternalDestination(u(u"   "), 7).isNull());
    // An unquoted destination is stored as a name, whereas the quoted one in the table keeps its
    // quotes in print and has no "." entry.
    EXPECT_TRUE(LxParser::parseInternalDestination(u(u"chapter2"), 7).getNamedItem(NAME_nameddest).isName());
}

TEST(Parser, XlinkHref) {
    // A bare name after "#" becomes a named destination and "page=3" is read as a parameter. A
    // bare number such as 12 is neither, so the result is the same as without a fragment.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"a.xml#sect1", "{nameddest: sect1; uri: a.xml}"},
        {u"a.xml", "{page: 1; uri: a.xml; view: xyz}"},
        {u"a.pdf#page=3", "{last-page: 3; page: 3; uri: a.pdf; view: xyz}"},
        {u"#sect2", "{nameddest: sect2}"},
        {u"a.xml#12", "{page: 1; uri: a.xml; view: xyz}"},
    };
    for (auto [input, expected] : cases)
        EXPECT_EQ(text(LxParser::parseXlinkHref(u(input))), expected) << utf8(input);
    EXPECT_TRUE(LxParser::parseXlinkHref(u(u"")).isNull());
}

TEST(Parser, DestinationTypes) {
    // The four lengths of FitR come in the order left, bottom, right, top. The xyz types expect
    // the zoom first, so "xyz-left 72pt" loses its length and prints as the mere name. Here 50% is
    // stored as 50, not 0.5 as in the PDF parameters. Unknown or empty text gives xyz-top; a
    // positive number or percentage alone becomes its zoom, but 0, -2 and 12pt are ignored.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"FitR 1in 2in 3in 4in", "{.: fitr; bottom: 2in; left: 1in; right: 3in; top: 4in}"},
        {u"xyz-left 72pt", "xyz-left"},
        {u"xyz-left 150 2cm", "{.: xyz-left; left: 2cm; zoom: 150}"},
        {u"xyz-left-top 50% 1pt 2pt", "{.: xyz-left-top; left: 1pt; top: 2pt; zoom: 50}"},
        {u"fith 3mm", "{.: fith; top: 3mm}"},
        {u"fitbv 3px", "fitbv"},
        {u"fit", "fit"},
        {u"bogus", "xyz-top"},
        {u"", "xyz-top"},
        {u"150%", "{.: xyz-top; zoom: 150}"},
        {u"1.5", "{.: xyz-top; zoom: 1.5}"},
        {u"0", "xyz-top"},
        {u"-2", "xyz-top"},
        {u"12pt", "xyz-top"},
    };
    for (auto [input, expected] : cases)
        EXPECT_EQ(text(LxParser::parseDestinationType(u(input))), expected) << utf8(input);
    // The unit is kept as written, while the PDF parameters turn 1in into 72pt.
    LxValue left = LxParser::parseDestinationType(u(u"FitR 1in 2in 3in 4in")).getNamedItem(NAME_left);
    EXPECT_EQ(left.getUnitType(), UNIT_IN);
}

TEST(Parser, ExcelOpenParameters) {
    // Keys match in any case, and sheet and chart are the ones picked up. In the next check a
    // sheet that is no number becomes 0, a negative chart is dropped and zoom is ignored.
    EXPECT_EQ(text(LxParser::parseExcelOpenParameters(u(u"book.xls#Sheet=2&CHART=1"))),
              "{chart: 1; sheet: 2}");
    EXPECT_EQ(text(LxParser::parseExcelOpenParameters(u(u"book.xls#sheet=x&chart=-1&zoom=3"))), "{sheet: 0}");
    EXPECT_TRUE(LxParser::parseExcelOpenParameters(u(u"book.xls")).isNull());
    // Without a known key the result is null rather than an empty compound.
    EXPECT_TRUE(LxParser::parseExcelOpenParameters(u(u"book.xls#other=1")).isNull());
}

TEST(Parser, UriFragmentParameters) {
    // With true the keys are lower-cased after decoding, so "X%20Y" is stored as "x y". Values are
    // decoded and trimmed but keep their case: "%41b" becomes "Ab". The count of 3 includes the
    // text before "#", stored under the empty name.
    LxValue keys = LxParser::parseUriFragmentParameters(u(u"a.html#X%20Y= v&B=%41b"), true);
    ASSERT_TRUE(keys.isCompound());
    EXPECT_EQ(keys.getNamedValueMap()->getCount(), 3);
    EXPECT_EQ(keys.getNamedItem(NAME_EMPTY).getStringValue(), u"a.html");
    EXPECT_EQ(keys.getNamedItem(LxName(u(u"x y"))).getStringValue(), u"v");
    EXPECT_EQ(keys.getNamedItem(LxName(u(u"b"))).getStringValue(), u"Ab");
    LxValue kept = LxParser::parseUriFragmentParameters(u(u"a.html#Key=1"), false);
    EXPECT_EQ(text(kept), "{.: a.html; Key: 1}");
    EXPECT_TRUE(kept.getNamedItem(LxName(UnicodeString(u"Key"))).isUnknownString());
    // Without "#" there is nothing to map, so the text itself comes back as a string and not as a
    // compound.
    LxValue noHash = LxParser::parseUriFragmentParameters(u(u"a.html"), true);
    EXPECT_TRUE(noHash.isUnknownString());
    EXPECT_EQ(noHash.getStringValue(), u"a.html");
    EXPECT_TRUE(LxParser::parseUriFragmentParameters(u(u"#"), true).isNull());
    EXPECT_EQ(text(LxParser::parseUriFragmentParameters(u(u"#k=v"), true)), "{k: v}");
    // One parameter has no key and the other no "=", so both are dropped, and the result prints as
    // the bare text, without braces.
    EXPECT_EQ(text(LxParser::parseUriFragmentParameters(u(u"a.html#=v&k"), true)), "a.html");
    // A key that decodes to nothing does not overwrite the text before "#".
    EXPECT_EQ(text(LxParser::parseUriFragmentParameters(u(u"a.html#%20=x&k=v"), true)), "{.: a.html; k: v}");
}
