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

}  // namespace

struct HttpRequest::Impl {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    std::string error;
    int errorCode = 0;
    int status = 0;
    std::string statusText;
    std::string location;
    std::vector<std::pair<std::string, std::string>> fields;
    bool headDone = false;  // the final response head has arrived
    bool finished = false;  // the transfer ended
    CURLcode result = CURLE_OK;
    bool paused = false;
    std::string pending;  // body bytes not yet read
    std::size_t pendingAt = 0;

    ~Impl() {
        if (multi && easy) curl_multi_remove_handle(multi, easy);
        if (easy) curl_easy_cleanup(easy);
        if (multi) curl_multi_cleanup(multi);
        if (headers) curl_slist_free_all(headers);
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self) {
        auto& impl = *static_cast<Impl*>(self);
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

    // Runs the transfer a step, waiting at most a little while for the network.
    void step() {
        int running = 0;
        CURLMcode rc = curl_multi_perform(multi, &running);
        if (rc != CURLM_OK) {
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
        if (!finished && running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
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
            impl.error = "cannot start a request";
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
        while (!impl.headDone && !impl.finished) impl.step();
        if (impl.headDone && impl.status > 0) {
            char* target = nullptr;
            if (curl_easy_getinfo(e, CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target)
                impl.location = target;
            return true;
        }
        CURLcode code = impl.result == CURLE_OK ? CURLE_GOT_NOTHING : impl.result;
        impl.error = curl_easy_strerror(code);
        impl.errorCode = code;
        bool connectFailed = impl.result == CURLE_COULDNT_CONNECT || impl.result == CURLE_OPERATION_TIMEDOUT;
        if (!connectFailed) return false;
    }
    return false;
}

const std::string& HttpRequest::error() const {
    return m_impl->error;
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
    while (impl.pending.size() == impl.pendingAt) {
        if (impl.finished) return impl.result == CURLE_OK ? 0 : -1;
        if (impl.paused) {
            impl.paused = false;
            curl_easy_pause(impl.easy, CURLPAUSE_CONT);
        }
        impl.step();
    }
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
