// The HTTP stream over TLS with a certificate that the request trusts (host names are checked),
// servers that fall silent, and archives from the network, which are held only up to a bound.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxMSXmlParser.h>

#include "streams/HttpStream.h"
#include "streams/JarEntry.h"

#include "TestServers.h"
#include "containers/zip/LoopbackServer.h"
#include "containers/zip/ZipBuilder.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;
using streamtest::RawServer;
using streamtest::readAll;

namespace {

UnicodeString u(const std::string& text) {
    return UnicodeString::fromUTF8(text);
}

// Lowers the idle time of every request for the length of a test.
class IdleTime {
public:
    explicit IdleTime(int milliseconds) : m_old(HttpProcessOptions::idleTimeout) {
        HttpProcessOptions::idleTimeout = milliseconds;
    }
    ~IdleTime() { HttpProcessOptions::idleTimeout = m_old; }
    IdleTime(const IdleTime&) = delete;
    IdleTime& operator=(const IdleTime&) = delete;

private:
    int m_old;
};

TEST(HttpsInternal, ReadsFromATrustedServerAndChecksItsName) {
    streamtest::ScratchDir dir;
    streamtest::TestCertificate good(dir, "good", "IP:127.0.0.1");
    streamtest::TestCertificate otherName(dir, "other", "DNS:other.example");
    struct Case {
        const streamtest::TestCertificate& certificate;
        bool opens;
    };
    for (const auto& [certificate, opens] : {Case{good, true}, Case{otherName, false}}) {
        streamtest::TlsServer tls(certificate.certFile.c_str(), certificate.keyFile.c_str());
        ASSERT_TRUE(tls.server.is_valid());
        tls.server.Get("/x", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("over tls", "text/plain");
        });
        tls.start();
        LxHttpStreamBuf::Options options;
        options.caFile = certificate.certFile;
        LxHttpStream in(UnicodeString::fromUTF8(tls.url("https", "/x")), options);
        EXPECT_EQ(in.rdbuf()->is_open(), opens) << utf8(in.rdbuf()->getErrorMessage());
        if (opens) {
            EXPECT_EQ(readAll(in), "over tls");
        }
    }
}

TEST(HttpInternal, ACheckOnlyRequestReadsNoBody) {
    streamtest::HttpServer web;
    web.server.Get("/missing-page",
                   [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    web.start();
    LxHttpStreamBuf probe(UnicodeString::fromUTF8(web.url("http", "/missing-page")), true);
    EXPECT_FALSE(probe.is_open());
    EXPECT_EQ(probe.getStatusCode(), 404);
    EXPECT_EQ(probe.getFinalUrl(), u"");
    EXPECT_EQ(probe.getErrorMessage(), u"");
}

TEST(HttpIdle, AServerThatFallsSilentFailsTheTransfer) {
    {
        IdleTime idle(200);
        RawServer mute("", RawServer::After::Silence);
        UnicodeString message;
        EXPECT_EQ(LxUri(u(mute.url("/x"))).getStream(nullptr, &message, false), nullptr);
        EXPECT_EQ(message, u"Cannot open URL: 001C");  // the client's code for a timeout
        LxUri probe(u(mute.url("/y")));
        EXPECT_FALSE(probe.checkRedirection());
        EXPECT_EQ(probe.toString(), u(mute.url("/y")));
        EXPECT_TRUE(mute.awaitRequests(2));
    }
    // This server answers at once and then falls silent; the idle time leaves a busy machine room.
    IdleTime idle(1000);
    RawServer stalling("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nfirst part",
                       RawServer::After::Silence);
    std::unique_ptr<std::istream> in(LxUri(u(stalling.url("/z"))).getStream());
    ASSERT_TRUE(in);
    EXPECT_EQ(readAll(*in), "first part");
    EXPECT_TRUE(in->bad());
}

TEST(HttpIdle, DocumentsAndTheirDtdsFromASilentServerFail) {
    IdleTime idle(200);
    RawServer mute("", RawServer::After::Silence);
    LxPtr<LxDocument> doc(new LxDocument);
    EXPECT_THROW(doc->load(u(mute.url("/doc.xml")), nullptr), LxError);
    LxPtr<LxDocument> withDtd(new LxDocument);
    EXPECT_THROW(withDtd->loadXml(u("<!DOCTYPE d SYSTEM '" + mute.url("/d.dtd") + "'><d/>"), nullptr),
                 LxError);
    // The second parser fetches its DTD the same way.
    streamtest::ScratchDir dir;
    const std::string path = dir.file("doc.xml");
    streamtest::writeFile(path, "<!DOCTYPE d SYSTEM '" + mute.url("/d2.dtd") + "'><d/>");
    LxPtr<LxMSXmlParser> second(new LxMSXmlParser);
    LxUri local(u(path));
    EXPECT_THROW(second->setInput(local, UnicodeString(), UnicodeString()), LxError);
    EXPECT_TRUE(mute.awaitRequests(3));
}

TEST(HttpIdle, AReaderThatPausesLongerThanTheIdleTimeStillGetsTheWholeBody) {
    IdleTime idle(500);
    streamtest::HttpServer web;
    const std::string body = streamtest::sampleText(50000);
    web.server.Get("/big", [&body](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, "text/plain");
    });
    web.start();
    std::unique_ptr<std::istream> in(LxUri(u(web.url("http", "/big"))).getStream());
    ASSERT_TRUE(in);
    std::string first(100000, '\0');
    in->read(first.data(), static_cast<std::streamsize>(first.size()));
    // The transfer is paused while the reader is away: that is no silence of the server.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(first + readAll(*in), body);
    EXPECT_FALSE(in->bad());
}

std::string readEntry(std::istream* archive, bool isFile, const char16_t* entry, std::uint64_t limit) {
    std::unique_ptr<std::istream> in(openJarEntry(archive, isFile, UnicodeString(entry), limit));
    return in ? readAll(*in) : "<null>";
}

TEST(JarInternal, AnArchiveHeldInMemoryIsBounded) {
    const std::string inner = ziptest::buildZip({{"c.xml", "<c/>", 8}});
    const std::string outer = ziptest::buildZip({{"in.zip", inner, 8}});
    ziptest::LoopbackServer server("/a.zip", outer);
    auto fromServer = [&server] {
        return new LxHttpStream(u(server.url("/a.zip")), LxHttpStreamBuf::Options());
    };
    EXPECT_EQ(readEntry(fromServer(), false, u"in.zip!/c.xml", outer.size()), "<c/>");
    EXPECT_EQ(readEntry(fromServer(), false, u"in.zip!/c.xml", outer.size() - 1), "<null>");
    // An entry read as an archive is held in memory too (the file around it is not), and bounded
    // the same way.
    streamtest::ScratchDir dir;
    const std::string path = dir.file("a.zip");
    streamtest::writeFile(path, outer);
    auto fromFile = [&path] { return new LxIFileStream(u(path), std::ios::binary); };
    EXPECT_EQ(readEntry(fromFile(), true, u"in.zip!/c.xml", inner.size()), "<c/>");
    EXPECT_EQ(readEntry(fromFile(), true, u"in.zip!/c.xml", inner.size() - 1), "<null>");

    // The whole archive and then silence, short of the length the head promised: a cut archive.
    IdleTime idle(1000);
    RawServer cut(
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(outer.size() + 100) + "\r\n\r\n" + outer,
        RawServer::After::Silence);
    EXPECT_EQ(readEntry(new LxHttpStream(u(cut.url("/a.zip")), LxHttpStreamBuf::processOptions()), false,
                        u"in.zip!/c.xml", MAX_BUFFERED_ARCHIVE),
              "<null>");

    // Entries without end: the directory, after the last one, never comes.
    RawServer endless("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n\r\n",
                      RawServer::After::EndlessFiller, ziptest::buildZip({{"more.xml", "<more/>"}}, false));
    EXPECT_EQ(readEntry(new LxHttpStream(u(endless.url("/z.zip")), LxHttpStreamBuf::Options()), false,
                        u"a.xml", std::uint64_t{4} << 20),
              "<null>");
}

}  // namespace
