// The HTTP(S) input stream of the URI module: one GET per hop, redirects followed here.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace VexoCommon {

namespace platform {
class HttpRequest;
}

/// Fetches an http: or https: URL and delivers the body of a 2xx response, keeping 16 bytes for
/// putting back. Follows at most 9 redirects (relative targets resolved against the current URL,
/// only to http and https), each known from its response head alone; records the status, the
/// content headers, the final URL and an error message. A body that breaks off, or whose server
/// falls silent for the idle time, ends the input and sets badbit on the owning stream.
class LxHttpStreamBuf : public std::streambuf {
public:
    static constexpr unsigned PUTBACK_SIZE = 16;
    static constexpr unsigned READ_SIZE = 16384;
    static constexpr int MAX_REDIRECTS = 9;
    /// A transfer that receives nothing for this many milliseconds fails: before the body the
    /// buffer does not open, inside it the stream ends bad. A minute is far beyond the pauses of a
    /// working server or a slow link, and bounds what a server that accepts and then falls silent
    /// can cost a host.
    static constexpr int IDLE_TIMEOUT_MS = 60000;

    struct Options {
        int connectTimeout = -1;
        int connectRetries = -1;
        int connectBackoff = -1;
        bool checkOnly = false;
        /// Milliseconds without a byte before the transfer fails; negative: no bound.
        int idleTimeout = IDLE_TIMEOUT_MS;
        /// Trusted certificates of the request; empty: the system's.
        std::string caFile;
    };

    LxHttpStreamBuf(const UnicodeString& url, const Options& options);
    /// With the process-wide connect options.
    LxHttpStreamBuf(const UnicodeString& url, bool checkOnly);
    ~LxHttpStreamBuf() override;
    LxHttpStreamBuf(const LxHttpStreamBuf&) = delete;
    LxHttpStreamBuf& operator=(const LxHttpStreamBuf&) = delete;

    /// A 2xx response that is not check-only.
    bool is_open() const { return m_body != nullptr; }
    int getStatusCode() const { return m_statusCode; }
    const UnicodeString& getContentType() const { return m_contentType; }
    const UnicodeString& getCharset() const { return m_charset; }
    const UnicodeString& getContentLanguage() const { return m_contentLanguage; }
    int getContentLength() const { return m_contentLength; }
    const UnicodeString& getErrorMessage() const { return m_errorMessage; }
    /// The target of the last redirect followed; empty when there was none.
    const UnicodeString& getFinalUrl() const { return m_finalUrl; }
    void setOwner(std::ios* owner) { m_owner = owner; }

    /// The process-wide connect options (set through LxUri) and idle time.
    static Options processOptions();

protected:
    int_type underflow() override;

private:
    void open(const UnicodeString& url, const Options& options);
    void readContentFields();

    std::unique_ptr<char[]> m_body;
    int m_statusCode = 0;
    UnicodeString m_contentType, m_charset, m_contentLanguage;
    int m_contentLength = -1;
    UnicodeString m_errorMessage;
    UnicodeString m_finalUrl;
    std::unique_ptr<platform::HttpRequest> m_request;
    std::ios* m_owner = nullptr;
};

class LxHttpStream : public std::istream {
public:
    LxHttpStream(const UnicodeString& url, const LxHttpStreamBuf::Options& options);
    ~LxHttpStream() override;
    LxHttpStreamBuf* rdbuf() { return &m_buf; }

private:
    LxHttpStreamBuf m_buf;
};

/// The process-wide connect options that LxUri's setters change, and the idle time of every
/// request (which only the library's own tests lower).
struct HttpProcessOptions {
    static int connectTimeout;
    static int connectRetries;
    static int connectBackoff;
    static int idleTimeout;
};

}  // namespace VexoCommon
