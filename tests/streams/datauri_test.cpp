// data: URIs: the header, its parameters and where the data begins.
#include <PavoCommon/streams/LxDataUri.h>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

TEST(DataUri, ParsesTheHeader) {
    // dataPos is the index just past the comma, or -1 when there is no usable data. For the first
    // case it is 5 for "data:", 10 for the type, 14 for the charset, 7 for ";base64" and 1 for the
    // comma: 37. Fields read before a syntax error keep their values, so a row can have a media
    // type or base64 set beside -1.
    struct Case {
        const char16_t* text;
        const char16_t* mediaType;
        bool base64;
        int dataPos;
    };
    const Case cases[] = {
        {u"data:text/plain;charset=utf-8;base64,SGk=", u"text/plain", true, 37},
        {u"data:,Hello", u"", false, 6},
        {u"data:;base64,AAAA", u"", true, 13},
        {u"data:text/plain,a%20b", u"text/plain", false, 16},
        // Not data, or a header that breaks the syntax.
        {u"DATA:,x", u"", false, -1},
        {u"data:text,x", u"", false, -1},
        {u"data:text/plain;BASE64,x", u"text/plain", false, -1},
        {u"data:;base64;a=b,x", u"", true, -1},
        {u"http://h/x", u"", false, -1},
    };
    for (const auto& [text, mediaType, base64, dataPos] : cases) {
        LxDataUri uri(text);
        EXPECT_EQ(uri.getMediaType(), mediaType) << "for " << utf8(text);
        EXPECT_EQ(uri.isBase64(), base64) << "for " << utf8(text);
        EXPECT_EQ(uri.getDataPos(), dataPos) << "for " << utf8(text);
    }
    LxDataUri decoded(u"data:text/plain,a%20b");
    EXPECT_EQ(decoded.toString(), u"data:text/plain,a b");
    // The position counts in the decoded text that toString() returns, not in the escaped
    // argument.
    EXPECT_EQ(decoded.toString()[decoded.getDataPos()], u'a');
}

TEST(DataUri, ReadsParameters) {
    LxDataUri uri(u"data:image/png;page=3;scale=1.5;name=\"A;B\";Mode=Fast;page=9,x");
    EXPECT_EQ(uri.getPageNumber(), 3);  // the first of two wins
    EXPECT_EQ(uri.getRealParam(u"scale", 0), 1.5f);
    // 1.5 is not an integer, so the caller's default comes back instead of a truncated 1.
    EXPECT_EQ(uri.getIntegerParam(u"scale", -7), -7);
    // Quotes are stripped, and a semicolon inside them does not end the value.
    EXPECT_EQ(uri.getStringParam(u"name"), u"A;B");
    EXPECT_EQ(uri.getLowerNameParam(u"Mode"), LxName(UnicodeString(u"fast")));
    EXPECT_EQ(uri.getStringParam(u"absent"), u"");
    EXPECT_EQ(uri.getIntegerParam(u"absent", 5), 5);
    EXPECT_EQ(LxDataUri(u"data:image/png;page=x,x").getIntegerParam(NAME_page, 4), 4);
    // An empty quoted value counts as 0, unlike the unreadable "x" above, which gives the default.
    EXPECT_EQ(LxDataUri(u"data:image/png;page=\"\",x").getIntegerParam(NAME_page, 4), 0);
}

TEST(DataUri, CopiesKeepTheirParameters) {
    auto original = std::make_unique<LxDataUri>(u"data:text/plain;charset=utf-8,x");
    LxDataUri copy(*original);
    // It starts with a header of its own, so the assignment has to replace the data position (6
    // becomes 30) along with the parameters.
    LxDataUri assigned(u"data:,y");
    assigned = *original;
    // The source is destroyed before the copies are read, so parameters merely shared with it
    // would show up here.
    original.reset();
    EXPECT_EQ(copy.getStringParam(u"charset"), u"utf-8");
    EXPECT_EQ(assigned.getStringParam(u"charset"), u"utf-8");
    EXPECT_EQ(assigned.getDataPos(), copy.getDataPos());
}

}  // namespace
