// The second parser: its walk, its events and its errors, over documents written by the tests.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxTempFile.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxMSXmlParser.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/TestSupport.h"
#include "xml/dom/DomTestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;

namespace {

using domtest::name;

// Tests whose load should succeed take a loaded parser from open. Those that expect setInput to
// throw build the parser themselves, so the throw happens inside errorCode.
class MSXmlParserTest : public domtest::FolderTest {
protected:
    // Each call overwrites doc.xml in the test's folder, so a test can reload the same file
    // through path("doc.xml"). An LxError from setInput is not caught here and fails the calling
    // test.
    LxPtr<LxMSXmlParser> open(const std::string& content) {
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        LxUri uri(UnicodeString::fromUTF8(write("doc.xml", content)));
        parser->setInput(uri, UnicodeString(), UnicodeString());
        return parser;
    }
};

// The events of a walk, one letter or text each: < start, > end, "text", ! comment, ? pi, [ cdata.
std::string events(LxXmlParser* parser, bool tokens) {
    // The walk uses the parser up: a second walk needs rewind or a new setInput. A space follows
    // each event and END_DOCUMENT adds nothing, so <c>t</c> gives `<c "t" >c ` with a trailing
    // space that the expected strings must keep.
    std::string out;
    while (true) {
        LxXmlParser::EventType event = tokens ? parser->nextToken() : parser->next();
        switch (event) {
            case LxXmlParser::START_TAG: out += "<" + utf8(parser->getName().toString()); break;
            case LxXmlParser::END_TAG: out += ">" + utf8(parser->getName().toString()); break;
            case LxXmlParser::TEXT: out += "\"" + utf8(parser->getText()) + "\""; break;
            case LxXmlParser::COMMENT: out += "!" + utf8(parser->getText()); break;
            case LxXmlParser::PROCESSING_INSTRUCTION: out += "?" + utf8(parser->getText()); break;
            case LxXmlParser::CDSECT: out += "[" + utf8(parser->getText()); break;
            case LxXmlParser::END_DOCUMENT: return out;
            // An event with no case of its own leaves its number in the result, so it breaks the
            // comparison instead of vanishing.
            default: out += "#" + std::to_string(event); break;
        }
        out += " ";
    }
}

// Returns 0 when the call does not throw, and then leaves *caught as it was. Only LxError is
// caught: another exception, such as std::bad_alloc, passes through to the caller.
unsigned short errorCode(const std::function<void()>& call, LxError* caught = nullptr) {
    try {
        call();
    } catch (const LxError& error) {
        if (caught) *caught = error;
        return error.getErrorCode();
    }
    return 0;
}

// Serves one HTTP response with body on a free loopback port, on a thread of its own.
class OneShotServer {
public:
    // The socket is listening and its port known before the thread starts, so url() is valid once
    // the constructor returns. The thread reads m_socket and m_body, which are both set by then.
    explicit OneShotServer(std::string body) : m_body(std::move(body)) {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the address leaves the port at 0, which asks the system for any free port.
        // getsockname reads back the one it chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
        m_port = ntohs(address.sin_port);
        // Listening starts before the thread does, so a client that connects before accept is
        // reached waits in the queue instead of being refused.
        EXPECT_EQ(listen(m_socket, 1), 0);
        m_thread = std::thread([this] {
            int client = accept(m_socket, nullptr, nullptr);
            // accept fails when the destructor shuts the socket down before a client has come.
            // Returning here lets the join finish.
            if (client < 0) return;
            char request[4096];
            // The request is read and dropped without a look at its path, so every URL on this
            // port gets the same body.
            ssize_t got = recv(client, request, sizeof request, 0);
            (void)got;
            // Content-Length counts the bytes of the body: 26 for <served>over http</served>.
            std::string response = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                                   std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
            ssize_t sent = send(client, response.data(), response.size(), 0);
            (void)sent;
            close(client);
        });
    }
    ~OneShotServer() {
        // On Linux the shutdown wakes a thread still blocked in accept, which a close alone need
        // not do. Without it the join could wait for ever when no client connected, and the join
        // itself is needed because destroying a running std::thread ends the program.
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    std::string m_body;
    int m_socket;
    int m_port = 0;
    std::thread m_thread;
};

// Counts the files of the whole temporary directory, those of other processes included, so only
// the difference between two calls tells anything. A directory that cannot be opened counts as 0.
int tempFilesNamedXml() {
    int count = 0;
    std::string dir = LxTempFile::getTempDirectory().getBytes(nullptr);
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // The length test asks for at least one character between the two marks: xml1.xml
            // counts, while xmlxml, with six characters, does not.
            if (n.size() > 6 && n.compare(0, 3, "xml") == 0 && n.compare(n.size() - 3, 3, "xml") == 0)
                ++count;
        }
        closedir(d);
    }
    return count;
}

}  // namespace

TEST_F(MSXmlParserTest, NewParserStandsAtTheEndWithItsTwoFeatures) {
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    EXPECT_EQ(parser->getEventType(), LxXmlParser::END_DOCUMENT);
    // Stepping a parser that has no input is no error; it stays at the end.
    EXPECT_EQ(parser->next(), LxXmlParser::END_DOCUMENT);
    for (int f = 0; f < 8; ++f) EXPECT_FALSE(parser->getFeature(LxXmlParser::Feature(f)));
    parser->setFeature(LxXmlParser::IGNORE_UNDEFINED_ENTITY, true);
    parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD_ERROR, true);
    // Setting a feature this parser does not support is ignored without an error, and the getter
    // goes on answering false.
    EXPECT_FALSE(parser->getFeature(LxXmlParser::IGNORE_UNDEFINED_ENTITY));
    EXPECT_TRUE(parser->getFeature(LxXmlParser::IGNORE_EXTERNAL_DTD_ERROR));
    EXPECT_TRUE(parser->isA(LxXmlParser::TYPE_ID));
    EXPECT_EQ(parser->getTypeName(), UnicodeString(u"LxMSXmlParser"));

    LxPtr<LxMSXmlDocument> document;
    // The version passed in is the one wanted, not the one promised: asking for 6.0 yields the 4.0
    // entry, while asking for 3.0 yields 3.0 itself. Callers have to read the version from the
    // entry.
    const MSXMLGUID* entry = LxMSXmlParser::searchMSXml(document, MSXML_6_0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->version, MSXML_4_0);  // 6.0 and 5.0 are not served
    const LxGuid document40 = {0x88D969C1, 0xF192, 0x11D4, {0xA6, 0x5F, 0x00, 0x40, 0x96, 0x32, 0x51, 0xE5}};
    EXPECT_TRUE(*entry->documentClass == document40);
    EXPECT_FALSE(*entry->templateClass == document40);
    EXPECT_EQ(LxMSXmlParser::searchMSXml(document, MSXML_3_0)->version, MSXML_3_0);
}

TEST_F(MSXmlParserTest, NextJoinsTextAndNextTokenReportsEachNode) {
    const std::string doc = "<!--before--><a>x<!--c-->y<![CDATA[z]]><?p d?><b/><b></b></a><!--after-->";
    // next() skips the comment and the processing instruction and joins x, y and the CDATA text z
    // into one TEXT event. <b/> and <b></b> both give a start and an end.
    EXPECT_EQ(events(open(doc), false), "<a \"xyz\" <b >b <b >b >a ");
    // With nextToken the pieces stay apart. The comment after the root is reported, but the one
    // before it appears in neither walk.
    EXPECT_EQ(events(open(doc), true), "<a \"x\" !c \"y\" [z ?d <b >b <b >b >a !after ");

    // The steps below go: start of a, start of e, end of e, start of f, end of f, text.
    // isEmptyElementTag is asked at the two inner start tags.
    LxPtr<LxMSXmlParser> parser = open("<a><e/><f></f>&#13;&#10;x&#13;y&amp;</a>");
    parser->next();
    parser->next();
    EXPECT_TRUE(parser->isEmptyElementTag());
    parser->next();
    parser->next();
    // <f></f> counts as empty too: the test is whether the element has content, not how its tag
    // was written.
    EXPECT_TRUE(parser->isEmptyElementTag());
    parser->next();
    ASSERT_EQ(parser->next(), LxXmlParser::TEXT);
    // Line ends are folded even when they come from character references: &#13;&#10; becomes one
    // \n and the lone &#13; becomes another.
    EXPECT_EQ(parser->getText(), UnicodeString(u"\nx\ny&"));
    EXPECT_FALSE(parser->isWhitespace());
}

TEST_F(MSXmlParserTest, AttributesAndNamespaces) {
    LxPtr<LxMSXmlParser> parser = open("<a xmlns='urn:u' xmlns:p='urn:v' p:x='1' y='2'><p:b/>t</a>");
    ASSERT_EQ(parser->next(), LxXmlParser::START_TAG);
    // Namespace declarations count as attributes and keep their place: xmlns is 0, xmlns:p is 1,
    // p:x is 2 and y is 3. Code that loops over the attributes meets them all.
    ASSERT_EQ(parser->getAttributeCount(), 4);
    EXPECT_EQ(parser->getAttributeNamespace(0), LxName(NAME_NS_XMLNS));
    EXPECT_EQ(parser->getAttributeNamespace(1), LxName(NAME_NS_XMLNS));
    EXPECT_EQ(parser->getAttributeName(1), name(u"p"));
    EXPECT_EQ(parser->getNamespace(name(u"p")), name(u"urn:v"));
    EXPECT_EQ(parser->getNamespace(), name(u"urn:u"));
    // The attribute y has no prefix, yet it is found under the default namespace urn:u and not
    // under the empty name. This differs from the XML namespaces standard, where such an attribute
    // has no namespace.
    EXPECT_EQ(parser->getAttributeValue(name(u"urn:u"), name(u"y")), UnicodeString(u"2"));
    EXPECT_TRUE(parser->getAttributeValue(LxName(), name(u"y")).isBogus());
    EXPECT_EQ(parser->getAttributeValue(name(u"urn:v"), name(u"x")), UnicodeString(u"1"));
    EXPECT_EQ(parser->getNamespaceCount(1), 2);
    EXPECT_EQ(parser->getDepth(), 1);
    // At a start tag there is no text to judge, so the question throws instead of answering false.
    EXPECT_THROW(parser->isWhitespace(), LxError);
    ASSERT_EQ(parser->next(), LxXmlParser::START_TAG);
    EXPECT_EQ(parser->getPrefix(), name(u"p"));
    EXPECT_EQ(parser->getNamespace(), name(u"urn:v"));
    EXPECT_EQ(parser->getDepth(), 2);
    // This step passes the end tag of p:b, so the next event is the text t.
    parser->next();
    ASSERT_EQ(parser->next(), LxXmlParser::TEXT);
    // Away from a start tag the count is -1, not 0, and asking for an attribute by index throws.
    EXPECT_EQ(parser->getAttributeCount(), -1);
    LxError error;
    EXPECT_EQ(errorCode([&] { parser->getAttributeName(0); }, &error), 0x804);
    EXPECT_EQ(error.getSource(), UnicodeString(u"VexoCommon::LxMSXmlParser"));
    EXPECT_NE(parser->getPositionDescription().indexOf(u"TEXT, 'file://"), -1);
}

TEST_F(MSXmlParserTest, ParseErrorsCarryTheReasonAndPosition) {
    LxError error;
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    // The end tag on the third line does not match the open b, which is where the line number 3
    // below comes from.
    LxUri bad(UnicodeString::fromUTF8(write("bad.xml", "<a>\n<b>\n</a>")));
    EXPECT_EQ(errorCode([&] { parser->setInput(bad, UnicodeString(), UnicodeString()); }, &error),
              MSXML_PARSE_ERROR);
    UnicodeString message = error.getRawMessage();
    EXPECT_TRUE(message.startsWith(UnicodeString(u"MSXML parse error.\nReason :"))) << utf8(message);
    // The message closes with the parser's position. After a failed load that is END_DOCUMENT,
    // since the parser has no document to stand in.
    EXPECT_TRUE(message.endsWith(UnicodeString(u"\nEND_DOCUMENT."))) << utf8(message);
    EXPECT_EQ(parser->getLineNumber(), 3);
    EXPECT_GT(parser->getColumnNumber(), 0);
    EXPECT_EQ(parser->getEventType(), LxXmlParser::END_DOCUMENT);

    LxUri missing(UnicodeString::fromUTF8(path("none.xml")));
    // A file that does not exist gives the same code as a malformed one, so the code alone does
    // not tell the two apart.
    EXPECT_EQ(errorCode([&] { parser->setInput(missing, UnicodeString(), UnicodeString()); }),
              MSXML_PARSE_ERROR);

    // Input from a stream is first copied to a file in the temporary directory. Equal counts
    // before and after show that a failed parse leaves no copy behind.
    int before = tempFilesNamedXml();
    std::istringstream in("<a><b></a>");
    EXPECT_EQ(errorCode([&] { parser->setInput(in, UnicodeString(), UnicodeString()); }, &error),
              MSXML_PARSE_ERROR);
    EXPECT_EQ(tempFilesNamedXml(), before);
}

TEST_F(MSXmlParserTest, PrintsNothingWhateverGoesWrong) {
    write("bad.dtd", "<!ENTITY");
    std::string captured = path("stderr.txt");
    // Flushing first keeps text that was already buffered out of the captured file.
    fflush(stderr);
    // The redirection works on descriptor 2 itself, so it also catches writes that go round C++
    // streams. The duplicate is what restores the real stderr afterwards.
    int saved = dup(2);
    int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(dup2(file, 2), 0);
    for (const char* doc :
         {"<a><b></a>", "<!DOCTYPE a SYSTEM 'bad.dtd'><a/>", "<!DOCTYPE a SYSTEM 'none.dtd'><a>&x;</a>",
          "<a xmlns:p='urn:p' q:b='1'/>", "<?xml version='1.0' encoding='bogus'?><a/>"}) {
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        LxUri uri(UnicodeString::fromUTF8(write("doc.xml", doc)));
        // The error code is dropped on purpose: whether a document loads or fails does not matter
        // here, only that nothing is written.
        errorCode([&] { parser->setInput(uri, UnicodeString(), UnicodeString()); });
    }
    // This flush has to come before the restore, or buffered output would go to the real stderr
    // and the captured file would look empty.
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(captured);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "");
}

TEST_F(MSXmlParserTest, ClosesRewindsAndTakesStreamsAndHostDocuments) {
    LxPtr<LxMSXmlParser> parser = open("<a><b/></a>");
    parser->next();
    // The stream is closed in the middle of a walk, and the same parser must then accept a new
    // input with nothing left over from the old one.
    parser->closeStream();
    LxUri other(UnicodeString::fromUTF8(write("other.xml", "<c>t</c>")));
    parser->setInput(other, UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<c \"t\" >c ");
    // The walk above has reached the end; rewind brings the parser back to before the first event
    // without a new setInput.
    parser->rewind();
    EXPECT_EQ(events(parser, false), "<c \"t\" >c ");

    std::istringstream in("<s a='1'>x</s>");
    parser->setInput(in, UnicodeString(), UnicodeString());
    EXPECT_EQ(parser->next(), LxXmlParser::START_TAG);
    // Input from a stream has no address to show, so the description holds the event alone,
    // without the quoted URI that a file gives.
    EXPECT_EQ(parser->getPositionDescription(), UnicodeString(u"START_TAG."));

    LxPtr<LxMSXmlDocument> document =
        LxMSXmlDocument::createInstance(*LxMSXmlParser::VERSION_TABLE[3].documentClass);
    ASSERT_TRUE(document);
    // The document reports a parse failure by returning false and keeping the line, where the
    // parser's setInput throws.
    EXPECT_FALSE(document->loadXML(u"<a><b></a>"));
    EXPECT_EQ(document->getParseErrorLine(), 1);
    // The text is already UTF-16, so the encoding it declares must not be applied to it; otherwise
    // the é would come out wrong.
    ASSERT_TRUE(document->loadXML(u"<?xml version='1.0' encoding='ISO-8859-1'?><h>\u00e9</h>"));
    parser->setInput(document.get());
    EXPECT_EQ(events(parser, false), "<h \"\u00e9\" >h ");
}

TEST_F(MSXmlParserTest, IgnoringTheExternalDtdReadsNothingExternal) {
    write("ent.txt", "EXTERNAL");
    write("ext.dtd", "<!ENTITY fromDtd 'DTD'>");
    const std::string doc =
        "<!DOCTYPE a SYSTEM 'ext.dtd' [<!ENTITY e SYSTEM 'ent.txt'><!ENTITY i 'in'>]><a>&i;|&e;</a>";
    LxPtr<LxMSXmlParser> parser = open(doc);
    // The external entity is read from ent.txt and joined with the internal one into a single
    // text.
    EXPECT_EQ(events(parser, false), "<a \"in|EXTERNAL\" >a ");
    // The setting acts on the next load, hence the setInput below. It survives that call, so it
    // has to be switched off by hand later.
    parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
    LxUri uri(UnicodeString::fromUTF8(path("doc.xml")));
    parser->setInput(uri, UnicodeString(), UnicodeString());
    // Only the external entity becomes empty. Entity i is declared inside the document and still
    // gives "in", which shows that the internal subset is still read.
    EXPECT_EQ(events(parser, false), "<a \"in|\" >a ");

    // A DTD that cannot be read fails the load unless that error is to be ignored.
    LxUri broken(UnicodeString::fromUTF8(write("broken.xml", "<!DOCTYPE a SYSTEM 'bad.dtd'><a/>")));
    write("bad.dtd", "<!ENTITY");
    // With this feature left on, the broken DTD would not be read and the expected error would
    // never come.
    parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, false);
    EXPECT_EQ(errorCode([&] { parser->setInput(broken, UnicodeString(), UnicodeString()); }),
              MSXML_PARSE_ERROR);
    parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD_ERROR, true);
    parser->setInput(broken, UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<a >a ");
}

TEST_F(MSXmlParserTest, LoadsADocumentThroughTheModel) {
    LxPtr<LxDocument> doc(new LxDocument);
    doc->setParser(LxPtr<LxXmlParser>(new LxMSXmlParser));
    doc->loadXml(UnicodeString(u"<r xmlns:f='urn:f'><f:a n='1'>x</f:a><b/></r>"), nullptr);
    LxElement* root = doc->getDocumentElement();
    ASSERT_NE(root, nullptr);
    LxNode* a = root->getFirstChild();
    EXPECT_EQ(a->getNamespaceUri(), name(u"urn:f"));
    EXPECT_EQ(static_cast<LxElement*>(a)->getAttribute(name(u"n")).toString(), UnicodeString(u"1"));
    // The text comes from the child f:a; the empty b adds nothing.
    EXPECT_EQ(root->getInnerText(), UnicodeString(u"x"));
    EXPECT_EQ(root->getChildNodeCount(), 2);
}

TEST_F(MSXmlParserTest, OpensTheUriAsTheLibraryDoes) {
    // The server answers a single connection, so the load has to get the whole document with one
    // request.
    OneShotServer server("<served>over http</served>");
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    LxUri uri(UnicodeString::fromUTF8(server.url("/doc.xml")));
    parser->setInput(uri, UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<served \"over http\" >served ");
}

// Serves the texts it holds by the end of their URI; defers every other URI to the library. Every
// URI it is asked for is recorded.
struct ServingResolver : LxUriReferenceResolver {
    std::vector<std::pair<std::u16string, std::string>> served;
    std::vector<std::string> asked;
    // Entries are tried in order and the first matching suffix wins. Each hit makes a new stream
    // that this object keeps no hold on. An empty body still gives a stream, which counts as an
    // answer; only null hands the URI back to the library.
    std::istream* resolve(const UnicodeString& uri) override {
        asked.push_back(utf8(uri));
        for (const auto& [suffix, body] : served)
            if (uri.endsWith(UnicodeString(suffix.c_str()))) return new std::istringstream(body);
        return nullptr;
    }
};

// The resolver is shared by everything that opens an LxUri, so one left in place would affect
// later tests. The destructor puts the previous one back, which makes nested scopes unwind
// correctly. The resolver passed in must outlive the scope, so declare it first.
class ScopedResolver {
public:
    explicit ScopedResolver(LxUriReferenceResolver* resolver)
        : m_previous(LxUri::setUriReferenceResolver(resolver)) {}
    ~ScopedResolver() { LxUri::setUriReferenceResolver(m_previous); }

private:
    LxUriReferenceResolver* m_previous;
};

TEST_F(MSXmlParserTest, ExternalsOpenAsTheDocumentDoes) {
    // A resolver that answers every external with nothing confines the document to itself.
    write("secret.txt", "top secret");
    write("x.dtd", "<!ENTITY fromDtd 'dtd text'>");
    const std::string leaky =
        "<!DOCTYPE d SYSTEM 'x.dtd' [<!ENTITY leak SYSTEM 'secret.txt'>]><d>[&leak;]</d>";
    ServingResolver confine;
    confine.served = {{u"secret.txt", ""}, {u"x.dtd", ""}};
    {
        ScopedResolver scope(&confine);
        // The entity leak gets an empty stream and so expands to nothing, although secret.txt lies
        // next to the document.
        EXPECT_EQ(events(open(leaky), false), "<d \"[]\" >d ");
    }
    // With the scope gone the same document reads the real file, which proves that the resolver
    // alone made the difference above.
    EXPECT_EQ(events(open(leaky), false), "<d \"[top secret]\" >d ");

    // The DTD and an entity it declares come from where the resolver serves them, relative to the
    // DTD's own address, each in its own encoding.
    ServingResolver remote;
    // far.txt is declared without a path and is asked for under /dtd/, because it is resolved
    // against the address of the DTD and not that of the document. Its single byte E9 must arrive
    // as the UTF-8 pair C3 A9.
    remote.served = {
        {u"//127.0.0.1:1/dtd/x.dtd", "<!ENTITY fromDtd 'dtd text'><!ENTITY far SYSTEM 'far.txt'>"},
        {u"//127.0.0.1:1/dtd/far.txt", "<?xml version='1.0' encoding='ISO-8859-1'?>caf\xE9"}};
    {
        ScopedResolver scope(&remote);
        EXPECT_EQ(
            events(open("<!DOCTYPE d SYSTEM 'http://127.0.0.1:1/dtd/x.dtd'><d>&fromDtd;|&far;</d>"), false),
            "<d \"dtd text|caf\xC3\xA9\" >d ");
    }

    // A DTD or a referenced entity that cannot be read fails the load, unless that error is to be
    // ignored.
    for (const char* text : {"<!DOCTYPE d [<!ENTITY g SYSTEM 'gone.txt'>]><d>&g;</d>",
                             "<!DOCTYPE d SYSTEM 'gone.dtd'><d></d>"}) {
        // A new parser for each document, since the feature set further down would otherwise still
        // be on for the next one.
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        LxUri gone(UnicodeString::fromUTF8(write("gone.xml", text)));
        LxError error;
        EXPECT_EQ(errorCode([&] { parser->setInput(gone, UnicodeString(), UnicodeString()); }, &error),
                  MSXML_PARSE_ERROR)
            << text;
        EXPECT_NE(utf8(error.getMessage()).find("gone."), std::string::npos) << utf8(error.getMessage());
        // Despite its name the feature also covers a general entity that cannot be read: g expands
        // to nothing, and no TEXT event appears between the tags.
        parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD_ERROR, true);
        parser->setInput(gone, UnicodeString(), UnicodeString());
        EXPECT_EQ(events(parser, false), "<d >d ") << text;
    }
}

TEST_F(MSXmlParserTest, ItsOwnCopyOfAStreamOpensWithoutTheResolver) {
    // It serves nothing and so defers every URI; its use here is the record of what was asked.
    ServingResolver recording;
    ScopedResolver scope(&recording);
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    std::istringstream in("<a>copy</a>");
    parser->setInput(in, UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<a \"copy\" >a ");
    // The front() in the message is evaluated only when the check fails, and then the list has an
    // entry.
    EXPECT_TRUE(recording.asked.empty()) << recording.asked.front();

    // The base's forms of setInput are in scope: a URI given as text.
    parser->setInput(UnicodeString::fromUTF8(write("text.xml", "<t/>")), UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<t >t ");
}

// The events of a document through both parsers.
std::string bothParsers(const std::string& file, std::string* own) {
    // The caller gets two results: the walk of the library's default parser through own, which
    // must not be null, and that of LxMSXmlParser as the return value. Both read the same file
    // with the same settings.
    LxUri uri(UnicodeString::fromUTF8(file));
    LxPtr<LxXmlParser> ours = LxXmlUtil::createXmlParser();
    ours->setInput(uri, UnicodeString(), UnicodeString());
    *own = events(ours, false);
    LxPtr<LxMSXmlParser> second(new LxMSXmlParser);
    second->setInput(uri, UnicodeString(), UnicodeString());
    return events(second, false);
}

TEST_F(MSXmlParserTest, ReadsTheDocBookDtd) {
    // Where the system's DocBook XML package puts the 4.5 DTD.
    const std::string dtd = "/usr/share/xml/docbook/schema/dtd/4.5/docbookx.dtd";
    if (!std::filesystem::exists(dtd)) GTEST_SKIP() << "the DocBook XML 4.5 DTD is not installed at " << dtd;
    const std::string doc =
        write("book.xml",
              "<?xml version='1.0'?>\n<!DOCTYPE book PUBLIC '-//OASIS//DTD DocBook XML V4.5//EN' "
              "'file://" +
                  dtd +
                  "'>\n<book><title>T &amp; &mdash; &eacute;</title>"
                  "<para>x&nbsp;y &copy;</para></book>");
    std::string own;
    const std::string second = bothParsers(doc, &own);
    // Text and entity references arrive as one TEXT event, whether the entity is built into XML,
    // like &amp;, or comes from the DTD, like &mdash;.
    EXPECT_EQ(second, "<book <title \"T & \u2014 \u00e9\" >title <para \"x\u00a0y \u00a9\" >para >book ");
    EXPECT_EQ(second, own);
}

TEST_F(MSXmlParserTest, ServesTheMathMLDtdFromTheBuiltInTable) {
    ServingResolver recording;
    recording.served = {{u"mathml2.dtd", ""}};  // a request for it would find nothing
    ScopedResolver scope(&recording);
    const std::string doc = write("math.xml",
                                  "<!DOCTYPE math PUBLIC '-//W3C//DTD MathML 2.0//EN' "
                                  "'http://www.w3.org/Math/DTD/mathml2/mathml2.dtd'>"
                                  "<math>&alpha;&InvisibleTimes;&Afr;&lt;&amp;</math>");
    const UnicodeString expected = LxXmlParser::getMathMLEntity(u"alpha") +
                                   LxXmlParser::getMathMLEntity(u"InvisibleTimes") +
                                   LxXmlParser::getMathMLEntity(u"Afr") + u"<&";
    std::string own;
    const std::string second = bothParsers(doc, &own);
    EXPECT_EQ(second, "<math \"" + utf8(expected) + "\" >math ");
    EXPECT_EQ(second, own);
    // The resolver would have answered such a request with an empty DTD, so this check also makes
    // sure that the entities did not come by way of a fetch.
    for (const std::string& uri : recording.asked) EXPECT_EQ(uri.find("mathml2"), std::string::npos) << uri;
}

TEST_F(MSXmlParserTest, ReadsDeepDocumentsAndLongTextsAsTheLibrarysOwnParserDoes) {
    const int depth = 1000;
    std::string deep = "<r xmlns='urn:d'>";
    for (int i = 0; i < depth; ++i) deep += "<a>";
    deep += "x";
    for (int i = 0; i < depth; ++i) deep += "</a>";
    deep += "</r>";
    const std::string text(11 * 1000 * 1000, 't');
    for (const std::string& doc : {deep, "<r>" + text + "</r>", "<r v='" + text + "'/>"}) {
        const std::string file = write("big.xml", doc);
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        LxUri uri(UnicodeString::fromUTF8(file));
        parser->setInput(uri, UnicodeString(), UnicodeString());
        // The root is at depth 1, so the thousand nested elements end at 1001. The other two
        // documents never go below 1.
        int deepest = 0;
        size_t longest = 0;
        for (LxXmlParser::EventType e = parser->next(); e != LxXmlParser::END_DOCUMENT; e = parser->next()) {
            deepest = std::max(deepest, parser->getDepth());
            if (e == LxXmlParser::TEXT) longest = std::max<size_t>(longest, parser->getText().length());
            // The name is checked because the root of the deep document also has one attribute,
            // its namespace declaration. Counting that value, five characters long, would spoil
            // the expected longest text of 1.
            if (e == LxXmlParser::START_TAG && parser->getAttributeCount() == 1 &&
                parser->getAttributeName(0) == name(u"v"))
                longest = std::max<size_t>(longest, parser->getAttributeValue(0).length());
        }
        EXPECT_EQ(deepest, doc == deep ? depth + 1 : 1);
        EXPECT_EQ(longest, doc == deep ? 1 : text.size());
        std::string own;
        const std::string second = bothParsers(file, &own);
        EXPECT_EQ(second, own);
    }
}

TEST_F(MSXmlParserTest, RefusesEntityBombs) {
    // Ten levels of ten references each: a thousand million expansions unless bounded.
    auto levels = [](const std::string& base, const std::string& text, const std::string& reference,
                     const std::string& sep) {
        // Level 0 holds the text and each level above holds ten references to the one below, so
        // level n expands to 10^n copies. For g9 that is 10^9 copies of ten characters.
        std::string out = "<!ENTITY " + base + "0 \"" + text + "\">";
        for (int level = 1; level < 10; ++level) {
            out += "<!ENTITY " + base + std::to_string(level) + " \"" + sep;
            for (int i = 0; i < 10; ++i) out += reference + std::to_string(level - 1) + ";" + sep;
            out += "\">";
        }
        return out;
    };
    const std::string general = levels("g", "0123456789", "&g", "");
    const std::string cases[] = {
        // parameter entities of the internal subset, each expansion a declaration
        "<!DOCTYPE r [" + levels("% p", " <!ENTITY x0 '0123456789'> ", "&#37;p", " ") + "%p9;]><r/>",
        // general entities in content, in an attribute value, and copied reference after reference
        "<!DOCTYPE r [" + general + "]><r>&g9;</r>",
        "<!DOCTYPE r [" + general + "]><r a='&g7;'/>",
        "<!DOCTYPE r [" + general + "]><r>" + std::string(2000, ' ') +
            [] {
                std::string refs;
                // Each g5 gives only 10^6 characters, but a thousand of them make 10^9. A limit on
                // single references would let this document through; the total has to be bounded.
                for (int i = 0; i < 1000; ++i) refs += "&g5;";
                return refs;
            }() +
            "</r>",
    };
    for (const std::string& doc : cases) {
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        std::istringstream in(doc);
        EXPECT_EQ(errorCode([&] { parser->setInput(in, UnicodeString(), UnicodeString()); }),
                  MSXML_PARSE_ERROR)
            << doc.substr(doc.size() - 40);
        EXPECT_EQ(parser->getEventType(), LxXmlParser::END_DOCUMENT);
    }
}

TEST_F(MSXmlParserTest, EmptyInputAndFailuresOfTheHostEndInAnError) {
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    std::istringstream empty("");
    EXPECT_EQ(errorCode([&] { parser->setInput(empty, UnicodeString(), UnicodeString()); }),
              MSXML_PARSE_ERROR);
    LxUri emptyFile(UnicodeString::fromUTF8(write("empty.xml", "")));
    EXPECT_EQ(errorCode([&] { parser->setInput(emptyFile, UnicodeString(), UnicodeString()); }),
              MSXML_PARSE_ERROR);
    LxPtr<LxMSXmlDocument> document =
        LxMSXmlDocument::createInstance(*LxMSXmlParser::VERSION_TABLE[3].documentClass);
    // Empty text is refused with false and without an exception, unlike the two setInput calls
    // above.
    EXPECT_FALSE(document->loadXML(u""));

    // An exception thrown while the outside parser reads an external part reaches the caller,
    // and the parser stands closed.
    struct Throwing : LxUriReferenceResolver {
        std::istream* resolve(const UnicodeString& uri) override {
            if (uri.endsWith(u".dtd") || uri.endsWith(u".ent")) throw std::bad_alloc();
            return nullptr;
        }
    } throwing;
    // The three documents reach the resolver by different ways: the external DTD, a general entity
    // used in content, and a parameter entity used in the internal subset.
    for (const char* doc :
         {"<!DOCTYPE a SYSTEM 'x.dtd'><a/>", "<!DOCTYPE a [<!ENTITY e SYSTEM 'e.ent'>]><a>&e;</a>",
          "<!DOCTYPE a [<!ENTITY % e SYSTEM 'e.ent'>%e;]><a/>"}) {
        // The scope ends with each round, so the throwing resolver is gone before the good input
        // below.
        ScopedResolver scope(&throwing);
        LxUri uri(UnicodeString::fromUTF8(write("throws.xml", doc)));
        EXPECT_THROW(parser->setInput(uri, UnicodeString(), UnicodeString()), std::bad_alloc) << doc;
        EXPECT_EQ(parser->getEventType(), LxXmlParser::END_DOCUMENT);
    }
    std::istringstream good("<g/>");
    // The same parser went through all the failures above and must still load and walk a document.
    parser->setInput(good, UnicodeString(), UnicodeString());
    EXPECT_EQ(events(parser, false), "<g >g ");
}

TEST_F(MSXmlParserTest, ATemporaryFileThatCannotBeRemovedIsNoFailureOfTheDestructor) {
    namespace fs = std::filesystem;
    const fs::path folder(LxTempFile::getTempDirectory().getBytes(nullptr));
    auto copies = [&] {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string n = entry.path().filename().string();
            if (n.size() > 6 && n.compare(0, 3, "xml") == 0 && n.compare(n.size() - 3, 3, "xml") == 0)
                found.push_back(entry.path());
        }
        return found;
    };
    // Copies left by other programs may already be there. Comparing with this list singles out the
    // one that the parser below makes.
    const std::vector<fs::path> before = copies();
    fs::path copy;
    {
        LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
        std::istringstream in("<a/>");
        parser->setInput(in, UnicodeString(), UnicodeString());
        // The copy has to be looked up while the parser lives, because its destructor tries to
        // remove the file.
        for (const fs::path& p : copies())
            if (std::find(before.begin(), before.end(), p) == before.end()) copy = p;
        ASSERT_FALSE(copy.empty());
        // The copy is replaced by a folder that is not empty, which no removal of a file takes away.
        fs::remove(copy);
        fs::create_directory(copy);
        std::ofstream(copy / "keep") << "x";
    }
    // Getting here shows that the destructor did not throw, which would have ended the program.
    // The folder still standing shows that the removal did fail.
    EXPECT_TRUE(fs::is_directory(copy));
    // The parser could not remove the folder, so the test does.
    fs::remove_all(copy);
}
