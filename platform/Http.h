// One HTTP(S) GET over libcurl, in plain types: the response head, then the body as it is read.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace VexoCommon::platform {

struct HttpOptions {
    int connectTimeout = -1;  ///< milliseconds; negative: the system's own
    int connectRetries = -1;  ///< further tries after a failed connection; negative: none
    int connectBackoff = -1;  ///< milliseconds between tries; negative: none
    /// Milliseconds that a wait for the network may pass without a byte arriving before the
    /// transfer fails; negative: no bound. The wait for the response head is allowed at least
    /// the connect timeout.
    int idleTimeout = -1;
    std::string userAgent;
    std::string caFile;  ///< empty: the system's trusted certificates
};

/// A GET of one URL that follows no redirect. Certificates and host names are verified, the
/// system's proxy settings apply, and no signals are used. Only http and https are spoken.
class HttpRequest {
public:
    HttpRequest();
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    /// Sends the request and waits for the response head (the body is not waited for); false
    /// (errorCode() set) when no response came, also when the server fell silent for the idle
    /// time.
    bool start(const std::string& url, const HttpOptions& options);
    /// The system's code of the failure of start().
    int errorCode() const;
    int status() const;
    /// The status code as received ("404").
    const std::string& statusText() const;
    /// The Location header of the response, resolved against the URL; empty when none.
    const std::string& location() const;
    /// The header's value, or false when the response has no such header (name in any case).
    bool header(const std::string& name, std::string& value) const;
    /// Reads up to n bytes of the body as they arrive: the count, 0 at its clean end, -1 when
    /// the transfer broke off or nothing arrived for the idle time.
    long read(char* out, std::size_t n);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace VexoCommon::platform
