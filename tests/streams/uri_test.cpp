// URIs as text: normalisation, resolution, local paths and the queries on them.
#include <PavoCommon/streams/LxUri.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

struct Case {
    const char16_t* input;
    const char16_t* expected;
};

UnicodeString normal(const char16_t* text, LxUri::URISTRTYPE type = LxUri::URISTR_CSS) {
    return LxUri(UnicodeString(text), type).toString();
}

UnicodeString resolve(const char16_t* base, const char16_t* reference) {
    return LxUri(LxUri(UnicodeString(base)), UnicodeString(reference)).toString();
}

TEST(Uri, NormalisesStandAloneStrings) {
    const Case cases[] = {
        {u"  C:\\My Docs\\a.xml  ", u"file:///C:/My%20Docs/a.xml"},
        {u"\\\\srv\\share\\x.xml", u"file://srv/share/x.xml"},
        {u"images\\a.png", u"images/a.png"},
        {u"http://host/a b", u"http://host/a%20b"},
        {u"/dir/x", u"file:///dir/x"},
        {u"c:foo", u"file:///c:foo"},
        {u"ab:foo", u"ab:foo"},
        {u"data:text/plain,a b\\c", u"data:text/plain,a b\\c"},
        {u"url('a b.png')", u"a%20b.png"},
        {u"url( \"x.png\" )", u"x.png"},
        {u"'", u""},
        {u"", u""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(normal(input), expected) << "for " << utf8(input);
    EXPECT_EQ(normal(u"url('a b.png')", LxUri::URISTR_PLAIN), u"url('a%20b.png')");
}

TEST(Uri, ResolvesReferencesAgainstABase) {
    struct Resolution {
        const char16_t* base;
        const char16_t* reference;
        const char16_t* expected;
    };
    const Resolution cases[] = {
        {u"file:///C:/dir/doc.xml", u"img/a.png", u"file:///C:/dir/img/a.png"},
        {u"file:///C:/dir/doc.xml", u"/a.png", u"file:///C:/a.png"},
        {u"file:///C:/dir/doc.xml", u"../a.png", u"file:///C:/a.png"},
        {u"file:///C:/dir/doc.xml", u"file:///x.xml", u"file:///C:/x.xml"},
        {u"file:///C:/dir/doc.xml", u"jar:pkg.zip!/p.xml", u"jar:file:///C:/dir/pkg.zip!/p.xml"},
        {u"file:///C:/dir/doc.xml", u"http://h/x", u"http://h/x"},
        {u"file:///C:/d/e.xml", u"a/./b/../c", u"file:///C:/d/a/c"},
        {u"http://h/a/b?q=1", u"c", u"http://h/a/c"},
        {u"jar:file:///C:/p.zip!/d/e.xml", u"f.xml", u"jar:file:///C:/p.zip!/d/f.xml"},
        {u"/srv/doc/main.xml", u"img/a.png", u"file:///srv/doc/img/a.png"},
        {u"/srv/doc/main.xml", u"../a.png", u"file:///srv/a.png"},
        {u"/srv/doc/main.xml", u"file:/etc/x", u"file:///etc/x"},
        {u"file:///C:/d/e.xml", u"", u""},
        {u"./", u"a/b.xml", u"a/b.xml"},
        {u"nodir", u"a/b.xml", u"a/b.xml"},
        // A network-path reference keeps the scheme of a web base, and names a share elsewhere.
        {u"https://a.example/doc/x.xml", u"//cdn.example/s.css", u"https://cdn.example/s.css"},
        {u"http://a.example/doc/x.xml", u"//cdn.example/s.css", u"http://cdn.example/s.css"},
        {u"file:///C:/d/e.xml", u"//srv/share/x", u"file://srv/share/x"},
    };
    for (const auto& [base, reference, expected] : cases)
        EXPECT_EQ(resolve(base, reference), expected)
            << "for " << utf8(reference) << " against " << utf8(base);
}

// The rules for dot segments, applied one match at a time: the first "/./" becomes "/";
// with none left, the first "/../" takes the segment before it, unless no "/" stands before it.
std::u16string removeDotSegmentsOneByOne(std::u16string r) {
    for (;;) {
        if (std::size_t i = r.find(u"/./"); i != std::u16string::npos) {
            r.replace(i, 3, u"/");
            continue;
        }
        const std::size_t i = r.find(u"/../");
        if (i == std::u16string::npos || i == 0) return r;
        const std::size_t j = r.rfind(u'/', i - 1);
        if (j == std::u16string::npos) return r;
        r = r.substr(0, j) + r.substr(i + 3);
    }
}

TEST(Uri, RemovesDotSegmentsAsTheRulesSay) {
    // Every reference of up to eight units over "a", "." and "/" that is a relative path.
    const char16_t units[] = {u'a', u'.', u'/'};
    std::vector<std::u16string> references{u""};
    for (std::size_t from = 0, length = 1; length <= 8; ++length) {
        const std::size_t to = references.size();
        for (std::size_t k = from; k < to; ++k)
            for (char16_t unit : units) references.push_back(references[k] + unit);
        from = to;
    }
    for (const std::u16string& reference : references) {
        if (reference.empty() || reference[0] == u'/') continue;
        const UnicodeString expected =
            UnicodeString(u"http://h") + UnicodeString(removeDotSegmentsOneByOne(u"/d/" + reference).c_str());
        ASSERT_EQ(resolve(u"http://h/d/x", reference.c_str()), expected) << "for " << utf8(reference.c_str());
    }
}

TEST(Uri, RemovesDotSegmentsInLinearTime) {
    // Texts of one to two and a half million units: removing one segment at a time, each removal
    // copying the rest of the text, takes minutes for each.
    const int n = 400000;
    UnicodeString ups, downs, here;
    for (int i = 0; i < n; ++i) ups.append(u"a/../");
    for (int i = 0; i < n / 2; ++i) downs.append(u"a/");
    for (int i = 0; i < n / 2; ++i) downs.append(u"../");
    for (int i = 0; i < n; ++i) here.append(u"./././");
    const LxUri base(u"file:///srv/d/x.xml");
    EXPECT_EQ(LxUri(base, ups).toString(), u"file:///srv/d/");
    EXPECT_EQ(LxUri(base, downs + u"y").toString(), u"file:///srv/d/y");
    EXPECT_EQ(LxUri(base, here + u"y").toString(), u"file:///srv/d/y");
}

TEST(Uri, ConvertsToLocalPaths) {
    const Case cases[] = {
        // A run of escapes that is UTF-8 decodes as UTF-8; any other run unit by unit.
        {u"file:///tmp/caf%C3%A9.xml", u"/tmp/caf\u00E9.xml"},
        {u"file:///tmp/caf%E9.xml", u"/tmp/caf\u00E9.xml"},
        {u"file:///C:/caf%c3%a9/x", u"C:\\caf\u00E9\\x"},
        {u"file://srv/%E2%82%AC", u"\\\\srv\\\u20AC"},
        {u"%F0%9F%98%80.xml", u"\U0001F600.xml"},
        {u"%C3%A9%E9", u"\u00C3\u00A9\u00E9"},                    // one run, not UTF-8 as a whole
        {u"%C3%A9x%E9", u"\u00E9x\u00E9"},                        // two runs
        {u"%C0%AF%ED%A0%80", u"\u00C0\u00AF\u00ED\u00A0\u0080"},  // overlong, surrogate
        {u"%C3", u"\u00C3"},
        {u"%C3%A", u"\u00C3%A"},
        {u"file:///C:/a%20b/x", u"C:\\a b\\x"},
        {u"file:C:/x", u"C:\\x"},
        {u"file://C:/x", u"C:\\x"},
        {u"file://srv/share/x", u"\\\\srv\\share\\x"},
        // The empty authority of this system's absolute paths.
        {u"file:///dir/a%20b", u"/dir/a b"},
        {u"file:/dir/x", u"/dir/x"},
        {u"a%20b.xml", u"a b.xml"},
        {u"http://h/a%20b", u"http://h/a%20b"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(LxUri(UnicodeString(input)).getLocalPath(), expected) << "for " << utf8(input);
    EXPECT_EQ(LxUri(u"/srv/doc/main.xml").getBaseString(), u"/srv/doc/");
    EXPECT_EQ(LxUri(u"C:\\My Docs\\a.xml").getLocalPath(), u"C:\\My Docs\\a.xml");
    // unescape itself still gives one unit per escape.
    EXPECT_EQ(LxUri::unescape(u"caf%C3%A9"), u"caf\u00C3\u00A9");
}

TEST(Uri, AnswersQueriesOnItsText) {
    LxUri uri(u"file:///C:/d/a.tar.gz");
    EXPECT_TRUE(uri.isAbsolute());
    EXPECT_TRUE(uri.isFile());
    EXPECT_EQ(uri.getScheme(), u"file");
    EXPECT_EQ(uri.getFileName(), u"a.tar.gz");
    EXPECT_EQ(uri.getExtension(), u".gz");
    EXPECT_EQ(LxUri(u"file:///C:/d.x/file").getExtension(), u"");
    EXPECT_EQ(LxUri(u"file:///C:/d/").getExtension(), u"");
    EXPECT_EQ(LxUri(u"data:text/plain,a.b").getExtension(), u"");
    EXPECT_TRUE(LxUri(u"a/b.xml").isFile());
    EXPECT_FALSE(LxUri(u"http://h/x").isFile());
    EXPECT_TRUE(LxUri(u"JAR:file:///a.zip!/x").isJarScheme());
    EXPECT_TRUE(LxUri(u"Data:,x").isDataScheme());
    EXPECT_TRUE(LxUri(u"/tmp/A.xml").isSameFile(LxUri(u"file:///tmp/A.xml")));
    EXPECT_FALSE(LxUri(u"/tmp/A.xml").isSameFile(LxUri(u"/tmp/a.xml")));  // names mind case here
    EXPECT_TRUE(LxUri(u"/tmp/b") < LxUri(u"/tmp/c"));
    EXPECT_EQ(LxUri::unescape(u"%E3%81%82%4%zz"), UnicodeString(u"\u00E3\u0081\u0082%4%zz"));
}

TEST(Uri, ChangesFragmentsExtensionsAndDirectories) {
    LxUri page(u"a.xml#p1");
    EXPECT_EQ(page.removeFragment(), u"#p1");
    EXPECT_EQ(page.toString(), u"a.xml");
    EXPECT_EQ(page.removeFragment(), u"");

    LxUri file(u"file:///C:/d/a.xml");
    EXPECT_EQ(file.setExtension(UnicodeString(u".pdf")), u".xml");
    EXPECT_EQ(file.toString(), u"file:///C:/d/a.pdf");
    EXPECT_EQ(file.setExtension(nullptr), u".pdf");
    EXPECT_EQ(file.toString(), u"file:///C:/d/a");

    LxUri dir(u"file:///C:/d/");
    EXPECT_TRUE(dir.setExtension(UnicodeString(u".pdf")).isBogus());
    EXPECT_EQ(dir.toString(), u"file:///C:/d/");
    LxUri bare(u"file:///C:/d");
    EXPECT_EQ(bare.toDirectory(), u"file:///C:/d/");
    EXPECT_EQ(bare.toDirectory(), u"file:///C:/d/");
    UnicodeString path(u"/x");
    EXPECT_EQ(LxUri::toDirectory(path, u'/'), u"/x/");
    EXPECT_EQ(path, u"/x/");
}

TEST(Uri, FindsRelativeReferences) {
    const Case cases[] = {
        {u"file:///C:/a/d/e.xml", u"../b/c.xml"},
        {u"file:///C:/a/x.xml", u"b/c.xml"},
        {u"file:///C:/a/b/z.xml", u"c.xml"},
        {u"file:///C:/a/b/d/e/y.xml", u"../../c.xml"},
        {u"http://other/x.xml", u""},
    };
    LxUri uri(u"file:///C:/a/b/c.xml");
    for (const auto& [base, expected] : cases)
        EXPECT_EQ(uri.getRelativeUri(base), expected) << "against " << utf8(base);
    EXPECT_EQ(LxUri(u"nodir").getRelativeUri(u"file:///C:/a/x.xml"), u"");
    EXPECT_EQ(LxUri(u"file:///C:/ab/c.xml").getRelativeUri(u"file:///C:/a/x.xml"), u"../ab/c.xml");
}

TEST(Uri, FindsRelativeReferencesInLinearTime) {
    // A million and a half segments below the common directory, and as many in the base beside
    // them: cutting them one at a time, each cut comparing and copying what is left, takes minutes.
    const int n = 1500000;
    UnicodeString below, beside, up;
    for (int i = 0; i < n; ++i) below.append(u"a/"), beside.append(u"b/"), up.append(u"../");
    const UnicodeString common(u"file:///");
    EXPECT_EQ(LxUri(common + below + u"x.xml").getRelativeUri(common + beside + u"y.xml"),
              up + below + u"x.xml");
}

TEST(Uri, FindsModuleRelativeFiles) {
    EXPECT_EQ(LxUri::getModuleUri(nullptr, "x.dll", nullptr).toString(), u"x.dll");
    EXPECT_EQ(LxUri::getModuleUri(nullptr, "conf/x.xml", nullptr).toString(), u"conf/x.xml");
    // The environment names an existing directory: fileName is resolved against it.
    setenv("PAVO_URI_TEST_DIR", "/tmp", 1);
    EXPECT_EQ(LxUri::getModuleUri(nullptr, "x.xml", "PAVO_URI_TEST_DIR").toString(), u"file:///tmp/x.xml");
    EXPECT_EQ(LxUri::getModuleUri(nullptr, nullptr, "PAVO_URI_TEST_DIR").toString(), u"file:///tmp");
    unsetenv("PAVO_URI_TEST_DIR");
    // A loaded module's own directory: the module itself is found there.
    EXPECT_TRUE(LxUri::getModuleUri("libz.so.1", "libz.so.1", nullptr).isFileExists());
    // Without one, the directory of the program.
    UnicodeString program = LxUri::getModuleUri("not-loaded-module.so", "x.xml", nullptr).toString();
    EXPECT_TRUE(program.startsWith(u"file:///")) << utf8(program);
    EXPECT_TRUE(program.endsWith(u"/x.xml")) << utf8(program);
}

}  // namespace
