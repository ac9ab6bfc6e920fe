// HTTP(S) GET over libcurl's multi interface, so that the body is read only as fast as the
// reader asks: the transfer is paused while more than one block waits unread.
#include "platform/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace VexoCommon::platform {

namespace {

// Body bytes held before the transfer is paused.
constexpr std::size_t PENDING_LIMIT = 65536;
// The longest single wait on the network when no idle bound applies; the wait is repeated.
constexpr int MAX_POLL_WAIT = 1000;

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// The Location target resolved against base; empty when it does not make a URL.
std::string resolveLocation(const std::string& base, const std::string& location) {
    CURLU* url = curl_url();
    if (!url) return {};
    std::string resolved;
    char* text = nullptr;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
        curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
        resolved = text;
    }
    curl_free(text);
    curl_url_cleanup(url);
    return resolved;
}

}  // namespace

struct HttpRequest::Impl {
    using Clock = std::chrono::steady_clock;

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    int errorCode = 0;
    int status = 0;
    std::string statusText;
    std::string location;
    std::vector<std::pair<std::string, std::string>> fields;
    bool headDone = false;    // the final response head has arrived
    bool finished = false;    // the transfer ended
    bool fellSilent = false;  // it ended because nothing arrived for the idle time
    CURLcode result = CURLE_OK;
    bool paused = false;
    std::string pending;  // body bytes not yet read
    std::size_t pendingAt = 0;
    int idleTimeout = -1;
    Clock::time_point lastArrival;  // when the network last delivered anything

    ~Impl() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        if (headers) curl_slist_free_all(headers);
    }

    bool hasPending() const { return pending.size() > pendingAt; }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        impl.lastArrival = Clock::now();
        std::string line(data, size * count);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response head (an interim 1xx one is followed by the real one).
            impl.fields.clear();
            std::size_t sp = line.find(' ');
            impl.statusText = sp == std::string::npos ? std::string() : trim(line.substr(sp + 1, 3));
            impl.status = std::atoi(impl.statusText.c_str());
        } else if (trim(line).empty()) {
            if (impl.status >= 200 || impl.status < 100) impl.headDone = true;
        } else {
            std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                impl.fields.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        return size * count;
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self) {
        auto& impl = *static_cast<Impl*>(self);
        impl.lastArrival = Clock::now();
        impl.headDone = true;
        if (impl.pending.size() - impl.pendingAt >= PENDING_LIMIT) {
            impl.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        if (impl.pendingAt > 0) {
            impl.pending.erase(0, impl.pendingAt);
            impl.pendingAt = 0;
        }
        impl.pending.append(data, size * count);
        return size * count;
    }

    // Runs the transfer until done() holds or the transfer ends. The network is waited for only
    // while done() does not hold after a step, so that bytes that have arrived are handed on at
    // once; a wait in which nothing arrives for the idle time (measured from the call, or from the
    // last arrival) ends the transfer.
    template <typename Done>
    void runUntil(Done done, int idleLimit) {
        const Clock::time_point called = Clock::now();
        while (!done() && !finished) {
            if (paused) {
                paused = false;
                curl_easy_pause(easy, CURLPAUSE_CONT);
                if (done()) return;
            }
            perform();
            if (done() || finished) return;
            int wait = -1;
            if (idleLimit >= 0) {
                const auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(
                    Clock::now() - std::max(called, lastArrival));
                if (quiet.count() >= idleLimit) {
                    finished = true;
                    fellSilent = true;
                    result = CURLE_OPERATION_TIMEDOUT;
                    return;
                }
                wait = idleLimit - static_cast<int>(quiet.count());
            }
            // libcurl shortens the wait to its own next timer.
            curl_multi_poll(multi, nullptr, 0, wait < 0 ? MAX_POLL_WAIT : std::min(wait, MAX_POLL_WAIT),
                            nullptr);
        }
    }

    // One step of the transfer, without waiting.
    void perform() {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            finished = true;
            result = CURLE_FAILED_INIT;
            return;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                finished = true;
                result = msg->data.result;
            }
        }
        if (running == 0) finished = true;
    }
};

HttpRequest::HttpRequest() : m_impl(std::make_unique<Impl>()) {}
HttpRequest::~HttpRequest() = default;

bool HttpRequest::start(const std::string& url, const HttpOptions& options) {
    globalInit();
    int tries = 1 + std::max(options.connectRetries, 0);
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0 && options.connectBackoff > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(options.connectBackoff));
        m_impl = std::make_unique<Impl>();
        Impl& impl = *m_impl;
        impl.easy = curl_easy_init();
        impl.multi = curl_multi_init();
        if (!impl.easy || !impl.multi) {
            impl.errorCode = CURLE_FAILED_INIT;
            return false;
        }
        CURL* e = impl.easy;
        impl.headers = curl_slist_append(nullptr, "Accept: */*");
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, impl.headers);
        curl_easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!options.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
        if (options.connectTimeout >= 0)
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeout));
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, &impl);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, &impl);
        curl_multi_add_handle(impl.multi, e);
        impl.idleTimeout = options.idleTimeout;
        const int headLimit =
            options.idleTimeout < 0 ? -1 : std::max(options.idleTimeout, options.connectTimeout);
        impl.runUntil([&impl] { return impl.headDone; }, headLimit);
        if (impl.headDone && impl.status > 0) {
            // Taken from the head itself: the transfer of the body (which a server may hold open)
            // is not waited for.
            std::string target;
            if (header("Location", target) && !target.empty()) impl.location = resolveLocation(url, target);
            return true;
        }
        CURLcode code = impl.result == CURLE_OK ? CURLE_GOT_NOTHING : impl.result;
        impl.errorCode = code;
        // Only a connection that could not be made is tried again, not a server that fell silent.
        bool connectFailed = !impl.fellSilent && (impl.result == CURLE_COULDNT_CONNECT ||
                                                  impl.result == CURLE_OPERATION_TIMEDOUT);
        if (!connectFailed) return false;
    }
    return false;
}

int HttpRequest::errorCode() const {
    return m_impl->errorCode;
}
int HttpRequest::status() const {
    return m_impl->status;
}
const std::string& HttpRequest::statusText() const {
    return m_impl->statusText;
}
const std::string& HttpRequest::location() const {
    return m_impl->location;
}

bool HttpRequest::header(const std::string& name, std::string& value) const {
    for (const auto& [key, text] : m_impl->fields) {
        if (equalsNoCase(key, name)) {
            value = text;
            return true;
        }
    }
    return false;
}

long HttpRequest::read(char* out, std::size_t n) {
    Impl& impl = *m_impl;
    if (!impl.easy) return -1;
    impl.runUntil([&impl] { return impl.hasPending(); }, impl.idleTimeout);
    if (!impl.hasPending()) return impl.result == CURLE_OK ? 0 : -1;
    std::size_t take = std::min(n, impl.pending.size() - impl.pendingAt);
    std::copy_n(impl.pending.begin() + static_cast<std::ptrdiff_t>(impl.pendingAt), take, out);
    impl.pendingAt += take;
    if (impl.paused && impl.pending.size() - impl.pendingAt < PENDING_LIMIT) {
        impl.paused = false;
        curl_easy_pause(impl.easy, CURLPAUSE_CONT);
    }
    return static_cast<long>(take);
}

}  // namespace VexoCommon::platform
