// Real HTTP and TLS servers on 127.0.0.1 for the tests, each on a port of its own, with a
// certificate made for the test run.
#pragma once

// The build passes the library's own settings (TLS through OpenSSL among them).
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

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

}  // namespace streamtest
