// The HTTP(S) input stream: the redirect hops, the content fields and the body.
#include "streams/HttpStream.h"

#include <PavoCommon/foundation/LxChar.h>

#include "platform/Http.h"
#include "streams/PutBack.h"
#include "streams/StreamFault.h"
#include "streams/UriText.h"

#include <cstdio>
#include <cstring>

namespace VexoCommon {

namespace {

// Opens a URL while the buffer is being constructed and delivers the body later, block by block.
// open() makes one request per hop until a response is neither a redirect it can follow nor an
// error, then allocates m_body and reads the content fields. Early returns leave m_body null,
// which is how is_open() and underflow() know that there is nothing to read. m_request is kept
// afterwards because underflow() draws the body from it.
const char USER_AGENT[] = "Galleon V4.2 MR5f for Windows (4,2,2008,0710)";

// Pads the code to at least four hex digits: 1 becomes "0001" and 255 becomes "00FF".
UnicodeString formatCode(const char* text, int code) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s%04X", text, static_cast<unsigned>(code));
    return UnicodeString(buffer, -1, US_INV);
}

// Accepts the characters of an XML name, so a charset value ends at a quote, a space or a
// semicolon.
bool isCharsetChar(UChar32 c) {
    return LxChar::isNCNameStartChar(c) || c == u'-' || c == u'.' || (c >= u'0' && c <= u'9') || c == u':' ||
           c == 0xB7 || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
}

UnicodeString fromHeader(const std::string& text) {
    return UnicodeString(text.c_str(), -1, US_INV);
}

}  // namespace

int HttpProcessOptions::connectTimeout = -1;
int HttpProcessOptions::connectRetries = -1;
int HttpProcessOptions::connectBackoff = -1;
int HttpProcessOptions::idleTimeout = LxHttpStreamBuf::IDLE_TIMEOUT_MS;

// Copies the settings as they are now, so a later change reaches only streams opened after it.
// checkOnly and caFile keep their defaults.
LxHttpStreamBuf::Options LxHttpStreamBuf::processOptions() {
    Options options;
    options.connectTimeout = HttpProcessOptions::connectTimeout;
    options.connectRetries = HttpProcessOptions::connectRetries;
    options.connectBackoff = HttpProcessOptions::connectBackoff;
    options.idleTimeout = HttpProcessOptions::idleTimeout;
    return options;
}

LxHttpStreamBuf::LxHttpStreamBuf(const UnicodeString& url, const Options& options) {
    open(url, options);
}

LxHttpStreamBuf::LxHttpStreamBuf(const UnicodeString& url, bool checkOnly) {
    Options options = processOptions();
    options.checkOnly = checkOnly;
    open(url, options);
}

// Defined here because the header only forward-declares HttpRequest, and destroying the unique_ptr
// needs the complete type.
LxHttpStreamBuf::~LxHttpStreamBuf() = default;

void LxHttpStreamBuf::open(const UnicodeString& url, const Options& options) {
    m_errorMessage.remove();
    platform::HttpOptions http;
    http.connectTimeout = options.connectTimeout;
    http.connectRetries = options.connectRetries;
    http.connectBackoff = options.connectBackoff;
    http.idleTimeout = options.idleTimeout;
    http.userAgent = USER_AGENT;
    http.caFile = options.caFile;

    UnicodeString current(url);
    for (int redirects = 0;; ++redirects) {
        // Only the web is asked: any other scheme (also in a redirect) is refused.
        if (!uritext::hasHttpScheme(current)) {
            m_errorMessage = formatCode("Cannot open URL: ", 1);
            return;
        }
        std::string target;
        current.toUTF8String(target);
        m_request = std::make_unique<platform::HttpRequest>();
        if (!m_request->start(target, http)) {
            m_errorMessage = formatCode("Cannot open URL: ", m_request->errorCode());
            return;
        }
        m_statusCode = m_request->status();
        int statusClass = m_statusCode / 100;
        if (statusClass == 3) {
            // This refers into the current request, which the next round replaces, so the target
            // is copied into current before going on.
            const std::string& location = m_request->location();
            // The ninth redirect is followed with redirects at 8; at 9 the test fails, so there
            // are at most ten requests. A 3xx that is not followed, also for want of a location,
            // ends as a status error below, even in a check.
            if (redirects + 1 <= MAX_REDIRECTS && !location.empty()) {
                current = UnicodeString::fromUTF8(location);
                m_finalUrl = current;
                continue;
            }
        } else if (options.checkOnly) {
            // A check ends here whatever the status, so a 404 leaves its code but no error
            // message.
            return;
        }
        if (statusClass != 2) {
            m_errorMessage = UnicodeString(u"HTTP status is ") + fromHeader(m_request->statusText());
            return;
        }
        if (options.checkOnly) return;
        break;
    }
    m_body = std::make_unique<char[]>(READ_SIZE + PUTBACK_SIZE);
    readContentFields();
    setg(m_body.get(), m_body.get(), m_body.get());
}

void LxHttpStreamBuf::readContentFields() {
    std::string value;
    if (m_request->header("Content-Type", value)) {
        m_contentType = UnicodeString::fromUTF8(value);
        int semicolon = m_contentType.indexOf(u';');
        if (semicolon >= 0) {
            // The parameters are copied out before m_contentType is cut at the semicolon.
            UnicodeString parameters(m_contentType, semicolon + 1);
            parameters.trim();
            m_contentType.truncate(semicolon);
            m_contentType.trim();
            int at = parameters.indexOf(u"charset=");
            if (at >= 0) {
                // Skips the eight characters of "charset=" and an opening quote. For
                // charset="utf-8" start becomes 9, end stops at the closing quote at 14, and the
                // five characters between are kept.
                int start = at + 8;
                if (start < parameters.length() && parameters[start] == u'"') ++start;
                int end = start;
                while (end < parameters.length()) {
                    UChar32 c = parameters.char32At(end);
                    if (!isCharsetChar(c)) break;
                    // Advances by one or two UTF-16 units, so a surrogate pair is not split.
                    end += U16_LENGTH(c);
                }
                m_charset = UnicodeString(parameters, start, end - start);
            }
        }
    }
    if (m_request->header("Content-Language", value)) m_contentLanguage = UnicodeString::fromUTF8(value);
    if (m_request->header("Content-Length", value)) {
        // A length that does not fit 32 bits is unknown.
        char* end = nullptr;
        // Without digits, end stays at the start of the text and the length becomes -1.
        // "3000000000" exceeds the limit and gives -1 too, as does a number too large for long
        // long, which strtoll() clamps to its maximum.
        long long length = std::strtoll(value.c_str(), &end, 10);
        m_contentLength =
            (end != value.c_str() && length >= 0 && length <= 0x7FFFFFFF) ? static_cast<int>(length) : -1;
    }
}

LxHttpStreamBuf::int_type LxHttpStreamBuf::underflow() {
    if (!m_body) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    std::size_t keep = keepForPutBack(m_body.get(), eback(), gptr(), PUTBACK_SIZE);
    long count = m_request->read(m_body.get() + keep, READ_SIZE);
    if (count <= 0) {
        // The area ends up empty but still holds the kept bytes, so putting back works after the
        // end as well.
        setg(m_body.get(), m_body.get() + keep, m_body.get() + keep);
        if (count < 0) markStreamBad(m_owner);
        return traits_type::eof();
    }
    setg(m_body.get(), m_body.get() + keep, m_body.get() + keep + count);
    return traits_type::to_int_type(*gptr());
}

LxHttpStream::LxHttpStream(const UnicodeString& url, const LxHttpStreamBuf::Options& options)
    : std::istream(nullptr), m_buf(url, options) {
    // The base is built with a null buffer because m_buf does not exist yet; init() attaches it
    // and clears the error state. A failed open is thus not visible in the stream's state at
    // first: is_open() tells, or the first read, which meets eof.
    init(&m_buf);
    m_buf.setOwner(this);
}

LxHttpStream::~LxHttpStream() = default;

}  // namespace VexoCommon
