// The parser beside an independent one: the same elements, specified attributes and text for
// real documents that use the entities of public DTDs. The DTDs come from system packages
// (scripts/test installs them); a test skips where its package is missing, except in CI, where that
// is a failure.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "xml/parser/ParserTestSupport.h"

#include <expat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

using namespace VexoCommon;
using pavotest::TempDir;
namespace fs = std::filesystem;

namespace {

// Elements, specified attributes (sorted, namespace declarations left out) and joined text, one
// item a line.
struct Trace {
    // out holds finished lines and text the characters not yet written. Keeping them apart lets a
    // run of text that arrives in several pieces, cut differently by each parser, come out as one
    // "T" line.
    std::string out;
    std::string text;
    // Called before each start and end line and once after parsing; an empty run writes no line,
    // so adjacent tags leave no trace of text.
    void flushText() {
        if (!text.empty()) out += "T " + text + "\n";
        text.clear();
    }
    // The map sorts attributes by name, so the order in which a parser reports them cannot make
    // two traces differ.
    void start(const std::string& name, std::map<std::string, std::string> attributes) {
        flushText();
        out += "S " + name;
        for (const auto& [k, v] : attributes) out += " " + k + "=" + v;
        out += "\n";
    }
    void end(const std::string& name) {
        flushText();
        out += "E " + name + "\n";
    }
};

// Binary mode hands the bytes over unchanged. A file that cannot be opened reads as an empty
// string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// expat's names are namespace, a separator and the local name.
std::string expatName(const char* name) {
    std::string s(name);
    // With the separator between them, "urn:u" and "a" become "{urn:u}a"; a name in no namespace
    // has no separator and becomes "{}a". runOurs() builds its names in the same form.
    const size_t sep = s.find('\x01');
    return sep == std::string::npos ? "{}" + s : "{" + s.substr(0, sep) + "}" + s.substr(sep + 1);
}

// An empty error means that expat accepted the whole document.
struct ExpatRun {
    Trace trace;
    std::string error;
};

// expat calls this for the external subset and for external entities. The child parser inherits
// the handlers and the user data, so its elements and text go to the same trace and a nested
// external entity comes back here with the child as parser.
int XMLCALL externalEntity(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                           const XML_Char* systemId, const XML_Char*) {
    if (!systemId) return XML_STATUS_ERROR;
    std::string sys(systemId);
    if (sys.rfind("file://", 0) == 0) sys = sys.substr(7);
    fs::path path = sys;
    // The base is the path of the referring file, so its last part is dropped first: base
    // "/t/doc.xml" and identifier "sub/e.ent" give "/t/sub/e.ent".
    if (path.is_relative() && base) path = fs::path(base).parent_path() / path;
    const std::string content = readFile(path);
    // The context is passed on as received, null for a parameter entity included. The null
    // encoding leaves expat to find the encoding in the entity itself.
    XML_Parser child = XML_ExternalEntityParserCreate(parser, context, nullptr);
    if (!child) return XML_STATUS_ERROR;
    // Must be set before XML_Parse, which calls this handler for nested entities; these then
    // resolve beside their own file and not beside the document.
    XML_SetBase(child, path.string().c_str());
    const XML_Status status = XML_Parse(child, content.data(), int(content.size()), 1);
    XML_ParserFree(child);
    return status;
}

ExpatRun runExpat(const fs::path& file) {
    ExpatRun run;
    // The separator is a control character that XML 1.0 does not allow in a document, so it cannot
    // be part of a namespace or a local name.
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    XML_SetBase(parser, file.string().c_str());
    // By default expat does not read parameter entities or the external subset, and the entities
    // declared there would stay undefined.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_ALWAYS);
    XML_SetExternalEntityRefHandler(parser, externalEntity);
    // Only the attributes that the document specifies count; expat adds the DTD's defaults after them.
    struct Context {
        // The handlers receive nothing but the user data, yet the start handler must also ask the
        // parser for its count of specified attributes.
        XML_Parser parser;
        Trace* trace;
    } context{parser, &run.trace};
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(
        parser,
        [](void* data, const XML_Char* name, const XML_Char** attributes) {
            auto* c = static_cast<Context*>(data);
            // The count covers names and values together, so two specified attributes give 4 and
            // the loop goes in steps of 2.
            const int specified = XML_GetSpecifiedAttributeCount(c->parser);
            std::map<std::string, std::string> kept;
            for (int i = 0; i < specified && attributes[i]; i += 2)
                kept[expatName(attributes[i])] = attributes[i + 1];
            c->trace->start(expatName(name), kept);
        },
        [](void* data, const XML_Char* name) { static_cast<Context*>(data)->trace->end(expatName(name)); });
    XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
        // One run of text may arrive in several calls, and s has no terminating null, hence the
        // append with a length.
        static_cast<Context*>(data)->trace->text.append(s, size_t(len));
    });
    const std::string content = readFile(file);
    // The whole document goes in as one final piece. The error code belongs to the parser and is
    // read before the parser is freed.
    if (XML_Parse(parser, content.data(), int(content.size()), 1) == XML_STATUS_ERROR)
        run.error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    run.trace.flushText();
    return run;
}

// The path is given as the input, so the parser resolves relative identifiers from it. No callback
// is set, and a parse error reaches the caller as an LxError.
Trace runOurs(const fs::path& file) {
    Trace trace;
    auto p = LxXmlUtil::createXmlParser();
    p->setInput(UnicodeString::fromUTF8(file.string()), UnicodeString(), UnicodeString());
    // Reads the event that the parser stands on, so it is of use at a start or end tag and before
    // the next call of next().
    auto name = [&] {
        return "{" + pavotest::utf8(p->getNamespace().toString()) + "}" +
               pavotest::utf8(p->getName().toString());
    };
    for (auto e = p->next(); e != LxXmlParser::END_DOCUMENT; e = p->next()) {
        if (e == LxXmlParser::START_TAG) {
            std::map<std::string, std::string> attributes;
            for (int i = 0; i < p->getAttributeCount(); ++i) {
                // This parser lists namespace declarations among the attributes; expat, when it
                // processes namespaces, does not. They are dropped so that the lists can match.
                if (p->getAttributeNamespace(i) == NAME_NS_XMLNS) continue;
                attributes["{" + pavotest::utf8(p->getAttributeNamespace(i).toString()) + "}" +
                           pavotest::utf8(p->getAttributeName(i).toString())] =
                    pavotest::utf8(p->getAttributeValue(i));
            }
            trace.start(name(), attributes);
        } else if (e == LxXmlParser::END_TAG) {
            trace.end(name());
        } else if (e == LxXmlParser::TEXT) {
            trace.text += pavotest::utf8(p->getText());
        }
    }
    trace.flushText();
    return trace;
}

// Both parsers must agree, and on something: the text must show the entities expanded.
void expectSameAsExpat(const fs::path& file, const std::string& expanded) {
    const ExpatRun theirs = runExpat(file);
    // A fatal assertion leaves this function but not the test that called it, so nothing that
    // relies on the result should follow a call.
    ASSERT_EQ(theirs.error, "") << file;
    Trace ours;
    try {
        ours = runOurs(file);
    } catch (const LxError& e) {
        FAIL() << pavotest::utf8(e.getMessage());
    }
    EXPECT_EQ(ours.out, theirs.trace.out) << file;
    // Equal traces alone would also pass if both parsers had dropped the entities, so a piece of
    // expanded text must be present too.
    EXPECT_NE(ours.out.find(expanded), std::string::npos) << ours.out;
}

const char DOCBOOK_DTD[] = "/usr/share/xml/docbook/schema/dtd/4.5/docbookx.dtd";
const char XHTML_ENTITIES[] =
    "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-xhtml-modularization-20100729/xhtml-charent-1.mod";
const char SVG_DTD[] = "/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-SVG11-20110816/svg11.dtd";
const char MIME_DATABASE[] = "/usr/share/mime/packages/freedesktop.org.xml";

// True where a system file is missing, which fails the test under CI: CI installs them all.
bool missing(const char* path, const char* package) {
    if (fs::exists(path)) return false;
    // ADD_FAILURE records the failure and goes on, which a function with a return value needs; the
    // caller then still skips the rest of the test.
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << package << " is not installed";
    return true;
}

}  // namespace

// The entity product is declared in the internal subset but uses trade from the DTD, so its value
// can be expanded only once the external subset has been read. Character references, a CDATA
// section and entities in an attribute are compared along with it.
TEST(XmlParserBesideExpat, DocBookEntities) {
    if (missing(DOCBOOK_DTD, "docbook-xml"))
        GTEST_SKIP() << "docbook-xml"
                     << " is not installed";
    TempDir folder;
    const fs::path doc = folder.write(
        "book.xml",
        std::string("<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE article PUBLIC "
                    "'-//OASIS//DTD DocBook XML V4.5//EN' '") +
            DOCBOOK_DTD +
            "' [<!ENTITY product 'Pavo&trade;'>]>\n<article lang='en'><title>&product; &mdash; caf&eacute;"
            "</title><para role=\"x &amp; y\">&ldquo;Quoted&rdquo; &hellip; &copy; 2024&nbsp;&rarr; "
            "&alpha;&beta;&Gamma; &frac12; &deg; &sect;<emphasis>&lt;b&gt;</emphasis></para>\n"
            "<para><![CDATA[<raw> & text]]> &#x1F600; &#233;</para></article>\n");
    expectSameAsExpat(doc, "Pavo\xE2\x84\xA2 \xE2\x80\x94 caf\xC3\xA9");
}

// The internal subset pulls in the character entities alone through a parameter entity; no DTD for
// the elements is read.
TEST(XmlParserBesideExpat, XhtmlEntities) {
    if (missing(XHTML_ENTITIES, "w3c-sgml-lib"))
        GTEST_SKIP() << "w3c-sgml-lib"
                     << " is not installed";
    TempDir folder;
    const fs::path doc = folder.write(
        "page.xhtml", std::string("<?xml version='1.0'?>\n<!DOCTYPE html [<!ENTITY % chars SYSTEM '") +
                          XHTML_ENTITIES +
                          "'> %chars;]>\n<html xmlns='http://www.w3.org/1999/xhtml' "
                          "xml:lang='de'><head><title>&Auml;pfel &amp; "
                          "Birnen</title></head>\n<body><p class='a'>&euro;10&nbsp;&ndash; &hearts;&spades; "
                          "&lsquo;x&rsquo; "
                          "&szlig;&uuml;&ouml; &times;&divide; &laquo;&raquo;<br/><a href='?a=1&amp;b=2' "
                          "title='&quot;t&quot;'>"
                          "link</a></p></body></html>\n");
    // The literal is split after \xAC because the digits of "10" would otherwise be read as part
    // of the hexadecimal escape.
    expectSameAsExpat(doc,
                      "\xE2\x82\xAC"
                      "10\xC2\xA0\xE2\x80\x93 \xE2\x99\xA5");
}

// Here the entity stands in an attribute value: &shade; must arrive in style as its full text,
// while the prefixed xlink:href is compared under its namespace.
TEST(XmlParserBesideExpat, SvgDocument) {
    if (missing(SVG_DTD, "w3c-sgml-lib"))
        GTEST_SKIP() << "w3c-sgml-lib"
                     << " is not installed";
    TempDir folder;
    const fs::path doc = folder.write(
        "picture.svg",
        std::string(
            "<?xml version='1.0' standalone='no'?>\n<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' '") +
            SVG_DTD +
            "' [<!ENTITY shade 'fill:#ccc;stroke:black'>]>\n<svg xmlns='http://www.w3.org/2000/svg' "
            "xmlns:xlink='http://www.w3.org/1999/xlink' width='10cm' height='5cm' viewBox='0 0 100 50'>\n"
            "<defs><rect id='r' width='10' height='10' style='&shade;'/></defs>\n<use xlink:href='#r' x='5'/>"
            "<text x='1' y='20'>Caf&#233; &amp; more</text></svg>\n");
    expectSameAsExpat(doc, "{}style=fill:#ccc;stroke:black");
}

TEST(XmlParserBesideExpat, SharedMimeDatabase) {
    if (missing(MIME_DATABASE, "the shared MIME database"))
        GTEST_SKIP() << "the shared MIME database"
                     << " is not installed";
    // A large real file instead of a written one; the expected text is the start line of an
    // element, which shows that the trace is not empty.
    expectSameAsExpat(MIME_DATABASE, "S {http://www.freedesktop.org/standards/shared-mime-info}mime-type");
}
