// Real HTTP and TLS servers on 127.0.0.1 for the tests, each on a port of its own, with a
// certificate made for the test run.
#pragma once

// The build passes the library's own settings (TLS through OpenSSL among them).
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "StreamTestTools.h"

namespace streamtest {

/// A server that runs on its own thread until destroyed; handlers are set before start().
template <typename Server>
class RunningServer {
public:
    template <typename... Args>
    explicit RunningServer(Args&&... args) : server(std::forward<Args>(args)...) {}
    ~RunningServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    /// Listens on a free port of 127.0.0.1; the URL of path on it.
    void start() {
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // The socket listens once bound: connections wait until the thread accepts them. Stopping
        // works only once the thread runs the server, so start() returns only then.
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int waited = 0; !server.is_running() && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server.is_running());
    }
    std::string url(const std::string& scheme, const std::string& path) const {
        return scheme + "://127.0.0.1:" + std::to_string(port) + path;
    }

    Server server;
    int port = 0;
    std::thread thread;
};

using HttpServer = RunningServer<httplib::Server>;
using TlsServer = RunningServer<httplib::SSLServer>;

/// A self-signed certificate and its key, made by the openssl program for this run only.
struct TestCertificate {
    std::string certFile, keyFile;
    /// subjectAltName of the certificate, such as "IP:127.0.0.1".
    TestCertificate(const ScratchDir& dir, const std::string& name, const std::string& altName)
        : certFile(dir.file(name + ".crt")), keyFile(dir.file(name + ".key")) {
        std::string command =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=pavo-test -addext "
            "subjectAltName=" +
            altName + " -keyout '" + keyFile + "' -out '" + certFile + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
    }
};

/// A server of plain sockets on 127.0.0.1 that does what no well-made server does. Each
/// connection, once its request head has arrived, gets the reply (which may be empty), and then
/// either nothing more while the connection is held open, or the filler again and again without
/// end. Connections close when the client goes or the server is destroyed.
class RawServer {
public:
    enum class After { Silence, EndlessFiller };

    RawServer(std::string reply, After after, std::string filler = std::string(65536, 'f'))
        : m_reply(std::move(reply)), m_after(after), m_filler(std::move(filler)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(::listen(m_listener, 8), 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~RawServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    /// Waits until n request heads have arrived (the server may read them after the client has
    /// gone); false when they have not within a few seconds.
    bool awaitRequests(int n) const {
        for (int waited = 0; m_requests < n && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_requests >= n;
    }

private:
    struct Client {
        int socket;
        std::string request;
        bool replied = false;
    };

    void serve() {
        std::vector<Client> clients;
        std::string filler;
        while (filler.size() < 65536) filler += m_filler;
        while (!m_stop) {
            std::vector<pollfd> ready{{m_listener, POLLIN, 0}};
            for (const Client& client : clients) {
                const bool filling = client.replied && m_after == After::EndlessFiller;
                ready.push_back({client.socket, static_cast<short>(POLLIN | (filling ? POLLOUT : 0)), 0});
            }
            if (::poll(ready.data(), ready.size(), 20) <= 0) continue;
            for (std::size_t i = clients.size(); i-- > 0;) {
                Client& client = clients[i];
                const short events = ready[i + 1].revents;
                bool gone = (events & (POLLERR | POLLHUP)) != 0;
                if (!gone && (events & POLLIN)) {
                    char buffer[4096];
                    const ssize_t got = ::recv(client.socket, buffer, sizeof buffer, MSG_DONTWAIT);
                    gone = got == 0;
                    if (got > 0) client.request.append(buffer, static_cast<std::size_t>(got));
                    if (!client.replied && client.request.find("\r\n\r\n") != std::string::npos) {
                        ++m_requests;
                        client.replied = true;
                        gone = !sendAll(client.socket, m_reply);
                    }
                }
                if (!gone && (events & POLLOUT))
                    gone = ::send(client.socket, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT) <
                               0 &&
                           errno != EAGAIN;
                if (gone) {
                    ::close(client.socket);
                    clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            if (ready[0].revents & POLLIN) {
                const int socket = ::accept(m_listener, nullptr, nullptr);
                if (socket >= 0) clients.push_back({socket, {}});
            }
        }
        for (const Client& client : clients) ::close(client.socket);
    }

    static bool sendAll(int socket, const std::string& bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t put = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (put <= 0) return false;
            sent += static_cast<std::size_t>(put);
        }
        return true;
    }

    std::string m_reply;
    After m_after;
    std::string m_filler;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace streamtest
