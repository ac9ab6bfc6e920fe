/*
 * Builds small packages and compound files in memory and checks what the readers make of them: the
 * content type of a part, the target and mode of a relationship, and the kind of document inside.
 * The string helpers assemble XML, buildZip packs it, and an LxZipFile reads the result back;
 * compound files come from CompoundFileBuilder instead. Relationship lookups take an entry
 * pointer, and null there means the package's own _rels/.rels. A lookup that finds nothing is
 * expected to give an empty string, a null entry or a NONE kind. Tests that name external entities
 * also count the requests a local server receives.
 */
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/streams/LxUri.h>

#include "containers/ole/CompoundFileBuilder.h"
#include "containers/zip/LoopbackServer.h"
#include "containers/zip/ZipBuilder.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VexoCommon;
using oletest::CompoundFileBuilder;
using pavotest::TempDir;
using ziptest::buildZip;
using ziptest::ZipItem;

namespace {

// The namespace is part of what the reader matches: the same Types markup under urn:other is
// expected to type nothing.
const std::string CT_NS = "http://schemas.openxmlformats.org/package/2006/content-types";
const std::string REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships";
const std::string OFFICE_DOCUMENT =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const std::string DOCX_MAIN =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";

// The body goes in unescaped, so a case can pass broken or oddly nested markup and still have a
// proper document element around it.
std::string types(const std::string& body) {
    return "<Types xmlns=\"" + CT_NS + "\">" + body + "</Types>";
}
std::string rels(const std::string& body) {
    return "<Relationships xmlns=\"" + REL_NS + "\">" + body + "</Relationships>";
}
// Values are not escaped, which lets a target such as "&t;" reach the parser as an entity
// reference. An empty mode leaves the TargetMode attribute out altogether, and the reader is
// expected to report such a relationship as Internal.
std::string rel(const std::string& id, const std::string& type, const std::string& target,
                const std::string& mode = "") {
    return "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"" +
           (mode.empty() ? "" : " TargetMode=\"" + mode + "\"") + "/>";
}

// A package in memory; each part deflated.
struct Package {
    // The archive starts without a source and is opened once the bytes exist. The new stream is
    // handed over with true and is not deleted here, so the archive has to release it.
    explicit Package(const std::vector<std::pair<std::string, std::string>>& parts) : zip(nullptr, false) {
        std::vector<ZipItem> items;
        for (const auto& [name, data] : parts) items.push_back({name, data, 8});
        zip.open(new std::istringstream(buildZip(items)), true);
    }
    LxZipFileEntry* entry(const char16_t* name) { return zip.getFileEntry(UnicodeString(name)); }
    // A name that is not in the package gives a null entry, and the type of a null entry is empty.
    // An expected empty type therefore looks the same for an untyped part and for a misspelled
    // name.
    UnicodeString type(const char16_t* name) { return zip.getContentType(entry(name)); }
    LxZipFile zip;
};

// The target is written as given, while the part is stored as word/document.xml whatever the
// argument. Passing another name thus makes a package whose relationship leads nowhere although
// the document and its content type are present.
std::string wordPackage(const std::string& mainTarget) {
    return buildZip({{"[Content_Types].xml",
                      types("<Default Extension=\"rels\" "
                            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                            "<Override PartName=\"/word/document.xml\" ContentType=\"" +
                            DOCX_MAIN + "\"/>"),
                      8},
                     {"_rels/.rels", rels(rel("rId1", OFFICE_DOCUMENT, mainTarget)), 8},
                     {"word/document.xml", "<w:document xmlns:w=\"urn:w\"/>", 8}});
}

}  // namespace

TEST(PackageContentTypes, DefaultsAndOverridesTypeTheParts) {
    // The Override has to win for word/document.xml, whose extension also matches the xml Default.
    // The extension ".PNG" is written with a leading dot and must still match img.PNG. The
    // Override for /absent.xml names no entry and must not disturb the others.
    Package package(
        {{"[Content_Types].xml", types("<Default Extension=\"xml\" ContentType=\"text/x-xml\"/>"
                                       "<Default Extension=\".PNG\" ContentType=\"image/png\"/>"
                                       "<Override PartName=\"/word/document.xml\" ContentType=\"main\"/>"
                                       "<Override PartName=\"/absent.xml\" ContentType=\"never\"/>")},
         {"a/b.xml", "<b/>"},
         {"word/document.xml", "<d/>"},
         {"img.png", ""},
         {"img.PNG", ""},
         {"noextension", ""}});
    EXPECT_EQ(package.type(u"a/b.xml"), u"text/x-xml");
    EXPECT_EQ(package.type(u"word/document.xml"), u"main");
    EXPECT_EQ(package.type(u"img.png"), u"");  // extensions compare exactly
    EXPECT_EQ(package.type(u"img.PNG"), u"image/png");
    EXPECT_EQ(package.type(u"noextension"), u"");
    EXPECT_EQ(package.zip.getContentType(nullptr), u"");
}

TEST(PackageContentTypes, PartsThatEndTheParseLeaveTheRestUntyped) {
    // The fields xml and main hold the types expected for a.xml and main.xml. In the depth 3 and
    // broken XML cases the Override that comes first keeps its effect, while the Default after it
    // types nothing, even where its own tag is complete.
    const struct {
        const char* what;
        std::string part;
        const char16_t *xml, *main;
    } cases[] = {
        {"document element other than Types",
         "<Other xmlns=\"" + CT_NS + "\"><Default Extension=\"xml\" ContentType=\"t\"/></Other>", u"", u""},
        {"another namespace",
         "<Types xmlns=\"urn:other\"><Default Extension=\"xml\" ContentType=\"t\"/></Types>", u"", u""},
        {"element at depth 3",
         types("<Override PartName=\"/main.xml\" ContentType=\"m\"/><Default Extension=\"xml\" "
               "ContentType=\"t\"><x/></Default>"),
         u"", u"m"},
        {"broken XML after an override",
         types("<Override PartName=\"/main.xml\" ContentType=\"m\"/><Default Extension=\"xml\" "
               "ContentType=\"t\"/><"),
         u"", u"m"},
        {"prefixed elements",
         "<ct:Types xmlns:ct=\"" + CT_NS +
             "\"><ct:Default Extension=\"xml\" ContentType=\"t\"/>"
             "<ct:Override PartName=\"/main.xml\" ContentType=\"m\"/></ct:Types>",
         u"t", u"m"},
        {"UTF-16 part", std::string("\xFF\xFE", 2), u"", u""},  // filled below
    };
    // The loop takes a copy of each case because the UTF-16 one is completed inside the body and
    // the table is const.
    for (auto c : cases) {
        // A part of two bytes is the mark for the UTF-16 case, so no other case may be that short.
        // Its two bytes are the little-endian byte order mark, and each ASCII character is then
        // appended with a zero byte after it: "<" becomes 3C 00.
        if (c.part.size() == 2) {
            const std::string utf8 = types("<Default Extension=\"xml\" ContentType=\"t\"/>");
            for (char ch : utf8) c.part += std::string{ch, '\0'};
            // There is no Override in this part, so main.xml gets its type from the xml Default
            // just as a.xml does.
            c.xml = c.main = u"t";
        }
        Package package({{"[Content_Types].xml", c.part}, {"a.xml", "<a/>"}, {"main.xml", "<m/>"}});
        EXPECT_EQ(package.type(u"a.xml"), UnicodeString(c.xml)) << c.what;
        EXPECT_EQ(package.type(u"main.xml"), UnicodeString(c.main)) << c.what;
    }
}

TEST(PackageRelationships, PartTargetsResolveAgainstThePart) {
    const std::string image = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";
    const std::string link = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
    // Targets are relative to the folder of the owning part, here word/. The second rId1 is there
    // to show that the first relationship with an id is the one found.
    Package package(
        {{"word/document.xml", "<d/>"},
         {"word/_rels/document.xml.rels",
          rels(rel("rId1", image, "media/image1.png") + rel("rId2", image, "media/image2.png") +
               rel("rId3", link, "http://example.com/a b", "External") +
               rel("rId4", "custom", "../customXml/item1.xml") + rel("rId5", "up", "../../x.xml") +
               rel("rId6", "abs", "/word/x.xml") + rel("rId1", "dup", "ignored.png"))}});
    LxZipFileEntry* part = package.entry(u"word/document.xml");
    const LxZipFile& zip = package.zip;
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId1", part), u"word/media/image1.png");
    // An External target is returned as written, with its space kept and no folder put in front.
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId3", part), u"http://example.com/a b");
    // From word/, the ".." removes the folder, which leaves customXml/item1.xml.
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId4", part), u"customXml/item1.xml");
    // The first ".." uses up word/ and the second has nothing left to remove, so the path stays at
    // the package root instead of failing.
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId5", part), u"x.xml");
    // A leading slash means the package root. It is dropped from the result because entry names
    // carry none.
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId6", part), u"word/x.xml");
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId9", part), u"");
    // Two relationships have this type, and the single-result lookup gives the first in document
    // order.
    EXPECT_EQ(zip.getRelationshipTargetFromType(UnicodeString::fromUTF8(image), part),
              u"word/media/image1.png");
    // The mode is looked up by the resolved target, so the second query has to say
    // word/media/image1.png and not the media/image1.png of the markup.
    EXPECT_EQ(zip.getRelationshipTargetMode(u"http://example.com/a b", part), u"External");
    EXPECT_EQ(zip.getRelationshipTargetMode(u"word/media/image1.png", part), u"Internal");
    // The list starts with an element to show that matches are appended in document order and that
    // the caller's contents are not cleared.
    std::vector<UnicodeString> targets{u"kept"};
    zip.getRelationshipListTargetFromType(UnicodeString::fromUTF8(image), part, targets);
    EXPECT_EQ(targets,
              (std::vector<UnicodeString>{u"kept", u"word/media/image1.png", u"word/media/image2.png"}));
    // The package has no relationship part here.
    EXPECT_EQ(zip.getRelationshipTargetFromId(u"rId1", nullptr), u"");
}

TEST(PackageRelationships, PrefixedElementsAndDamageAreReadAsFarAsTheyGo) {
    // The relationship with the empty Target stands between two good ones. What was read before it
    // stays, and what follows it is lost.
    Package package({{"_rels/.rels", "<r:Relationships xmlns:r=\"" + REL_NS +
                                         "\"><r:Relationship Id=\"a\" Type=\"t\" Target=\"x.xml\"/>"
                                         "<r:Relationship Id=\"b\" Type=\"u\" Target=\"\"/><r:Relationship "
                                         "Id=\"c\" Type=\"v\" Target=\"z\"/>"
                                         "</r:Relationships>"}});
    EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"a", nullptr), u"x.xml");
    EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"c", nullptr), u"");  // an empty Target ends the parse
}

TEST(PackageRelationships, DoctypeOpensNothing) {
    // The entity t is defined in the DTD this server would deliver, and s points at a local file.
    // Between them they cover an external subset and an external general entity.
    ziptest::LoopbackServer server("/evil.dtd", "<!ENTITY t \"leaked.xml\">");
    TempDir dir;
    const std::string secret = dir.write("secret.txt", "secret");
    const std::string part = "<?xml version=\"1.0\"?>\n<!DOCTYPE Relationships SYSTEM \"" +
                             server.url("/evil.dtd") + "\" [<!ENTITY s SYSTEM \"file://" + secret + "\">]>" +
                             rels(rel("a", "t", "plain.xml") + rel("b", "u", "&t;") + rel("c", "v", "&s;"));
    Package package({{"_rels/.rels", part}});
    // The first relationship uses no entity and would give plain.xml in a part without the
    // DOCTYPE. The empty result shows that relationships after a DOCTYPE are not taken up at all,
    // whether or not they depend on it.
    EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"a", nullptr), u"");
    EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"b", nullptr), u"");
    EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"c", nullptr), u"");
    // Empty targets alone would not show that the DTD stayed unread, so the request count is
    // checked as well.
    EXPECT_EQ(server.requests(), 0);
}

// A part may name its encoding, and the parser decodes many: a declaration that only another
// encoding spells must open nothing either. A package part is UTF-8 or UTF-16.
TEST(PackageRelationships, DoctypeInAnyEncodingOpensNothing) {
    ziptest::LoopbackServer server("/evil.ent", "");
    const std::string url = server.url("/evil.ent");
    const std::string body = rels(rel("a", "t", "plain.xml"));
    // The parameter entity is declared and then used inside the subset itself, so a parser that
    // expanded it would contact the server before reaching any relationship.
    const std::string subset = "<!DOCTYPE Relationships [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]>";
    // Puts width - 1 zero bytes after each character, which gives little-endian text for ASCII
    // input: with width 4, "<" becomes 3C 00 00 00. Characters outside ASCII would come out wrong.
    auto widen = [](const std::string& text, int width) {
        std::string wide;
        for (char c : text) wide.append(1, c).append(width - 1, '\0');
        return wide;
    };
    // In UTF-7, "<" is +ADw-, "!" +ACE-, "[" +AFs-, "%" +ACU-, ">" +AD4-, "]" +AF0-.
    const std::string utf7 =
        "+ADwAIQ-DOCTYPE Relationships +AFsAPAAh-ENTITY +ACU- p SYSTEM \"" + url + "\"+AD4- +ACU-p;+AF0APg-";
    const std::vector<std::pair<const char*, std::string>> parts = {
        {"UTF-32LE", widen("<?xml version=\"1.0\" encoding=\"UTF-32LE\"?>" + subset + body, 4)},
        {"UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>" + utf7 + body},
    };
    // The body holds a plain relationship, so an empty target means the part was not taken up in
    // that encoding. It is not merely a sign that the entity came to nothing.
    for (const auto& [encoding, part] : parts) {
        Package package({{"_rels/.rels", part}});
        EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"a", nullptr), u"") << encoding;
    }
    EXPECT_EQ(server.requests(), 0);
    // The two encodings of a package stay readable, with or without a declaration.
    const std::vector<std::pair<const char*, std::string>> readable = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body},
        {"UTF-16LE", "\xFF\xFE" + widen("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, 2)},
        {"UTF-16BE", std::string("\0", 1) + widen(body, 2).substr(0, 2 * body.size() - 1)},
    };
    // The big-endian text is the little-endian one moved by a byte: a zero goes in front and the
    // last zero is cut off, so 3C 00 52 00 becomes 00 3C 00 52 at the same length. It has neither
    // a byte order mark nor a declaration, while the little-endian part has both.
    for (const auto& [encoding, part] : readable) {
        Package package({{"_rels/.rels", part}});
        EXPECT_EQ(package.zip.getRelationshipTargetFromId(u"a", nullptr), u"plain.xml") << encoding;
    }
}

TEST(PackageKind, MainPartDecidesTheKind) {
    // Both spellings of the target must lead to the same entry, although entry names have no
    // leading slash.
    for (const char* target : {"word/document.xml", "/word/document.xml"}) {
        LxZipFile zip(new std::istringstream(wordPackage(target)), true);
        ASSERT_NE(zip.getOfficeDocument(), nullptr) << target;
        EXPECT_EQ(zip.getOfficeDocument()->getFileName(), u"word/document.xml");
        // For a package relationship the slash survives in the returned target, unlike a part
        // relationship, where /word/x.xml comes back as word/x.xml. Callers that compare it with
        // entry names have to allow for both forms.
        EXPECT_EQ(zip.getRelationshipTargetFromType(UnicodeString::fromUTF8(OFFICE_DOCUMENT), nullptr),
                  UnicodeString::fromUTF8(target));  // as written
        EXPECT_EQ(zip.detectOOXDocument(), LxZipFile::OOXDOC_DOCX) << target;
    }
    // The package still holds word/document.xml with the DOCX content type. Without a relationship
    // that reaches it, the type alone must not make the package a DOCX.
    LxZipFile missing(new std::istringstream(wordPackage("word/other.xml")), true);
    EXPECT_EQ(missing.getOfficeDocument(), nullptr);
    EXPECT_EQ(missing.detectOOXDocument(), LxZipFile::OOXDOC_NONE);

    // Detection has to start at the current position and return there. The six bytes of "prefix"
    // would spoil the result if it began at zero, and tellg gives -1 on a failed stream, so the
    // stream state must be usable again too.
    std::istringstream in("prefix" + wordPackage("word/document.xml"));
    in.seekg(6);
    EXPECT_EQ(LxZipFile::detectOOXDocument(&in), LxZipFile::OOXDOC_DOCX);
    EXPECT_EQ(in.tellg(), 6);
    TempDir dir;
    const std::string path = dir.write("a.docx", wordPackage("word/document.xml"));
    EXPECT_EQ(LxZipFile::detectOOXDocument(path.c_str()), LxZipFile::OOXDOC_DOCX);
    EXPECT_EQ(LxZipFile::detectOOXDocument(UnicodeString::fromUTF8(path)), LxZipFile::OOXDOC_DOCX);
    // A path that cannot be opened is reported as no document instead of an error.
    EXPECT_EQ(LxZipFile::detectOOXDocument(dir.path("none").c_str()), LxZipFile::OOXDOC_NONE);
}

// Kinds are decided by which streams exist, in an order of preference. Encryption needs both of
// its streams and then outranks WordDocument; with one of them missing, the same file counts as a
// Word document.
TEST(OleDocumentKind, StreamsTellTheKind) {
    using Kind = OleCompFile::OLEDOCUMENT_TYPE;
    // An empty storage name puts the stream directly in the root. The size matters for Current
    // User: in the root 20 bytes are enough for a presentation and 19 are not, while inside
    // PP97_DUALSTORAGE 5 bytes do.
    struct Stream {
        std::u16string storage, name;
        size_t size;
    };
    const struct {
        const char* what;
        std::vector<Stream> streams;
        Kind kind;
    } cases[] = {
        {"encrypted",
         {{u"", u"EncryptedPackage", 10}, {u"", u"EncryptionInfo", 10}, {u"", u"WordDocument", 10}},
         OleCompFile::OLEDOC_ENCRYPTED_PACKAGE},
        {"encrypted without info",
         {{u"", u"EncryptedPackage", 10}, {u"", u"WordDocument", 10}},
         OleCompFile::OLEDOC_WORD},
        {"workbook", {{u"", u"Workbook", 10}}, OleCompFile::OLEDOC_WORKBOOK},
        {"dual storage",
         {{u"PP97_DUALSTORAGE", u"Current User", 5}, {u"PP97_DUALSTORAGE", u"PowerPoint Document", 5}},
         OleCompFile::OLEDOC_POWERPOINT},
        {"root presentation",
         {{u"", u"Current User", 20}, {u"", u"PowerPoint Document", 5}},
         OleCompFile::OLEDOC_POWERPOINT},
        {"short current user",
         {{u"", u"Current User", 19}, {u"", u"PowerPoint Document", 5}},
         OleCompFile::OLEDOC_NONE},
        {"view styles",
         {{u"", u"Current User", 19}, {u"", u"DocumentViewStyles", 5}},
         OleCompFile::OLEDOC_DOCUMENTVIEWSTYLES},
        {"nothing known", {{u"", u"Other", 5}}, OleCompFile::OLEDOC_NONE},
    };
    for (const auto& c : cases) {
        CompoundFileBuilder builder;
        for (const auto& s : c.streams) {
            int parent = 0;
            if (!s.storage.empty()) {
                // This makes a new storage for each stream, which suits a case with one stream in
                // a storage. Two streams that belong together are rebuilt below.
                parent = builder.addStorage(s.storage);
                builder.addStream(s.name, std::string(s.size, 'x'), parent);
                continue;
            }
            builder.addStream(s.name, std::string(s.size, 'x'));
        }
        // Streams of one storage go in the storage made for the first of them.
        if (c.streams.size() == 2 && !c.streams[0].storage.empty()) {
            // The first builder now has two storages of the same name with one stream in each, so
            // a fresh one replaces it. The storage name is taken from the first stream alone,
            // which means both streams of such a case must name the same storage.
            CompoundFileBuilder shared;
            const int storage = shared.addStorage(c.streams[0].storage);
            for (const auto& s : c.streams) shared.addStream(s.name, std::string(s.size, 'x'), storage);
            builder = shared;
        }
        std::istringstream in(builder.build());
        EXPECT_EQ(OleCompFile::detectOLEDocument(in), c.kind) << c.what;
    }
    // With 600 bytes the input is longer than the 512-byte header, so it has to be refused for its
    // content and not for its length.
    std::istringstream notOle(std::string(600, 'z'));
    EXPECT_EQ(OleCompFile::detectOLEDocument(notOle), OleCompFile::OLEDOC_NONE);
}

TEST(OleDocumentKind, SignatureNeedsAWholeHeader) {
    CompoundFileBuilder builder;
    builder.addStream(u"WordDocument", "w");
    const std::string file = builder.build();
    // The header is 512 bytes long. The cut copy lacks the last of them but keeps the signature at
    // its start, so a check of the signature alone would wrongly accept it.
    std::istringstream whole(file), cut(file.substr(0, 511));
    EXPECT_TRUE(OleCompFile::isOLEUri(whole));
    EXPECT_FALSE(OleCompFile::isOLEUri(cut));
    TempDir dir;
    const std::string path = dir.write("a.doc", file);
    // The URI overloads must agree with the stream ones, and a URI for a file that does not exist
    // answers false.
    EXPECT_TRUE(OleCompFile::isOLEUri(LxUri(UnicodeString::fromUTF8("file://" + path))));
    EXPECT_EQ(OleCompFile::detectOLEDocument(LxUri(UnicodeString::fromUTF8("file://" + path))),
              OleCompFile::OLEDOC_WORD);
    EXPECT_FALSE(OleCompFile::isOLEUri(LxUri(UnicodeString::fromUTF8("file://" + dir.path("none")))));
}
