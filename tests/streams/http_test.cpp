// Opening http: and https: URIs against real servers on the loopback interface.
#include <PavoCommon/streams/LxUri.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "TestServers.h"
#include "support/TestSupport.h"

using namespace VexoCommon;
using pavotest::utf8;
using streamtest::readAll;

namespace {

UnicodeString u(const std::string& text) {
    return UnicodeString::fromUTF8(text);
}

// Each test gets a fresh fixture, and with it a server of its own. The handlers run on the
// server's threads, so whatever they store for a test has to be guarded.
class Http : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = web.server;
        s.Get("/doc", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> guard(headersLock);  // written on the server's thread
            userAgent = request.get_header_value("User-Agent");
            accept = request.get_header_value("Accept");
            response.set_header("Content-Language", "ja");
            // The quotes around the charset belong to the header syntax; the test expects the name
            // without them.
            response.set_content("<doc/>", "text/xml; charset=\"Shift_JIS\"");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(streamtest::sampleText(40000), "text/plain");
        });
        s.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            // A chunked body is sent without a total length, so the client cannot know its size in
            // advance. done() marks its regular end.
            response.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("part one, ", 10);
                sink.write("part two", 8);
                sink.done();
                return true;
            });
        });
        s.Get(R"(/hop/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
            // /hop/n answers with n redirects before the body: /hop/2 leads to /hop/1, then to
            // /hop/0, which sends "arrived".
            int n = std::stoi(request.matches[1]);
            if (n == 0) {
                response.set_content("arrived", "text/plain");
                return;
            }
            // Relative targets, resolved against the current URL.
            response.set_redirect("/hop/" + std::to_string(n - 1), 302);
        });
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("file:///etc/passwd", 302);
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("Content-Length", "5000000000");
            // The first call has offset 0 and sends 20000 bytes. The next one has offset 20000 and
            // returns false, which ends the transfer far short of the promised length.
            response.set_content_provider(5000000000ull, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0) return false;  // breaks off
                                              std::string block(20000, 'b');
                                              sink.write(block.data(), block.size());
                                              return true;
                                          });
        });
        // The routes are all registered before the server starts to answer.
        web.start();
    }

    // The caller owns the result, which is null on failure. The LxUri is gone when this returns,
    // so the stream must work without it, and a test that wants the address after redirects has to
    // call getStream() on its own LxUri.
    std::istream* open(const std::string& path, LxUri::ContentInfo* info = nullptr,
                       UnicodeString* message = nullptr) {
        LxUri uri(u(web.url("http", path)));
        return uri.getStream(info, message, false);
    }

    streamtest::HttpServer web;
    // Guards userAgent and accept, which the /doc handler writes and a test reads.
    std::mutex headersLock;
    std::string userAgent, accept;
};

TEST_F(Http, ReadsABodyWithItsContentFields) {
    LxUri::ContentInfo info;
    // The old text shows that a successful request empties the message.
    UnicodeString message(u"stale");
    std::unique_ptr<std::istream> in(open("/doc", &info, &message));
    ASSERT_TRUE(in) << utf8(message);
    EXPECT_EQ(readAll(*in), "<doc/>");
    EXPECT_EQ(info.contentType, u"text/xml");
    EXPECT_EQ(info.charset, u"Shift_JIS");
    EXPECT_EQ(info.contentLanguage, u"ja");
    // The body "<doc/>" is six bytes long.
    EXPECT_EQ(info.contentLength, 6);
    EXPECT_EQ(message, u"");
    std::lock_guard<std::mutex> guard(headersLock);
    EXPECT_EQ(userAgent, "Galleon V4.2 MR5f for Windows (4,2,2008,0710)");
    EXPECT_EQ(accept, "*/*");
}

TEST_F(Http, StreamsLargeAndChunkedBodies) {
    std::unique_ptr<std::istream> big(open("/big"));
    ASSERT_TRUE(big);
    EXPECT_EQ(readAll(*big), streamtest::sampleText(40000));
    EXPECT_FALSE(big->bad());
    LxUri::ContentInfo info;
    std::unique_ptr<std::istream> chunked(open("/chunked", &info));
    ASSERT_TRUE(chunked);
    EXPECT_EQ(readAll(*chunked), "part one, part two");
    EXPECT_EQ(info.contentLength, -1);
}

TEST_F(Http, ABodyThatBreaksOffLeavesTheStreamBad) {
    LxUri::ContentInfo info;
    std::unique_ptr<std::istream> in(open("/broken", &info));
    // The head arrived whole, so opening succeeds; the break shows only while the body is read.
    ASSERT_TRUE(in);
    EXPECT_EQ(info.contentLength, -1);  // beyond 32 bits
    std::string body = readAll(*in);
    // The bytes that came before the break are still delivered, and only then does the stream go
    // bad.
    EXPECT_EQ(body, std::string(20000, 'b'));
    EXPECT_TRUE(in->bad());
}

TEST_F(Http, FailsOnAnErrorStatus) {
    UnicodeString message;
    EXPECT_EQ(open("/missing", nullptr, &message), nullptr);
    EXPECT_EQ(message, u"HTTP status is 404");
}

TEST_F(Http, FollowsNineRedirectsButNotTen) {
    // Nine redirects lead from /hop/9 to /hop/0, so the tenth request brings the body. With true
    // as the last argument the LxUri takes over the final address.
    LxUri nine(u(web.url("http", "/hop/9")));
    UnicodeString message;
    std::unique_ptr<std::istream> in(nine.getStream(nullptr, &message, true));
    ASSERT_TRUE(in) << utf8(message);
    EXPECT_EQ(readAll(*in), "arrived");
    EXPECT_EQ(nine.toString(), u(web.url("http", "/hop/0")));

    // From /hop/10 the tenth request is answered by /hop/1 with one more redirect. That one is not
    // followed, and its status becomes the error.
    EXPECT_EQ(open("/hop/10", nullptr, &message), nullptr);
    EXPECT_EQ(message, u"HTTP status is 302");
}

TEST_F(Http, ARedirectIsTakenFromItsHeadWhileTheServerHoldsTheConnection) {
    // No length and no close: the body of the redirect never ends while the target is asked for.
    streamtest::RawServer holding("HTTP/1.1 302 Found\r\nLocation: " + web.url("http", "/doc") + "\r\n\r\n",
                                  streamtest::RawServer::After::Silence);
    // The raw server sends the same head for any path, then keeps the connection open. A client
    // that waited for the end of this body would hang until its idle time ran out.
    LxUri redirected(u(holding.url("/moved")));
    UnicodeString message;
    std::unique_ptr<std::istream> in(redirected.getStream(nullptr, &message, true));
    ASSERT_TRUE(in) << utf8(message);
    EXPECT_EQ(readAll(*in), "<doc/>");
    EXPECT_EQ(redirected.toString(), u(web.url("http", "/doc")));
    // A different path, so the result of the first request cannot answer for it and the server is
    // asked again.
    LxUri probe(u(holding.url("/also-moved")));
    EXPECT_TRUE(probe.checkRedirection());
    EXPECT_EQ(probe.toString(), u(web.url("http", "/doc")));
}

TEST_F(Http, RefusesOtherSchemesAlsoInARedirect) {
    UnicodeString message;
    EXPECT_EQ(open("/to-file", nullptr, &message), nullptr);
    // Only the fixed beginning is compared; the code after it is left open.
    EXPECT_TRUE(message.startsWith(u"Cannot open URL: ")) << utf8(message);
    LxUri ftp(u"ftp://127.0.0.1/x");
    EXPECT_EQ(ftp.getStream(nullptr, &message, false), nullptr);
    EXPECT_TRUE(message.startsWith(u"Cannot open URL: ")) << utf8(message);
}

TEST_F(Http, RemembersWhereRequestsEnded) {
    LxUri redirected(u(web.url("http", "/hop/2")));
    std::unique_ptr<std::istream> body(redirected.getStream(nullptr, nullptr, false));
    ASSERT_TRUE(body);
    // The last argument was false, so the object keeps the address it was made with although the
    // body came from /hop/0.
    EXPECT_EQ(redirected.toString(), u(web.url("http", "/hop/2")));  // without updateUri
    // A new object with the same address: the end of the earlier request is remembered outside the
    // LxUri that made it.
    LxUri check(u(web.url("http", "/hop/2")));
    EXPECT_TRUE(check.checkRedirection());
    EXPECT_EQ(check.toString(), u(web.url("http", "/hop/0")));
    EXPECT_FALSE(check.checkRedirection());  // a final destination

    // Not recorded yet: a check-only request is made.
    LxUri probe(u(web.url("http", "/hop/1")));
    // The chain from /hop/2 passed through /hop/1 but did not start there.
    EXPECT_TRUE(probe.checkRedirection());
    EXPECT_EQ(probe.toString(), u(web.url("http", "/hop/0")));
    LxUri local(u"file:///tmp/x.xml");
    EXPECT_FALSE(local.checkRedirection());
}

TEST(HttpConnect, ReportsAConnectionThatNobodyAnswers) {
    // A port held by a socket that is bound but does not listen: connecting is refused.
    int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    // Zeroing the address leaves the port at 0, which makes bind() choose a free one.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    // Asks which port was chosen; it comes back in network byte order, hence ntohs() below.
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    int port = ntohs(address.sin_port);
    LxUri::ContentInfo info;
    // The settings for connecting go in through the same ContentInfo that brings back the content
    // fields. They are kept low so that repeated attempts do not hold up the test.
    info.connectTimeout = 2000;
    info.connectRetries = 2;
    info.connectBackoff = 10;
    UnicodeString message;
    LxUri uri(u("http://127.0.0.1:" + std::to_string(port) + "/x"));
    EXPECT_EQ(uri.getStream(&info, &message, false), nullptr);
    EXPECT_EQ(message, u"Cannot open URL: 0007");  // the client's code for a refused connection
    // The socket is held until the request is over, since a released port could be taken by
    // another program that does listen.
    close(holder);
}

// Sets an environment variable for the length of a test, then puts back what was there.
class EnvironmentSetting {
public:
    EnvironmentSetting(const char* name, const char* value) : name_(name) {
        // The old value is copied because setenv() may invalidate the pointer from getenv(). The
        // comma joins both assignments under the one if.
        if (const char* old = std::getenv(name)) old_ = old, hadValue_ = true;
        // The last argument, 1, replaces a value that is already there.
        setenv(name, value, 1);
    }
    ~EnvironmentSetting() {
        if (hadValue_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the variable a second time, perhaps over a newer setting.
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* name_;
    std::string old_;
    // Tells a variable that was set to an empty value from one that was not set, which the
    // destructor has to remove again.
    bool hadValue_ = false;
};

TEST(HttpProxy, TheSystemsProxySettingsApply) {
    // A proxy on loopback answers for a host that no resolver knows: only through it can the
    // request succeed.
    streamtest::HttpServer proxy;
    std::mutex seenLock;
    std::string target, host;
    // The pattern matches any target, including the full URL that a client sends to a proxy.
    proxy.server.Get(R"(.*)", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard<std::mutex> guard(seenLock);
        target = request.target;
        host = request.get_header_value("Host");
        response.set_content("through the proxy", "text/plain");
    });
    proxy.start();
    EnvironmentSetting httpProxy("http_proxy", proxy.url("http", "").c_str());
    // An exclusion list inherited from the environment could lead the request past the proxy, so
    // both spellings are replaced for the test.
    EnvironmentSetting noProxy("no_proxy", "");
    EnvironmentSetting noProxyUpper("NO_PROXY", "");
    std::unique_ptr<std::istream> in(LxUri(u"http://pavo-proxied.invalid/page").getStream());
    ASSERT_TRUE(in);
    EXPECT_EQ(readAll(*in), "through the proxy");
    std::lock_guard<std::mutex> guard(seenLock);
    // A proxy is given the whole URL in the request line, where a server would see just "/page".
    // The Host header names the wanted host, not the proxy.
    EXPECT_EQ(target, "http://pavo-proxied.invalid/page");
    EXPECT_EQ(host, "pavo-proxied.invalid");
}

TEST(Https, RefusesAnUntrustedCertificate) {
    streamtest::ScratchDir dir;
    // The certificate is made for the address that the request uses, so the name fits and the
    // missing trust is left as the reason to refuse. No CA file is passed to the request.
    streamtest::TestCertificate certificate(dir, "self", "IP:127.0.0.1");
    streamtest::TlsServer tls(certificate.certFile.c_str(), certificate.keyFile.c_str());
    // Were the certificate or key not loaded, the request would fail for another reason and the
    // test would pass without showing anything.
    ASSERT_TRUE(tls.server.is_valid());
    tls.server.Get("/secret", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("secret", "text/plain");
    });
    tls.start();
    LxUri uri(u(tls.url("https", "/secret")));
    UnicodeString message;
    EXPECT_EQ(uri.getStream(nullptr, &message, false), nullptr);
    EXPECT_TRUE(message.startsWith(u"Cannot open URL: ")) << utf8(message);
}

}  // namespace
