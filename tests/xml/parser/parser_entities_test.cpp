// The document type declaration, entities, external subsets and the limits of expansion.
#include <gtest/gtest.h>

#include "containers/zip/ZipBuilder.h"
#include "support/TempDir.h"
#include "xml/parser/ParserTestSupport.h"

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

using namespace VexoCommon;
using pavotest::ErrorLog;
using pavotest::eventsOf;
using pavotest::TempDir;
using pavotest::utf8;

namespace fs = std::filesystem;

namespace {

// codes holds what the callback received, in the order of reporting; it is empty when nothing was
// reported.
struct Outcome {
    std::string events;
    std::vector<unsigned short> codes;
};

// With the callback set, errors are collected and the events go on to END_DOCUMENT. Errors in an
// external subset are the exception and are thrown all the same.
Outcome parse(const std::string& xml, bool tokens = false,
              std::initializer_list<LxXmlParser::Feature> features = {}) {
    std::istringstream in(xml);
    ErrorLog log;
    auto p = LxXmlUtil::createXmlParser();
    for (auto f : features) p->setFeature(f, true);
    p->setCallbackError(&ErrorLog::record, &log);
    p->setInput(in, UnicodeString(), UnicodeString());
    // The members of a braced list are evaluated from left to right, so the document has been read
    // before log.codes is copied.
    return {pavotest::events(*p, tokens), log.codes};
}

// Without codes no callback is set, and an error is thrown as an LxError. With codes the old
// content is replaced once the document has been read; if an exception leaves this function, it
// stays as it was.
std::string eventsOfFile(const std::string& uri, std::vector<unsigned short>* codes = nullptr) {
    auto p = LxXmlUtil::createXmlParser();
    ErrorLog log;
    if (codes) p->setCallbackError(&ErrorLog::record, &log);
    p->setInput(UnicodeString::fromUTF8(uri), UnicodeString(), UnicodeString());
    std::string out = pavotest::events(*p, false);
    if (codes) *codes = log.codes;
    return out;
}

}  // namespace

// next() joins the expanded entity into one text. nextToken() stops at the reference and shows the
// entity's text as declared, with &lt; still unexpanded.
TEST(XmlParserEntities, InternalEntitiesExpandUnderNextAndStayReferencesUnderNextToken) {
    const std::string xml = "<!DOCTYPE a [<!ENTITY e 'x&lt;y'>]><a>&e;</a>";
    EXPECT_EQ(eventsOf(xml), "START_TAG {}:a\nTEXT [x<y]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(eventsOf(xml, true),
              "DOCDECL [  [<!ENTITY e 'x&lt;y'>]]\nSTART_TAG {}:a\nENTITY_REF e [x&lt;y]\nEND_TAG "
              "{}:a\nEND_DOCUMENT\n");
}

// The value uses f before f is declared, which works because references are expanded on use.
// "&#38;#60;" turns into "&#60;" at the declaration and into a plain "<" on use. The attribute
// shows tab and line break as spaces, the text keeps them. The second declaration of e is passed
// over without a report, as the first one counts.
TEST(XmlParserEntities, EntityValuesKeepLayoutAndMayUseLaterEntities) {
    const Outcome out = parse(
        "<!DOCTYPE a [<!ENTITY e 'a\tb\nc &f; &#38;#60;'><!ENTITY f 'F'><!ENTITY e 'second'>]>"
        "<a t='&e;'>&e;</a>");
    EXPECT_EQ(out.events, "START_TAG {}:a {}:t=a b c F <\nTEXT [a\tb\nc F <]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_TRUE(out.codes.empty());
}

TEST(XmlParserEntities, DeclarationErrorsAreReported) {
    struct Case {
        const char* xml;
        std::vector<unsigned short> codes;
    };
    // Each row gives the complete list of codes, so an empty list means that the declaration is
    // accepted. The last two rows show that a conditional section is refused in the internal
    // subset, even when it comes from the text of an internal parameter entity.
    const Case cases[] = {
        {"<!DOCTYPE a [%u;]><a/>", {XML_WARNING_UNDEFINED_PARAMETER_ENTITY}},
        {"<!DOCTYPE a [<!ENTITY e 'x'>", {XML_UNTERMINATED_DECLARATION}},
        {"<a><!DOCTYPE a></a>", {XML_DOCTYPE_OUTSIDE_PROLOG}},
        {"<!DOCTYPE a><!DOCTYPE a><a/>", {XML_MULTIPLE_DOCTYPES}},
        {"<!DOCTYPE a [<!ENTITY pic SYSTEM 'p.gif' NDATA gif>]><a/>", {}},
        {"<!DOCTYPE a PUBLIC 'p'><a/>", {}},
        {"<!DOCTYPE a [<!ENTITY % p '<!ENTITY q \"Q\">'>%p;]><a>&q;</a>", {}},
        {"<!DOCTYPE a [<![INCLUDE[<!ENTITY x 'y'>]]>]><a/>", {XML_UNEXPECTED_MARKED_SECTION}},
        {"<!DOCTYPE a [<!ENTITY % p '<![IGNORE[]]>'>%p;]><a/>", {XML_UNEXPECTED_MARKED_SECTION}},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.xml).codes, c.codes) << "for " << c.xml;
    // An external parameter entity that the internal subset reads may hold one.
    TempDir folder;
    folder.write("c.ent", "<![INCLUDE[<!ENTITY x 'y'>]]>");
    std::vector<unsigned short> codes;
    EXPECT_EQ(eventsOfFile(folder.write("d.xml", "<!DOCTYPE a [<!ENTITY % c SYSTEM 'c.ent'>%c;]><a>&x;</a>"),
                           &codes),
              "START_TAG {}:a\nTEXT [y]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_TRUE(codes.empty());
    // The declaration of q exists only as the text of p, so this shows that %p; is read as
    // declarations and not just skipped.
    EXPECT_EQ(parse("<!DOCTYPE a [<!ENTITY % p '<!ENTITY q \"Q\">'>%p;]><a>&q;</a>").events,
              "START_TAG {}:a\nTEXT [Q]\nEND_TAG {}:a\nEND_DOCUMENT\n");
}

TEST(XmlParserEntities, ConditionalSectionsOfAnExternalEntityHoldInTheInternalSubset) {
    // The entity c.ent is read where the internal subset references it; "y", declared after the
    // reference, shows that the subset goes on as written once the entity's sections are closed.
    struct Case {
        const char* entity;
        const char* text;
        std::vector<unsigned short> codes;
    };
    // In the first row x is ignored and undefined, which leaves "after" and a warning. In the
    // fourth the nested section has an end mark of its own, which must not close the outer one, or
    // x would become 'ignored'. The fifth takes its keyword from a parameter entity, the last
    // reads a second file from within the first.
    const Case cases[] = {
        {"<![IGNORE[<!ENTITY x 'ignored'>]]>", "after", {XML_WARNING_UNDEFINED_ENTITY}},
        {"<![INCLUDE[<!ENTITY x 'included'>]]>", "includedafter", {}},
        {"<![ INCLUDE [<![IGNORE[<!ENTITY x 'ignored'>]]><!ENTITY x 'inner'>]]>", "innerafter", {}},
        {"<![IGNORE[<![INCLUDE[<!ENTITY x 'nested'>]]><!ENTITY x 'ignored'>]]><!ENTITY x 'kept'>",
         "keptafter",
         {}},
        {"<!ENTITY % m 'IGNORE'><![%m;[<!ENTITY x 'ignored'>]]><!ENTITY x 'kept'>", "keptafter", {}},
        {"<!ENTITY % d SYSTEM 'd.ent'>%d;", "deepafter", {}},
    };
    TempDir folder;
    folder.write("d.ent", "<![IGNORE[<!ENTITY x 'ignored'>]]><!ENTITY x 'deep'>");
    const std::string doc = folder.write(
        "d.xml", "<!DOCTYPE a [<!ENTITY % c SYSTEM 'c.ent'>%c;<!ENTITY y 'after'>]><a>&x;&y;</a>");
    for (const Case& c : cases) {
        // The document stays the same and its entity file is replaced, so each round depends on
        // c.ent being read anew.
        folder.write("c.ent", c.entity);
        std::vector<unsigned short> codes;
        EXPECT_EQ(eventsOfFile(doc, &codes),
                  std::string("START_TAG {}:a\nTEXT [") + c.text + "]\nEND_TAG {}:a\nEND_DOCUMENT\n")
            << "for " << c.entity;
        EXPECT_EQ(codes, c.codes) << "for " << c.entity;
    }
    // Once the entity has ended, a section of the internal subset's own is refused as before.
    folder.write("c.ent", "<!ENTITY x 'x'>");
    std::vector<unsigned short> codes;
    eventsOfFile(folder.write("e.xml", "<!DOCTYPE a [<!ENTITY % c SYSTEM 'c.ent'>%c;<![INCLUDE[]]>]><a/>"),
                 &codes);
    EXPECT_EQ(codes, std::vector<unsigned short>{XML_UNEXPECTED_MARKED_SECTION});
}

TEST(XmlParserEntities, SvgPublicIdentifierDeclaresItsNamespacesForOneDocumentOnly) {
    auto p = LxXmlUtil::createXmlParser();
    // The DTD file is not to be read here, so what binds the default namespace and xlink is the
    // public identifier alone.
    p->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
    std::istringstream svg(
        "<!DOCTYPE s PUBLIC '-//W3C//DTD SVG 1.1//EN' 'x.dtd'><s><x:use xlink:href='#a' xmlns:x='u'/></s>");
    p->setInput(svg, UnicodeString(), UnicodeString());
    EXPECT_EQ(
        pavotest::events(*p, false),
        "START_TAG {http://www.w3.org/2000/svg}:s\nSTART_TAG {u}x:use "
        "{http://www.w3.org/1999/xlink}xlink:href=#a "
        "{http://www.w3.org/2000/xmlns/}xmlns:x=u\nEND_TAG {u}x:use\nEND_TAG {http://www.w3.org/2000/svg}:s\n"
        "END_DOCUMENT\n");
    // Nothing of that document, nor a redefined predefined entity, reaches the next one.
    p->defineEntityReplacementText(NAME_amp, u"AMP");
    std::istringstream plain("<s>&amp;</s>");
    p->setInput(plain, UnicodeString(), UnicodeString());
    EXPECT_EQ(pavotest::events(*p, false), "START_TAG {}:s\nTEXT [&]\nEND_TAG {}:s\nEND_DOCUMENT\n");
}

TEST(XmlParserEntities, RecursionAndRunawayExpansionEndTheDocument) {
    // Each level repeats the one below ten times, so a8 stands for 10 to the power of 8 copies of
    // a0, from a document of well under a thousand characters of declarations a level.
    const std::string laughs =
        "<!DOCTYPE a [<!ENTITY a0 'hahahahahahahahahaha'>"
        "<!ENTITY a1 '&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;&a0;'><!ENTITY a2 "
        "'&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;&a1;'>"
        "<!ENTITY a3 '&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;&a2;'><!ENTITY a4 "
        "'&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;&a3;'>"
        "<!ENTITY a5 '&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;&a4;'><!ENTITY a6 "
        "'&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;&a5;'>"
        "<!ENTITY a7 '&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;'><!ENTITY a8 "
        "'&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;&a7;'>"
        "]>";
    struct Case {
        std::string xml;
        unsigned short code;
    };
    // The recursion runs through two entities in text, through one in an attribute value and
    // through a parameter entity; the runaway expansion is tried both in text and in an attribute
    // value.
    const Case cases[] = {
        {"<!DOCTYPE a [<!ENTITY e 'x&f;'><!ENTITY f '&e;'>]><a>&e;</a>", XML_RECURSIVE_ENTITY},
        {"<!DOCTYPE a [<!ENTITY e 'x&e;'>]><a b='&e;'/>", XML_RECURSIVE_ENTITY},
        {"<!DOCTYPE a [<!ENTITY % p '%p;'>%p;]><a/>", XML_RECURSIVE_ENTITY},
        {laughs + "<a>&a8;</a>", XML_EXPANSION_LIMIT},
        {laughs + "<a b='&a8;'/>", XML_EXPANSION_LIMIT},
    };
    for (const Case& c : cases) {
        const Outcome out = parse(c.xml);
        // Fatal, because front() needs at least one code. Only the first is compared, so later
        // reports do not matter here.
        ASSERT_FALSE(out.codes.empty());
        EXPECT_EQ(out.codes.front(), c.code) << c.xml.substr(0, 60);
        EXPECT_NE(out.events.find("END_DOCUMENT"), std::string::npos);
        std::istringstream in(c.xml);
        // The same document without a callback: now the error must be thrown, with the same code.
        auto p = LxXmlUtil::createXmlParser();
        p->setInput(in, UnicodeString(), UnicodeString());
        try {
            pavotest::events(*p, false);
            FAIL();
        } catch (const LxError& e) {
            EXPECT_EQ(e.getErrorCode(), c.code);
            EXPECT_NE(utf8(e.getRawMessage()).find("the document ends here"), std::string::npos);
        }
    }
    // Modest reuse is no runaway: a thousand expansions of a short entity are fine.
    std::string many = "<!DOCTYPE a [<!ENTITY e 'text'>]><a>";
    for (int i = 0; i < 1000; ++i) many += "&e;";
    EXPECT_TRUE(parse(many + "</a>").codes.empty());
}

TEST(XmlParserEntities, RecursionThroughExternalEntitiesEndsTheDocument) {
    // An entity shorter than a text declaration's start is read ahead whole; it stays an entity
    // being expanded all the same.
    TempDir folder;
    folder.write("self.ent", "&self;");
    folder.write("a.ent", "a &b; a");
    folder.write("b.ent", "&a;");
    folder.write("viaInternal.ent", "&i;");
    folder.write("p.ent", "%p;");
    folder.write("q.ent", "%r;");
    folder.write("r.ent", "<!ENTITY x 'x'>%q;");
    // In order: an entity that contains itself, two files that use each other, a file reached
    // again through an internal entity, and the same two loops with parameter entities, the last
    // after a valid declaration in r.ent.
    const char* const documents[] = {
        "<!DOCTYPE d [<!ENTITY self SYSTEM 'self.ent'>]><d>&self;</d>",
        "<!DOCTYPE d [<!ENTITY a SYSTEM 'a.ent'><!ENTITY b SYSTEM 'b.ent'>]><d>&a;</d>",
        "<!DOCTYPE d [<!ENTITY e SYSTEM 'viaInternal.ent'><!ENTITY i '&e;'>]><d>&i;</d>",
        "<!DOCTYPE d [<!ENTITY % p SYSTEM 'p.ent'>%p;]><d/>",
        "<!DOCTYPE d [<!ENTITY % q SYSTEM 'q.ent'><!ENTITY % r SYSTEM 'r.ent'>%q;]><d/>",
    };
    for (const char* xml : documents) {
        const std::string doc = folder.write("d.xml", xml);
        std::vector<unsigned short> codes;
        EXPECT_NE(eventsOfFile(doc, &codes).find("END_DOCUMENT"), std::string::npos) << xml;
        ASSERT_FALSE(codes.empty()) << xml;
        EXPECT_EQ(codes.front(), XML_RECURSIVE_ENTITY) << xml;
        // A second reading without codes, where the error must be thrown and not reported.
        try {
            eventsOfFile(doc);
            ADD_FAILURE() << "no error for " << xml;
        } catch (const LxError& e) {
            EXPECT_EQ(e.getErrorCode(), XML_RECURSIVE_ENTITY) << xml;
        }
    }
    // In an external subset, whose errors are thrown even to a host with a callback.
    folder.write("x.dtd", "<!ENTITY % p SYSTEM 'p.ent'>%p;");
    const std::string doc = folder.write("s.xml", "<!DOCTYPE d SYSTEM 'x.dtd'><d/>");
    std::vector<unsigned short> codes;
    // codes is given, so a callback is set, and still an exception is expected.
    try {
        eventsOfFile(doc, &codes);
        ADD_FAILURE() << "no error for the external subset";
    } catch (const LxError& e) {
        EXPECT_EQ(e.getErrorCode(), XML_RECURSIVE_ENTITY);
    }
}

TEST(XmlParserEntities, ExternalEntitiesCountAsExpansionEachTimeTheyAreRead) {
    // A small document that reads one external entity of 100 KB two hundred times, from a file
    // or from an archive's entry, would build 20 MB of text.
    TempDir folder;
    // 200 uses of 102400 bytes come to 20480000 bytes, while the document itself stays small.
    const std::string big(100 * 1024, 'x');
    folder.write("big.ent", big);
    const std::string archive = folder.write("a.zip", ziptest::buildZip({{"big.txt", big}}));
    std::string uses;
    for (int i = 0; i < 200; ++i) uses += "&big;";
    // The second identifier names an entry of the archive. The limit has to hold for both ways of
    // reading.
    for (const std::string& systemId : {std::string("big.ent"), "jar:file://" + archive + "!/big.txt"}) {
        const std::string doc = folder.write(
            "d.xml", "<!DOCTYPE d [<!ENTITY big SYSTEM '" + systemId + "'>]><d>" + uses + "</d>");
        std::vector<unsigned short> codes;
        EXPECT_NE(eventsOfFile(doc, &codes).find("END_DOCUMENT"), std::string::npos) << systemId;
        // Zero stands for no report at all, which keeps front() away from an empty list and makes
        // the comparison fail.
        EXPECT_EQ(codes.size() > 0 ? codes.front() : 0, XML_EXPANSION_LIMIT) << systemId;
        try {
            eventsOfFile(doc);
            ADD_FAILURE() << "no error for " << systemId;
        } catch (const LxError& e) {
            EXPECT_EQ(e.getErrorCode(), XML_EXPANSION_LIMIT) << systemId;
        }
    }
    // A book whose chapters are external entities, each read once, still loads.
    std::string chapters, declarations;
    // Four chapters of 1 MiB, each filled with its own letter, so that the check below can tell
    // them apart.
    for (int i = 0; i < 4; ++i) {
        const std::string name = "c" + std::to_string(i);
        folder.write(name + ".xml", "<c>" + std::string(1024 * 1024, 'a' + i) + "</c>");
        declarations += "<!ENTITY " + name + " SYSTEM '" + name + ".xml'>";
        chapters += "&" + name + ";";
    }
    const std::string book =
        folder.write("book.xml", "<!DOCTYPE b [" + declarations + "]><b>" + chapters + "</b>");
    std::vector<unsigned short> codes;
    const std::string events = eventsOfFile(book, &codes);
    EXPECT_TRUE(codes.empty());
    // The brackets enclose the full mebibyte, so each chapter must arrive as one text event and
    // not in pieces.
    for (char letter = 'a'; letter < 'a' + 4; ++letter)
        EXPECT_NE(events.find("TEXT [" + std::string(1024 * 1024, letter) + "]"), std::string::npos);
}

// main.dtd finds more.ent in its own folder, and that file sets on to INCLUDE, which opens the
// section that declares inc. The ignored section holds a nested one and a lone apostrophe, and
// neither may disturb where it ends. ign therefore stays undefined and adds nothing to the text
// but a warning.
TEST(XmlParserEntities, ExternalEntitiesAndSubsetsResolveAgainstTheirOwnFolders) {
    TempDir folder;
    folder.write(
        "doc/dtd/main.dtd",
        "<?xml encoding='UTF-8'?>\n<!ENTITY % more SYSTEM 'more.ent'>%more;\n"
        "<![IGNORE[<!ENTITY inc 'ignored'> <![ nested ]]> ' <!ENTITY ign 'ignored'> ]]>\n"
        "<![ %on; [<!ENTITY inc 'included'>]]>\n"
        "<!ENTITY chap SYSTEM 'chap.xml'><!ENTITY empty SYSTEM 'empty.xml'><!ENTITY txt SYSTEM 'txt.xml'>");
    folder.write("doc/dtd/txt.xml", "caf\xC3\xA9 \xE2\x82\xAC");
    folder.write("doc/dtd/more.ent", "<!ENTITY % on 'INCLUDE'><!ENTITY more '\xC3\xA9'>");
    // The file declares its own encoding: the single byte E9 must come out as the two UTF-8 bytes
    // C3 A9, though the files around it are UTF-8.
    folder.write("doc/dtd/chap.xml", "<?xml version='1.0' encoding='ISO-8859-1'?><c>\xE9</c>");
    folder.write("doc/dtd/empty.xml", "");
    const std::string doc = folder.write(
        "doc/d.xml", "<!DOCTYPE d SYSTEM 'dtd/main.dtd'><d>&more;&inc;&ign;&chap;&empty;&txt;</d>");
    const std::string expected =
        "START_TAG {}:d\nTEXT [\xC3\xA9included]\nSTART_TAG {}:c\nTEXT [\xC3\xA9]\nEND_TAG {}:c\n"
        "TEXT [caf\xC3\xA9 \xE2\x82\xAC]\nEND_TAG {}:d\nEND_DOCUMENT\n";
    std::vector<unsigned short> codes;
    EXPECT_EQ(eventsOfFile(doc, &codes), expected);
    EXPECT_EQ(codes, std::vector<unsigned short>{XML_WARNING_UNDEFINED_ENTITY});  // ign was ignored
    // Named by a relative path, from another working directory.
    const fs::path before = fs::current_path();
    // The working directory belongs to the whole process, so it is put back after the call for the
    // tests that follow.
    fs::current_path(folder.root());
    EXPECT_EQ(eventsOfFile("doc/d.xml", &codes), expected);
    fs::current_path(before);
}

TEST(XmlParserEntities, AnEntityNamesItsFileRelativeToWhereItIsDeclared) {
    // ent is declared by the text of intpe, which the document reads; intpe's value is the text of
    // an external parameter entity in another folder, since a parameter reference in an entity
    // value inside an external parameter entity stands for the entity's text. chap and note are
    // declared by the document: note is found beside the document, though used inside chap.
    TempDir folder;
    folder.write("one/pe.ent", "<!ENTITY % extpe SYSTEM '../two/extpe.ent'><!ENTITY % intpe \"%extpe;\">");
    folder.write("two/extpe.ent", "<!ENTITY ent SYSTEM 'ent.txt'>");
    // Each folder gets its own copy of both files, and the text names the folder, so a wrong base
    // shows in the output instead of failing to open. The empty place is the document's folder,
    // hence "ent from []" in the expected text.
    for (const char* place : {"", "one/", "two/"}) {
        folder.write(std::string(place) + "ent.txt", std::string("ent from [") + place + "]");
        folder.write(std::string(place) + "note.txt", std::string("note from [") + place + "]");
    }
    folder.write("one/chap.xml", "<c>&note;</c>");
    const std::string doc = folder.write(
        "d.xml",
        "<!DOCTYPE d [<!ENTITY % pe SYSTEM 'one/pe.ent'>%pe;%intpe;"
        "<!ENTITY chap SYSTEM 'one/chap.xml'><!ENTITY note SYSTEM 'note.txt'>]><d>&ent;&chap;</d>");
    const std::string expected =
        "START_TAG {}:d\nTEXT [ent from []]\nSTART_TAG {}:c\nTEXT [note from []]\nEND_TAG {}:c\n"
        "END_TAG {}:d\nEND_DOCUMENT\n";
    std::vector<unsigned short> codes;
    EXPECT_EQ(eventsOfFile(doc, &codes), expected);
    EXPECT_TRUE(codes.empty());
    // Named by a relative path, the document's base is relative too; what is resolved once is
    // not resolved again where it is used.
    const fs::path before = fs::current_path();
    // From here the document is the folder's name followed by "d.xml". A system identifier
    // resolved a second time would carry the folder's name twice and lead to no file.
    fs::current_path(folder.root().parent_path());
    EXPECT_EQ(eventsOfFile((folder.root().filename() / "d.xml").string(), &codes), expected);
    fs::current_path(before);
}

TEST(XmlParserEntities, ParameterReferencesInExternalEntityValuesAreReplaced) {
    // Outside the internal subset, "%name;" in an entity value is the parameter entity's text; in
    // the internal subset, and in a public identifier, "%" stays a character.
    TempDir folder;
    // plane1D supplies the start of a character reference and "504;" its end, so &Afr; becomes
    // U+1D504. The apostrophe in half does not close the quoted value it is put into. none is not
    // declared, so open ends up empty, and no exception follows.
    folder.write("x.dtd",
                 "<!ENTITY % plane1D '&#38;#38;#x1D'><!ENTITY % half \"a'b\">\n"
                 "<!ENTITY Afr '%plane1D;504;'><!ENTITY quoted '[%half;]'>"
                 "<!ENTITY pub PUBLIC '-//P 100%//EN' 'p.xml'><!ENTITY open '%none;'>");
    folder.write("p.xml", "public");
    const std::string doc = folder.write(
        "d.xml", "<!DOCTYPE d SYSTEM 'x.dtd' [<!ENTITY pct '100%'>]><d>&Afr;&quoted;&pub;&pct;&open;</d>");
    EXPECT_EQ(eventsOfFile(doc),
              "START_TAG {}:d\nTEXT [\xF0\x9D\x94\x84[a'b]public100%]\nEND_TAG {}:d\nEND_DOCUMENT\n");
}

TEST(XmlParserEntities, TheMathMLTableHoldsWhatTheW3CFilesDeclare) {
    const char dtd[] = "/usr/share/xml/w3c-sgml-lib/schema/dtd/XX-MathML2-20031104/mathml2.dtd";
    if (!fs::exists(dtd)) GTEST_SKIP() << "w3c-sgml-lib is not installed";
    // Every name of the entity files that the DTD names, expanded by the files themselves and by
    // the table.
    const auto textOf = [](const fs::path& path) {
        // Gives the whole file as a string, and an empty one if it cannot be opened; the count of
        // names below would then not match.
        std::ifstream in(path);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string main = textOf(dtd);
    std::vector<std::string> names;
    // Looks for the end of a quoted file name and goes back to its opening quote. The length end +
    // 4 - start keeps the ".ent" and leaves the closing quote out.
    for (size_t end = main.find(".ent\""); end != std::string::npos; end = main.find(".ent\"", end + 1)) {
        const size_t start = main.rfind('"', end) + 1;
        const std::string content = textOf(fs::path(dtd).parent_path() / main.substr(start, end + 4 - start));
        for (size_t at = content.find("<!ENTITY "); at != std::string::npos;
             at = content.find("<!ENTITY ", at + 1)) {
            const size_t start = at + 9;
            // The name starts 9 characters in, after "<!ENTITY ". A percent sign there marks a
            // parameter entity, which a document's content cannot refer to.
            if (content[start] == '%') continue;
            names.push_back(content.substr(start, content.find_first_of(" \t\n", start) - start));
        }
    }
    // Sorted first, because unique() removes equal neighbours alone; a name that several files
    // declare is then tested once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    // Guards the scan itself: with no names found, both documents would be empty and the
    // comparison would pass for nothing.
    ASSERT_EQ(names.size(), 2086u);
    TempDir folder;
    std::string body;
    // One element for each name keeps the texts from joining, so a difference stays with its
    // entity.
    for (const std::string& name : names) body += "<e>&" + name + ";</e>";
    const std::string doc =
        folder.write("m.xml", std::string("<!DOCTYPE math SYSTEM '") + dtd + "'><m>" + body + "</m>");
    auto fromFiles = LxXmlUtil::createXmlParser();
    fromFiles->setInput(UnicodeString::fromUTF8(doc), UnicodeString(), UnicodeString());
    std::istringstream tableDoc("<m>" + body + "</m>");
    auto fromTable = LxXmlUtil::createXmlParser();
    fromTable->setInput(tableDoc, UnicodeString(), UnicodeString());
    // Comes after setInput(), which drops the entity definitions of earlier use.
    fromTable->addMathMLEntityMap();
    EXPECT_EQ(pavotest::events(*fromFiles, false), pavotest::events(*fromTable, false));
}

// Both documents are opened as "d.xml" and both name 'x.dtd', so the cache must go by the folder
// and not by the names as written.
TEST(XmlParserEntities, TheDtdCacheServesASubsetOnceAndTellsFoldersApart) {
    TempDir one, two;
    one.write("x.dtd", "<!ENTITY who 'one'>");
    two.write("x.dtd", "<!ENTITY who 'two'>");
    const std::string docOne = one.write("d.xml", "<!DOCTYPE d SYSTEM 'x.dtd'><d>&who;</d>");
    two.write("d.xml", "<!DOCTYPE d SYSTEM 'x.dtd'><d>&who;</d>");
    const fs::path before = fs::current_path();
    fs::current_path(one.root());
    EXPECT_EQ(eventsOfFile("d.xml"), "START_TAG {}:d\nTEXT [one]\nEND_TAG {}:d\nEND_DOCUMENT\n");
    fs::current_path(two.root());
    EXPECT_EQ(eventsOfFile("d.xml"), "START_TAG {}:d\nTEXT [two]\nEND_TAG {}:d\nEND_DOCUMENT\n");
    fs::current_path(before);
    // With the file gone, the text "one" can come from the cache alone. The document is now named
    // by the path that write() returned, so both spellings must lead to the same entry.
    fs::remove(one.root() / "x.dtd");
    EXPECT_EQ(eventsOfFile(docOne), "START_TAG {}:d\nTEXT [one]\nEND_TAG {}:d\nEND_DOCUMENT\n");
}

TEST(XmlParserEntities, ParameterEntitiesOfTheInternalSubsetHoldInTheExternalOne) {
    // The DTD's own defaults serve a document that declares no parameter entities, before and
    // after one that overrides them; an external parameter entity of the document is found
    // beside the document, not beside the DTD.
    TempDir folder;
    // Of several declarations the first counts, and the internal subset is read before this file.
    // With mod as INCLUDE, part is 'included' before the later declaration is met; with IGNORE the
    // later one is the first.
    folder.write(
        "dtd/x.dtd",
        "<!ENTITY % name 'default'><!ENTITY % mod 'IGNORE'><!ENTITY % ext SYSTEM 'ext.ent'>\n"
        "<!ENTITY full '[%name;]'><![%mod;[<!ENTITY part 'included'>]]><!ENTITY part 'ignored'>%ext;");
    folder.write("dtd/ext.ent", "<!ENTITY from 'beside the DTD'>");
    folder.write("ext.ent", "<!ENTITY from 'beside the document'>");
    const std::string plain =
        folder.write("plain.xml", "<!DOCTYPE d SYSTEM 'dtd/x.dtd'><d>&full;&part;&from;</d>");
    const std::string own =
        folder.write("own.xml",
                     "<!DOCTYPE d SYSTEM 'dtd/x.dtd' [<!ENTITY % name 'mine'><!ENTITY % mod 'INCLUDE'>"
                     "<!ENTITY % ext SYSTEM 'ext.ent'>]><d>&full;&part;&from;</d>");
    const std::string defaults =
        "START_TAG {}:d\nTEXT [[default]ignoredbeside the DTD]\nEND_TAG {}:d\nEND_DOCUMENT\n";
    const std::string overridden =
        "START_TAG {}:d\nTEXT [[mine]includedbeside the document]\nEND_TAG {}:d\nEND_DOCUMENT\n";
    // The plain document is read on both sides of the overriding one: a cached DTD must not hide
    // the document's own values, nor keep them for the next document.
    EXPECT_EQ(eventsOfFile(plain), defaults);
    EXPECT_EQ(eventsOfFile(own), overridden);
    EXPECT_EQ(eventsOfFile(plain), defaults);
}

TEST(XmlParserEntities, ExternalSubsetErrorsAreThrownUnlessDropped) {
    TempDir folder;
    const std::string doc = folder.write("d.xml", "<!DOCTYPE d SYSTEM 'missing.dtd'><d/>");
    std::vector<unsigned short> codes;
    EXPECT_THROW(eventsOfFile(doc, &codes), LxError);  // even with a callback
    auto p = LxXmlUtil::createXmlParser();
    // With this feature the failure to read the DTD is dropped and the document goes on; the
    // parser below is told not to read the DTD in the first place. Both give the same events.
    p->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD_ERROR, true);
    p->setInput(UnicodeString::fromUTF8(doc), UnicodeString(), UnicodeString());
    EXPECT_EQ(pavotest::events(*p, false), "START_TAG {}:d\nEND_TAG {}:d\nEND_DOCUMENT\n");
    auto q = LxXmlUtil::createXmlParser();
    q->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
    q->setInput(UnicodeString::fromUTF8(doc), UnicodeString(), UnicodeString());
    EXPECT_EQ(pavotest::events(*q, false), "START_TAG {}:d\nEND_TAG {}:d\nEND_DOCUMENT\n");
}

// XML does not allow a reference to an external entity in an attribute value. The reference is
// dropped, the brackets around it stay, and the code is the one for an undefined entity.
TEST(XmlParserEntities, ExternalEntitiesInAttributesAreReportedNotReplaced) {
    const Outcome out = parse("<!DOCTYPE a [<!ENTITY x SYSTEM 'secret.txt'>]><a v='[&x;]'/>");
    EXPECT_EQ(out.events, "START_TAG {}:a {}:v=[]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    EXPECT_EQ(out.codes, std::vector<unsigned short>{XML_UNDEFINED_ENTITY});
}

TEST(XmlParserEntities, MathMLEntitiesComeFromTheBuiltInTable) {
    // Threads that ask at once all get the texts, whichever of them fills the table.
    std::vector<std::thread> threads;
    // Atomic, since the four threads count at the same time; it is compared after all have been
    // joined.
    std::atomic<int> right{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            if (LxXmlParser::getMathMLEntity(u"Bopf") == UnicodeString(u"\U0001D539")) ++right;
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(right, 4);

    struct Case {
        const char16_t* name;
        const char16_t* text;
    };
    // An unknown name and an empty one give an empty text. The text of nvlt holds a character
    // reference in place of "<", which getMathMLEntity() returns as it stands.
    const Case cases[] = {
        {u"alpha", u"\u03B1"},          {u"Afr", u"\U0001D504"}, {u"ThickSpace", u"\u2009\u200A\u200A"},
        {u"nvlt", u"&#x0003C;\u20D2"},  {u"lt", u"<"},           {u"NotEqualTilde", u"\u2242\u0338"},
        {u"InvisibleTimes", u"\u2062"}, {u"unknown-name", u""},  {u"", u""}};
    for (const Case& c : cases)
        EXPECT_EQ(LxXmlParser::getMathMLEntity(c.name), UnicodeString(c.text)) << utf8(c.name);

    std::istringstream in("<a>&alpha;&rarr;&lt;&nvlt;</a>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(in, UnicodeString(), UnicodeString());
    // Defined before the table is added and expected to survive it: &rarr; gives "mine". In the
    // expected text the first "<" comes from &lt; and the second from nvlt, whose character
    // reference is expanded when parsed.
    p->defineEntityReplacementText(LxName(u"rarr"), u"mine");
    p->addMathMLEntityMap();
    EXPECT_EQ(pavotest::events(*p, false),
              "START_TAG {}:a\nTEXT [\xCE\xB1mine<<\xE2\x83\x92]\nEND_TAG {}:a\nEND_DOCUMENT\n");
    // The MathML 2.0 DTD is never fetched: the table serves it.
    EXPECT_EQ(eventsOf("<!DOCTYPE math PUBLIC '-//W3C//DTD MathML 2.0//EN' "
                       "'http://www.w3.org/Math/DTD/mathml2/mathml2.dtd'><math>&InvisibleTimes;</math>"),
              "START_TAG {}:math\nTEXT [\xE2\x81\xA2]\nEND_TAG {}:math\nEND_DOCUMENT\n");
}

TEST(XmlParserEntities, AResolverConfinesWhatDocumentsMayOpen) {
    TempDir folder;
    folder.write("secret.txt", "top secret");
    folder.write("x.dtd", "<!ENTITY fromDtd 'dtd text'>");
    const std::string doc = folder.write(
        "d.xml", "<!DOCTYPE d SYSTEM 'x.dtd' [<!ENTITY leak SYSTEM 'secret.txt'>]><d>[&leak;]</d>");
    struct DenyAll : LxUriReferenceResolver {
        std::istream* resolve(const UnicodeString& uri) override {
            // A null result leaves the document itself to be opened in the usual way. Other URIs
            // get an empty stream, so the DTD declares nothing and leak expands to nothing,
            // without an error.
            if (uri.endsWith(u"d.xml")) return nullptr;
            return new std::istringstream(std::string());
        }
    } deny;
    // The resolver holds for all parsers, and deny is local to this test, so the previous one is
    // put back before the test ends.
    LxUriReferenceResolver* previous = LxUri::setUriReferenceResolver(&deny);
    std::vector<unsigned short> codes;
    const std::string confined = eventsOfFile(doc, &codes);
    LxUri::setUriReferenceResolver(previous);
    EXPECT_EQ(confined, "START_TAG {}:d\nTEXT [[]]\nEND_TAG {}:d\nEND_DOCUMENT\n");
    EXPECT_TRUE(codes.empty());
    // The same document without the resolver shows the file's text, so the empty brackets above
    // were the resolver's doing.
    EXPECT_EQ(eventsOfFile(doc), "START_TAG {}:d\nTEXT [[top secret]]\nEND_TAG {}:d\nEND_DOCUMENT\n");
}

TEST(XmlParserInput, RewindReadsAUriInputAgainOnceItHasClosed) {
    TempDir folder;
    const std::string doc = folder.write("doc.xml", "<r>t</r>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(UnicodeString::fromUTF8(doc), UnicodeString(), UnicodeString());
    const std::string first = pavotest::events(*p, true, true);  // its end closes the input
    p->rewind();
    // Compared as tokens and with positions, so the line and column counts must start anew as
    // well.
    EXPECT_EQ(pavotest::events(*p, true, true), first);
}

TEST(XmlParserInput, RewindInsideAnExternalEntityReadsTheDocumentFromItsOwnPlace) {
    TempDir folder;
    folder.write("sub/e.xml", "<q>t</q>");
    const std::string doc =
        folder.write("doc.xml", "<!DOCTYPE r [<!ENTITY e SYSTEM 'sub/e.xml'>]><r>&e;</r>");
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(UnicodeString::fromUTF8(doc), UnicodeString(), UnicodeString());
    // Taken first as the reference: the events of an undisturbed run, positions included.
    const std::string whole = pavotest::events(*p, false, true);
    p->rewind();
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);
    ASSERT_EQ(p->next(), LxXmlParser::START_TAG);  // q, from the entity's file
    // Called while the input is still inside sub/e.xml, so the parser has to leave the entity as
    // well as go back to the start.
    p->rewind();
    EXPECT_EQ(utf8(p->getBaseUri()),
              utf8(LxUri(UnicodeString::fromUTF8(doc), LxUri::URISTR_CSS).getBaseString()));
    // With the base left at the entity's folder, the reference would be looked up as
    // sub/sub/e.xml, which does not exist.
    EXPECT_EQ(pavotest::events(*p, false, true), whole);
}
