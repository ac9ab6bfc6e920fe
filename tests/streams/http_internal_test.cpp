// The HTTP stream over TLS with a certificate that the request trusts: host names are checked.
#include "streams/HttpStream.h"

#include "TestServers.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;
using streamtest::readAll;

namespace {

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

}  // namespace
