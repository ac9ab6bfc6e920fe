// Opening URIs: the host's resolver, local files, jar: archives, output streams and libraries.
#include <PavoCommon/streams/LxUri.h>

#include <gtest/gtest.h>

#include <sstream>

#include "StreamTestTools.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using streamtest::readAll;

namespace {

// Treats the bytes as UTF-8, so that paths held in std::string can be passed to LxUri.
UnicodeString u(const std::string& text) {
    return UnicodeString::fromUTF8(text);
}

class ServingResolver : public LxUriReferenceResolver {
public:
    // Returns a new stream that passes to the caller, or null to leave the URI to the ordinary way
    // of opening.
    std::istream* resolve(const UnicodeString& uri) override {
        // Noted before the decision, so URIs that are turned down can be checked as well.
        asked = uri;
        return uri.endsWith(u"served.xml") ? new std::istringstream("from the host") : nullptr;
    }
    UnicodeString asked;
};

TEST(OpenUri, AsksTheHostsResolverFirst) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("served.xml");
    // The disk holds a different text under the same name, so the content read tells which of the
    // two answered.
    streamtest::writeFile(path, "from the disk");
    ServingResolver resolver;
    // The resolver is shared by all LxUri objects, and setting one returns the one before, here
    // none.
    EXPECT_EQ(LxUri::setUriReferenceResolver(&resolver), nullptr);
    {
        std::unique_ptr<std::istream> in(LxUri(u(path)).getStream());
        ASSERT_TRUE(in);
        EXPECT_EQ(readAll(*in), "from the host");
        LxUri::ContentInfo info;
        // Filled in beforehand: a stream served by the resolver leaves the content information
        // alone.
        info.contentLength = 77;
        std::unique_ptr<std::istream> web(
            LxUri(u"http://127.0.0.1:9/served.xml").getStream(&info, nullptr, true));
        ASSERT_TRUE(web);  // served: no request is made
        EXPECT_EQ(info.contentLength, 77);
        std::unique_ptr<std::istream> other(LxUri(u(dir.file("other.xml"))).getStream());
        EXPECT_FALSE(other);  // passed on, and missing
        EXPECT_EQ(resolver.asked, u("file://" + dir.file("other.xml")));
    }
    EXPECT_EQ(LxUri::getUriReferenceResolver(), &resolver);
    // Must come before the local resolver is destroyed, since LxUri holds a pointer to it. The
    // file on disk becomes reachable again.
    EXPECT_EQ(LxUri::setUriReferenceResolver(nullptr), &resolver);
    std::unique_ptr<std::istream> disk(LxUri(u(path)).getStream());
    ASSERT_TRUE(disk);
    EXPECT_EQ(readAll(*disk), "from the disk");
}

TEST(OpenUri, OpensLocalFilesByPathAndByFileUri) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("a b.xml");
    streamtest::writeFile(path, "<a/>");
    for (const std::string& text : {path, "file://" + dir.file("a%20b.xml"), "file:" + path}) {
        std::unique_ptr<std::istream> in(LxUri(u(text)).getStream());
        ASSERT_TRUE(in) << text;
        EXPECT_EQ(readAll(*in), "<a/>");
    }
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u(dir.file("missing.xml"))).getStream()));
    // A directory exists but cannot be read as a stream, so it counts as not opened.
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u(dir.path().string())).getStream()));  // a directory
    // "%00" would cut the path short: it names nothing.
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u(path + "%00.txt")).getStream()));
    EXPECT_TRUE(LxUri(u(path)).isFileExists());
    EXPECT_FALSE(LxUri(u(path)).isRemote());
}

TEST(OpenUri, OpensFileUrisWithPercentEncodedUtf8) {
    streamtest::ScratchDir dir;
    streamtest::writeFile(dir.file("caf\u00E9.xml"), "<c/>");
    // The case of the hex digits does not matter. %E9 alone is not valid UTF-8, but E9 is the code
    // of é in Latin-1, and the file is found that way too.
    for (const char* name : {"caf%C3%A9.xml", "caf%c3%a9.xml", "caf%E9.xml"}) {
        std::unique_ptr<std::istream> in(LxUri(u("file://" + dir.file(name))).getStream());
        ASSERT_TRUE(in) << name;
        EXPECT_EQ(readAll(*in), "<c/>");
    }
}

TEST(OpenUri, OpensTheArchiveOfAJarUriWithoutAnEntryAndNothingElseThatIsNoArchive) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("plain.zip");
    streamtest::writeFile(path, "not an archive");
    LxUri::ContentInfo info;
    // Without "!/" the URI names the archive file itself, which is handed out as it is; whether it
    // really is an archive matters once an entry is asked for.
    std::unique_ptr<std::istream> whole(LxUri(u("jar:file://" + path)).getStream(&info, nullptr, false));
    ASSERT_TRUE(whole);
    EXPECT_EQ(readAll(*whole), "not an archive");
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u("jar:file://" + path + "!/x.xml")).getStream()));
    EXPECT_FALSE(
        std::unique_ptr<std::istream>(LxUri(u("jar:file://" + dir.file("none.zip") + "!/x")).getStream()));
}

TEST(OpenUri, OpensEntriesOfArchivesAndOfArchivesInThem) {
    streamtest::ScratchDir dir;
    // Becomes an entry of the outer archive, so that a URI can go down two levels.
    std::string inner = streamtest::storedZip({{"c.xml", "<c/>"}});
    std::string path = dir.file("a.zip");
    streamtest::writeFile(path, streamtest::storedZip({{"dir/b.xml", "<b/>"}, {"in.zip", inner}}));
    std::string base = "jar:file://" + path;
    LxUri::ContentInfo info;
    // Stale values from an earlier use. Opening an entry must reset them to an empty type and a
    // length of -1.
    info.contentType = u"text/stale";
    info.contentLength = 99;
    std::unique_ptr<std::istream> entry(LxUri(u(base + "!/dir/b.xml")).getStream(&info, nullptr, false));
    ASSERT_TRUE(entry);
    EXPECT_EQ(readAll(*entry), "<b/>");
    EXPECT_EQ(info.contentType, u"");
    EXPECT_EQ(info.contentLength, -1);
    // Each "!/" goes one archive deeper: in.zip is opened inside a.zip, then c.xml inside in.zip.
    std::unique_ptr<std::istream> nested(LxUri(u(base + "!/in.zip!/c.xml")).getStream());
    ASSERT_TRUE(nested);
    EXPECT_EQ(readAll(*nested), "<c/>");
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u(base + "!/absent.xml")).getStream()));
    EXPECT_FALSE(std::unique_ptr<std::istream>(LxUri(u(base + "!/in.zip!/absent.xml")).getStream()));
    // A reference inside an entry resolves within the archive.
    LxUri sibling(LxUri(u(base + "!/dir/b.xml")), u"b.xml");
    EXPECT_EQ(sibling.toString(), u(base + "!/dir/b.xml"));
}

TEST(OpenUri, CreatesOutputStreams) {
    streamtest::ScratchDir dir;
    std::string path = dir.file("out.txt");
    LxUri uri(u(path));
    {
        // The scope ends before the file is read back, so the stream is closed and its buffer
        // written out.
        std::unique_ptr<std::ostream> out(uri.getOStream());
        ASSERT_TRUE(out);
        *out << "written";
    }
    EXPECT_EQ(streamtest::readFile(path), "written");
    {
        // Opens the existing file for reading and writing without emptying it, so the text written
        // above is still there.
        std::unique_ptr<std::fstream> both(uri.getFStream());
        ASSERT_TRUE(both && both->is_open());
        EXPECT_EQ(readAll(*both), "written");
        // It writes in place as well, and its own seeks see what it wrote.
        both->clear();
        both->seekp(0);
        *both << "W";
        // A file stream needs a seek or flush between writing and reading; this one also makes the
        // buffered W visible to the read.
        both->seekg(0);
        EXPECT_EQ(readAll(*both), "Written");
    }
    EXPECT_EQ(streamtest::readFile(path), "Written");
    // Opening for both does not create a file that is missing.
    EXPECT_FALSE(std::unique_ptr<std::fstream>(LxUri(u(dir.file("absent"))).getFStream()));
    EXPECT_FALSE(std::unique_ptr<std::ostream>(LxUri(u"http://h/x").getOStream()));
    EXPECT_FALSE(std::unique_ptr<std::ostream>(LxUri(u(dir.file("no/such/dir"))).getOStream()));

    // createOStream takes its name on its own, not relative to the URI.
    std::ostream* created = uri.createOStream(u(dir.file("created.txt")));
    ASSERT_TRUE(created);
    *created << "made";
    // Gives the stream back to the library, after which the file is complete and can be read. Null
    // is accepted as well.
    uri.releaseOStream(created);
    uri.releaseOStream(nullptr);
    EXPECT_EQ(streamtest::readFile(dir.file("created.txt")), "made");
    EXPECT_EQ(uri.createOStream(u"http://h/x"), nullptr);
}

TEST(OpenUri, TellsGzipDataByItsSignature) {
    // 1F 8B is the gzip signature and 08 the deflate method; the length is given because the last
    // byte is a NUL.
    std::istringstream gzip(std::string("\x1F\x8B\x08\x00", 4));
    EXPECT_TRUE(LxUri::isGzip(gzip));
    std::istringstream text("plain");
    EXPECT_FALSE(LxUri::isGzip(text));
    std::istringstream ended(std::string("\x1F\x8B", 2));
    // Both signature bytes are present, but a stream already marked as ended is not taken for
    // gzip.
    ended.setstate(std::ios::eofbit);
    EXPECT_FALSE(LxUri::isGzip(ended));
    EXPECT_FALSE(LxUri(u"/nonexistent/file.gz").isGzip());
}

TEST(OpenUri, LoadsLibraries) {
    // A bare name without a directory leaves the search to the system's loader, so zlib must be
    // installed where the test runs.
    HINSTANCE zlib = LxUri(u"libz.so.1").loadLibrary();
    ASSERT_NE(zlib, nullptr);
    EXPECT_NE(LxUri::getProcAddress(zlib, "zlibVersion"), nullptr);
    // A missing function gives null, while the library stays loaded and usable.
    EXPECT_EQ(LxUri::getProcAddress(zlib, "no_such_function"), nullptr);
    LxUri::freeLibrary(zlib);
    LxUri::freeLibrary(nullptr);
    EXPECT_EQ(LxUri(u"/nonexistent/lib.so").loadLibrary(), nullptr);
}

}  // namespace
