/*
 * Opens jar: URIs through LxUri and compares the bytes of the entry they name. Archives come from
 * buildZip and reach the library either as files in a TempDir or through a LoopbackServer. Most
 * cases go through open(), which turns a missing stream into a marker text, so successes and
 * failures are checked in the same way. The last cases cover long URIs and deep nesting, where
 * work that grows with every level or prefix has to stay bounded.
 */
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/streams/LxUri.h>

#include "containers/zip/LoopbackServer.h"
#include "containers/zip/ZipBuilder.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VexoCommon;
using pavotest::TempDir;
using ziptest::buildZip;
using ziptest::LoopbackServer;

namespace {

// The LxUri is a temporary and is gone before the first byte is read, so the returned stream must
// not depend on it.
std::string open(const std::string& uri, LxUri::ContentInfo* info = nullptr) {
    std::unique_ptr<std::istream> in(LxUri(UnicodeString::fromUTF8(uri)).getStream(info, nullptr, false));
    if (!in) return "<null>";
    return std::string(std::istreambuf_iterator<char>(*in), {});
}

// Two levels of archives inside the outer one: in.zip (deflated, inside it deep.zip).
std::string nestedArchive() {
    const std::string deep = buildZip({{"d.txt", "deepest", 8}});
    const std::string inner = buildZip({{"c.xml", "<c/>", 8, true}, {"deep.zip", deep, 8}});
    // The last two entries are meant to be refused: "locked" has only the encryption flag set, and
    // "bzip" names method 12.
    return buildZip({{"dir/b.xml", "<b/>", 8},
                     {"in.zip", inner, 8},
                     {"locked", "secret", 8, false, false, 0x0001},
                     {"bzip", "BZh91AY", 12}});
}

}  // namespace

TEST(JarUri, OpensEntriesOfLocalArchivesAtAnyDepth) {
    TempDir dir;
    const std::string archive = nestedArchive();
    const std::string base = "jar:file://" + dir.write("a.zip", archive);
    dir.write("plain.txt", "not an archive");
    const struct {
        std::string uri, expected;
    } cases[] = {
        {base + "!/dir/b.xml", "<b/>"},
        {base + "!/in.zip!/c.xml", "<c/>"},
        {base + "!/in.zip!/deep.zip!/d.txt", "deepest"},
        {base, archive},  // no entry: the archive's own bytes
        {base + "!/missing", "<null>"},
        {base + "!/in.zip!/missing", "<null>"},
        {base + "!/dir/b.xml!/x", "<null>"},  // an entry that is no archive
        {base + "!/locked", "<null>"},        // encrypted
        {base + "!/bzip", "<null>"},          // a method that cannot be read
        {"jar:file://" + dir.path("plain.txt") + "!/x", "<null>"},
        {"jar:file://" + dir.path("absent.zip") + "!/x", "<null>"},
    };
    for (const auto& [uri, expected] : cases)
        EXPECT_TRUE(open(uri) == expected) << uri << " gave " << open(uri);
}

TEST(JarUri, AnEntryCutShortEndsBad) {
    TempDir dir;
    const std::string data(3000, 'x');
    const std::string stored = buildZip({{"s.txt", data}}, false);
    // The local header takes 30 bytes and the name 5, so the cut leaves 965 of the 3000 data bytes
    // while the header still promises all of them. The archive is built without a directory, so
    // the entry can still be found after the cut.
    const std::string cut = stored.substr(0, 1000);
    const std::string outer = buildZip({{"in.zip", cut}, {"whole.zip", stored}});
    const std::string base = "jar:file://" + dir.write("outer.zip", outer);
    const struct {
        std::string uri;
        bool bad;
    } cases[] = {
        {"jar:file://" + dir.write("cut.zip", cut) + "!/s.txt", true},
        {base + "!/in.zip!/s.txt", true},  // an archive inside an archive
        {base + "!/whole.zip!/s.txt", false},
    };
    for (const auto& [uri, bad] : cases) {
        std::unique_ptr<std::istream> in(LxUri(UnicodeString::fromUTF8(uri)).getStream());
        ASSERT_TRUE(in) << uri;
        const std::string read(std::istreambuf_iterator<char>(*in), {});
        // The iterators read the buffer directly and set no state in the stream, so bad() must
        // come from the library noticing the missing bytes. That is how a caller tells a short
        // entry from one that simply ended.
        EXPECT_EQ(in->bad(), bad) << uri;
        EXPECT_EQ(read, data.substr(0, read.size())) << uri;
    }
}

TEST(JarUri, EntryClearsTheContentInformation) {
    TempDir dir;
    const std::string uri = "jar:file://" + dir.write("a.zip", nestedArchive()) + "!/dir/b.xml";
    LxUri::ContentInfo info;
    // The fields start with values from some earlier use; all must be reset, with -1 for a length
    // that is not known.
    info.contentType = u"text/html";
    info.charset = u"utf-8";
    info.contentLength = 42;
    EXPECT_EQ(open(uri, &info), "<b/>");
    EXPECT_EQ(info.contentType, u"");
    EXPECT_EQ(info.charset, u"");
    EXPECT_EQ(info.contentLength, -1);
}

TEST(JarUri, OpensEntriesOfArchivesServedOverHttp) {
    LoopbackServer server("/a.zip", nestedArchive());
    EXPECT_EQ(open("jar:" + server.url("/a.zip") + "!/dir/b.xml"), "<b/>");
    EXPECT_EQ(open("jar:" + server.url("/a.zip") + "!/in.zip!/deep.zip!/d.txt"), "deepest");
    EXPECT_EQ(open("jar:" + server.url("/a.zip") + "!/missing"), "<null>");
    // The server answers this path with 404, so there is no archive to open.
    EXPECT_EQ(open("jar:" + server.url("/none.zip") + "!/dir/b.xml"), "<null>");
}

TEST(JarUri, DeeplyNestedPrefixesDoNotRecurse) {
    TempDir dir;
    std::string uri = "jar:file://" + dir.write("a.zip", nestedArchive()) + "!/dir/b.xml";
    // Each "!/x" asks for one more archive level. A function calling itself for each of the 2000
    // could use up the stack, and the result must be a plain failure.
    for (int i = 0; i < 2000; ++i) uri += "!/x";
    EXPECT_EQ(open(uri), "<null>");
}

TEST(JarUri, OpensArchivesNestedUpToTheirLimit) {
    // Archives nested as deep as the limit allows open; one more level does not, since every
    // level is copied out of the one around it.
    constexpr int LIMIT = 16;  // the library's MAX_NESTED_ARCHIVES
    TempDir dir;
    std::string archive = buildZip({{"d.txt", "deepest", 8}});
    std::string path = "d.txt";
    // At level 1 the entry lies directly in the file, and each round wraps the archive once more,
    // so level 16 goes through 15 inner archives. After the loop the archive is 17 deep, one over
    // the limit.
    for (int level = 1; level <= LIMIT; ++level) {
        const std::string uri = "jar:file://" + dir.write("n" + std::to_string(level) + ".zip", archive);
        EXPECT_EQ(open(uri + "!/" + path), "deepest") << level;
        // Odd levels are wrapped stored and even ones deflated, so both kinds of inner archive are
        // opened on the way down.
        archive = buildZip({{"in.zip", archive, static_cast<uint16_t>(level % 2 ? 0 : 8)}});
        path = "in.zip!/" + path;
    }
    const std::string tooDeep = "jar:file://" + dir.write("deeper.zip", archive) + "!/" + path;
    EXPECT_EQ(open(tooDeep), "<null>");
}

TEST(JarUri, ManyLeadingJarPrefixesNameTheSameArchive) {
    TempDir dir;
    const std::string path = dir.write("a.zip", nestedArchive());
    EXPECT_EQ(open("jar:jar:file://" + path + "!/dir/b.xml"), "<b/>");
    std::string prefixes;
    // The mixed case also requires the scheme to be matched without regard to case.
    for (int i = 0; i < 50000; ++i) prefixes += i % 2 ? "JAR:" : "jar:";
    // Neither making the URI nor opening it may recurse once for each prefix.
    EXPECT_EQ(open(prefixes + "file://" + path + "!/dir/b.xml"), "<b/>");
    // No archive is opened here: the check covers only how the URI is parsed.
    EXPECT_TRUE(LxUri(UnicodeString::fromUTF8(prefixes + "b.xml")).isJarScheme());
}
