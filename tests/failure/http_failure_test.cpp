// Servers that fail: one that resets the connection in the middle of the body it announced, and
// one whose redirects go round in a circle. Both listen on the loopback interface only.
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/xml/LxDocument.h>

#include "failure/FailureSupport.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

using namespace VexoCommon;
using failuretest::errorCodeOf;
using failuretest::openDescriptors;

namespace {

UnicodeString u(const std::string& text) {
    return UnicodeString::fromUTF8(text);
}

/// Answers each connection with headers announcing a long XML body, sends part of it, then
/// resets the connection (SO_LINGER 0 makes close send RST instead of FIN).
class ResettingServer {
public:
    static constexpr int ANNOUNCED = 200000;
    static constexpr int SENT = 30000;

    ResettingServer() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        listen(m_socket, 8);
        m_thread = std::thread([this] { serve(); });
    }
    ~ResettingServer() {
        m_stopping = true;
        shutdown(m_socket, SHUT_RDWR);
        close(m_socket);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/doc.xml"; }

private:
    void serve() {
        while (!m_stopping) {
            const int connection = accept(m_socket, nullptr, nullptr);
            if (connection < 0) return;
            char request[4096];
            [[maybe_unused]] ssize_t got = recv(connection, request, sizeof request, 0);
            std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
                                std::to_string(ANNOUNCED) + "\r\n\r\n<r>";
            while (reply.size() < static_cast<std::size_t>(SENT)) reply += "<item>text</item>";
            [[maybe_unused]] ssize_t sent = send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
            const linger reset{1, 0};
            setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
            close(connection);
        }
    }

    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

/// Runs action on another thread and fails the test when it has not ended within a minute.
template <typename Action>
void endsInTime(Action action) {
    auto done = std::async(std::launch::async, action);
    ASSERT_EQ(done.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "hangs";
    done.get();
}

}  // namespace

TEST(FailingServer, AResetInMidBodyEndsTheStreamShort) {
    ResettingServer server;
    const int descriptors = openDescriptors();
    endsInTime([&] {
        LxUri uri(u(server.url()));
        std::unique_ptr<std::istream> body(uri.getStream());
        if (body) {
            const std::string bytes(std::istreambuf_iterator<char>(*body), {});
            EXPECT_LT(bytes.size(), static_cast<std::size_t>(ResettingServer::ANNOUNCED));
        }
    });
    endsInTime([&] {
        LxPtr<LxDocument> document(new LxDocument());
        const unsigned short code = errorCodeOf([&] { document->load(u(server.url()), nullptr); });
        // The read that meets the reset fails the stream; had the reset come first, the parser
        // would find the input ending inside the root element.
        EXPECT_TRUE(code == IO_INPUT_ERROR || code == XML_MISSING_END_TAG) << std::hex << code;
    });
    EXPECT_EQ(openDescriptors(), descriptors);
}

TEST(FailingServer, RedirectsInACircleEndInANullStream) {
    // Counted before the server starts and after it stops: its own connections are descriptors
    // of this process too, and close only when it notices.
    const int descriptors = openDescriptors();
    httplib::Server web;
    web.Get("/a",
            [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/b", 302); });
    web.Get("/b",
            [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/a", 302); });
    const int port = web.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { web.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/a";

    endsInTime([&] {
        LxUri uri(u(url));
        UnicodeString message;
        LxUri::ContentInfo info;
        std::unique_ptr<std::istream> body(uri.getStream(&info, &message, true));
        EXPECT_EQ(body, nullptr);
        EXPECT_FALSE(message.isEmpty());
        EXPECT_EQ(uri.toString(), u(url));  // no final URL to move to

        LxUri probe(u(url));
        probe.checkRedirection();  // a check-only request goes round the same circle and ends
        LxPtr<LxDocument> document(new LxDocument());
        EXPECT_EQ(errorCodeOf([&] { document->load(u(url), nullptr); }), IO_CANNOT_OPEN_FILE);
    });
    web.stop();
    thread.join();
    EXPECT_EQ(openDescriptors(), descriptors);
}
