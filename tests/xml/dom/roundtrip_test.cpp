// Real documents loaded by either parser, whole and in pull mode, saved in each output encoding
// and read back by an independent reader (xmllint, in canonical form); and documents too deep or
// too long for any recursion, through every stage.
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxMSXmlParser.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

// The sample mixes an internal entity, Japanese text, the character U+263A, a CDATA section, both
// kinds of attribute quotes and nested namespace declarations. Canonical form drops the DOCTYPE,
// expands entities and turns CDATA into plain text, so a save may write those differently and
// still compare equal.
const char SAMPLE[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE fo:root [<!ENTITY company \"Pavo &amp; Sons\">]>\n"
    "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\" xmlns:x=\"urn:extra\">\n"
    "  <fo:layout-master-set><fo:simple-page-master master-name=\"A4\" page-width=\"210mm\"/>"
    "</fo:layout-master-set>\n"
    "  <fo:page-sequence master-reference=\"A4\">\n"
    "    <fo:flow flow-name=\"xsl-region-body\" x:note='says \"hi\" &lt;here&gt;'>\n"
    "      <fo:block color=\"#FF0000\" font-size=\"12pt\">&company; \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
    "&#x263A; <![CDATA[a < b && c]]></fo:block>\n"
    "      <x:data xmlns=\"urn:default\"><item>1</item><item/></x:data>\n"
    "    </fo:flow>\n"
    "  </fo:page-sequence>\n"
    "</fo:root>\n";

class RoundTrip : public domtest::FolderTest {
protected:
    // The document in the canonical form of the independent reader; empty when it refuses it.
    static std::string canonical(const std::string& file) {
        std::string out;
        FILE* pipe = popen(("xmllint --nonet --c14n '" + file + "' 2>/dev/null").c_str(), "r");
        if (!pipe) return out;
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
        // A non-zero exit status discards whatever was read, so a refused document never compares
        // by a partial output. A shell that can't find xmllint also ends with such a status, which
        // is how the first test notices that it isn't installed.
        return pclose(pipe) == 0 ? out : std::string();
    }
};

}  // namespace

TEST_F(RoundTrip, EitherParserWholeOrPulledSavedInEachEncoding) {
    std::string original = write("sample.fo", SAMPLE);
    std::string expected = canonical(original);
    // Without this check, a reader that refuses everything would give two empty strings and each
    // comparison below would pass.
    ASSERT_FALSE(expected.empty()) << "xmllint must be installed";
    for (bool msxml : {false, true}) {
        for (bool pull : {false, true}) {
            // US-ASCII can hold neither the Japanese text nor U+263A, and Shift_JIS holds the
            // first but not the second. Equal canonical forms therefore need such characters to be
            // saved as something that reads back as the same character.
            for (const char16_t* encoding : {u"UTF-8", u"US-ASCII", u"Shift_JIS"}) {
                std::string label = std::string(msxml ? "second parser" : "own parser") +
                                    (pull ? ", pulled, " : ", ") + utf8(encoding);
                LxPtr<LxDocument> doc(new LxDocument);
                if (msxml) doc->setParser(LxPtr<LxXmlParser>(new LxMSXmlParser));
                doc->setPullMode(pull);
                doc->getSerializer()->setGenerator(UnicodeString());  // a comment the reader would keep
                doc->load(UnicodeString::fromUTF8(original), nullptr);
                EXPECT_EQ(doc->getDocumentUri(), UnicodeString::fromUTF8("file://" + original)) << label;
                std::string saved = path("saved.xml");
                doc->save(UnicodeString::fromUTF8(saved), nullptr, UnicodeString(encoding));
                EXPECT_EQ(canonical(saved), expected) << label;
            }
        }
    }
}

namespace {

// A document of 64 MB, made as it is read: "<root>", paragraphs, "</root>".
class HugeDocument : public std::streambuf {
public:
    // The size is a threshold for starting the last chunk, not an exact length: paragraphs stop at
    // the first call that finds it reached, and the end tag comes on top.
    static constexpr long long SIZE = 64LL << 20;
    // Counts the bytes handed to the stream buffer, a whole chunk at a time, whether or not the
    // reader has consumed them.
    long long delivered = 0;

protected:
    int_type underflow() override {
        if (delivered >= SIZE) {
            // The end tag goes out once; a further call finds the flag set and reports the end of
            // the stream.
            if (m_ended) return traits_type::eof();
            m_ended = true;
            m_chunk = "</root>";
            delivered += 7;
            setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
            return traits_type::to_int_type(m_chunk[0]);
        }
        m_chunk = delivered == 0 ? "<root>" : "";
        for (int i = 0; i < 64; ++i) m_chunk += "<p class='x'>A paragraph of the huge document.</p>\n";
        delivered += static_cast<long long>(m_chunk.size());
        // The get area points into m_chunk, so it has to be set after the string is complete, as
        // appending may move its storage. A member is used because the bytes must outlive this
        // call.
        setg(m_chunk.data(), m_chunk.data(), m_chunk.data() + m_chunk.size());
        return traits_type::to_int_type(m_chunk[0]);
    }

private:
    std::string m_chunk;
    bool m_ended = false;
};

}  // namespace

TEST_F(RoundTrip, PullModeReadsOnlyTheBeginningOfAHugeDocument) {
    // The source and its stream are declared before the document, so they are destroyed after it
    // and outlive a load that is still drawing on them.
    HugeDocument source;
    std::istream in(&source);
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setPullMode(true);
    doc->load(in, nullptr);
    LxElement* root = doc->getDocumentElement();
    ASSERT_NE(root, nullptr);
    LxNode* first = root->getFirstChild();
    ASSERT_NE(first, nullptr);
    LxNode* tenth = first;
    for (int i = 0; i < 9 && tenth; ++i) tenth = tenth->getNextSibling();
    ASSERT_NE(tenth, nullptr);
    // One paragraph line is 51 bytes and a chunk of 64 is 3264, so the limit of 1,048,576 bytes
    // leaves room for about 321 chunks of read-ahead, yet is a 64th of the document.
    EXPECT_LT(source.delivered, 1 << 20);
    doc->abort();
}

TEST_F(RoundTrip, SavingOntoTheFileBeingPulledKeepsItsContent) {
    std::string file = write("same.fo", SAMPLE);
    std::string expected = canonical(file);
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setPullMode(true);
    doc->load(UnicodeString::fromUTF8(file), nullptr);
    // Asking for a child makes the load begin, so that the save starts with the file partly read.
    ASSERT_NE(doc->getFirstChild(), nullptr);
    doc->getSerializer()->setGenerator(UnicodeString());
    doc->save(UnicodeString::fromUTF8(file), nullptr);
    EXPECT_EQ(canonical(file), expected);
}

TEST_F(RoundTrip, BothParsersBuildTheSameTrees) {
    // Where the two parsers' contracts agree, the same text gives the same saved document. (They
    // part on line ends from character references, which the second parser turns into LF.)
    const char* cases[] = {
        "<a/>",
        "<a x='1' y=\"2\">t</a>",
        "<a>x<!--c-->y<![CDATA[z]]><?p d?>w</a>",
        "<p:a xmlns:p='urn:p'><p:b p:c='1'/><d xmlns='urn:d'><e/></d></p:a>",
        "<!DOCTYPE a [<!ENTITY e 'E&#38;#38;'>]><a>&e;&lt;&#x41;</a>",
        "<a>\n  <b> </b>\n</a>",
    };
    // In the entity case, &#38; is expanded when the entity is declared, leaving E&#38; as its
    // value; the reference then yields E&, and the whole text is E&<A.
    for (const char* text : cases) {
        UnicodeString xml = UnicodeString::fromUTF8(text);
        LxPtr<LxDocument> own(new LxDocument), second(new LxDocument);
        second->setParser(LxPtr<LxXmlParser>(new LxMSXmlParser));
        try {
            own->loadXml(xml, nullptr);
            second->loadXml(xml, nullptr);
            EXPECT_EQ(utf8(second->saveXml(nullptr)), utf8(own->saveXml(nullptr))) << text;
        } catch (const LxError& error) {
            ADD_FAILURE() << text << ": " << utf8(error.getMessage());
        }
    }
    // External DTDs and entities open through the same URI layer, relative to the text that
    // names them.
    write("x.dtd", "<!ENTITY fromDtd 'dtd'><!ENTITY far SYSTEM 'sub/far.txt'>");
    // The byte E9 is é only under the declared ISO-8859-1, and comes back as the UTF-8 pair C3 A9
    // below. The text declaration is not part of the entity's content.
    write("sub/far.txt", "<?xml version='1.0' encoding='ISO-8859-1'?>caf\xE9 <b/>");
    const std::string file = write(
        "ext.xml",
        "<!DOCTYPE a SYSTEM 'x.dtd' [<!ENTITY near SYSTEM 'sub/far.txt'>]><a>&fromDtd;|&far;|&near;</a>");
    LxPtr<LxDocument> own(new LxDocument), second(new LxDocument);
    second->setParser(LxPtr<LxXmlParser>(new LxMSXmlParser));
    own->load(UnicodeString::fromUTF8(file), nullptr);
    second->load(UnicodeString::fromUTF8(file), nullptr);
    EXPECT_EQ(utf8(second->saveXml(own->getDocumentElement())),
              utf8(own->saveXml(own->getDocumentElement())));
    EXPECT_EQ(utf8(second->saveXml(second->getDocumentElement())),
              "<a>dtd|caf\xC3\xA9 <b/>|caf\xC3\xA9 <b/></a>");

    // In order: an element left open, a mismatched end tag, a repeated attribute, an unbound
    // prefix, an undeclared entity, and text without a root element.
    const char* malformed[] = {"<a>", "<a></b>", "<a x='1' x='2'/>", "<p:a/>", "<a>&undefined;</a>", "text"};
    for (const char* text : malformed) {
        UnicodeString xml = UnicodeString::fromUTF8(text);
        for (bool msxml : {false, true}) {
            LxPtr<LxDocument> doc(new LxDocument);
            if (msxml) doc->setParser(LxPtr<LxXmlParser>(new LxMSXmlParser));
            EXPECT_THROW(doc->loadXml(xml, nullptr), LxError) << text << (msxml ? " (second parser)" : "");
        }
    }
}

TEST_F(RoundTrip, MillionDeepAndMillionLongDocuments) {
    constexpr int COUNT = 1000000;
    std::string deep, wide = "<w>";
    // Each level takes seven bytes, three for the start tag and four for the end tag.
    deep.reserve(COUNT * 7);
    for (int i = 0; i < COUNT; ++i) deep += "<d>";
    deep += "x";
    for (int i = 0; i < COUNT; ++i) deep += "</d>";
    for (int i = 0; i < COUNT; ++i) wide += "<i/>";
    wide += "</w>";
    for (const std::string* content : {&deep, &wide}) {
        std::string file = write("big.xml", *content);
        LxPtr<LxDocument> doc(new LxDocument);
        doc->load(UnicodeString::fromUTF8(file), nullptr);
        LxElement* root = doc->getDocumentElement();
        ASSERT_NE(root, nullptr);
        // The search covers descendants and leaves out the root itself, so the deep document gives
        // 999,999 and the wide one 1,000,000.
        EXPECT_EQ(root->getElementsByTagName(LxName(UnicodeString(u"*")))->getLength(),
                  content == &deep ? COUNT - 1 : COUNT);
        LxNode* last = root;
        while (LxNode* child = last->getLastChild()) last = child;
        // No namespace is declared anywhere, so the lookup finds nothing on the way up; in the
        // deep document it starts below a million ancestors.
        EXPECT_EQ(last->lookupNamespaceUri(LxName()), LxName());
        EXPECT_GT(last->getSourceLineNumber(), 0);
        // The copy is not inspected: making it and releasing it at the end of the round are the
        // test, since either would exhaust the stack if done by recursion.
        LxPtr<LxNode> copy = root->cloneNode(true);
        std::string saved = path("saved.xml");
        doc->save(UnicodeString::fromUTF8(saved), nullptr);
        std::ifstream in(saved, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        EXPECT_NE(bytes.str().find(content->substr(0, 64)), std::string::npos);
        // The saved file also holds what precedes the root, so it must be longer than the content;
        // a truncated save would fall short.
        EXPECT_EQ(bytes.str().size() > content->size(), true);
    }
}
