// A one-file HTTP server on 127.0.0.1 for the tests: it answers GET of its one path with the body,
// and anything else with 404, one connection at a time, until it is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace ziptest {

// The constructor starts the one thread that accepts and answers, and the destructor ends it. The
// test's thread shares only the two atomics with it while it runs; the other members are set
// before it starts.
class LoopbackServer {
public:
    LoopbackServer(std::string path, std::string body) : m_path(std::move(path)), m_body(std::move(body)) {
        // The address leaves the port at 0, so the system picks a free one, and getsockname then
        // reads it back for url(). The socket listens before the thread starts, so a client may
        // connect as soon as the constructor returns.
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_socket, 8);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        // The thread must be joined before the socket is closed, or it could poll a closed
        // descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }
    // The thread holds this, so the object must stay at one address.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// How many requests have arrived.
    int requests() const { return m_requests; }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd ready{m_socket, POLLIN, 0};
            // The 20 ms timeout lets the loop look at m_stop again when no client comes.
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            // Counted on accept, so requests answered with 404 count too.
            ++m_requests;
            std::string request;
            char buffer[4096];
            // The request may arrive in pieces, so the end of its headers is searched for in all
            // the text so far.
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            // rfind from position 0 tests for a prefix. The space after the path stops /a.zip from
            // matching /a.zipx.
            const bool found = request.rfind("GET " + m_path + " ", 0) == 0;
            const std::string body = found ? m_body : "not found";
            const std::string response =
                std::string(found ? "HTTP/1.1 200 OK" : "HTTP/1.1 404 Not Found") +
                "\r\nContent-Type: application/zip\r\nContent-Length: " + std::to_string(body.size()) +
                "\r\nConnection: close\r\n\r\n" + body;
            // send may take only part of the data. MSG_NOSIGNAL turns a closed connection into an
            // error result instead of a signal that would end the test program.
            for (size_t sent = 0; sent < response.size();) {
                const ssize_t put =
                    ::send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
                if (put <= 0) break;
                sent += static_cast<size_t>(put);
            }
            ::close(client);
        }
    }

    std::string m_path, m_body;
    int m_socket = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace ziptest
