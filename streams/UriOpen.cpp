// Opening URIs: the host's resolver, local files, jar: entries and HTTP(S), with the redirect
// map, the gzip and output companions and library loading.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxUri.h>

#include "platform/Files.h"
#include "platform/Loader.h"
#include "streams/HttpStream.h"
#include "streams/JarEntry.h"
#include "streams/SystemPath.h"
#include "streams/UriText.h"

#include <map>
#include <memory>
#include <new>

namespace VexoCommon {

using namespace uritext;

LxUriReferenceResolver* LxUri::s_resolver = nullptr;

namespace {

// Requested URL → the URL the request ended at; an empty target marks a final destination.
// Entries are never replaced or removed.
struct RedirectMap {
    LxLock lock;
    std::map<UnicodeString, UnicodeString> map;
};

RedirectMap& redirects() {
    static RedirectMap instance;
    return instance;
}

void recordRedirect(const UnicodeString& requested, const UnicodeString& final) {
    RedirectMap& r = redirects();
    LxMutex guard(r.lock);
    r.map.emplace(requested, final);
    if (final.length() > 0) r.map.emplace(final, UnicodeString());
}

// A local path that holds U+0000 names nothing on this system.
bool isOpenablePath(const UnicodeString& path) {
    return path.length() > 0 && path.indexOf(char16_t(0)) < 0;
}

// A new file stream of the given kind on path (binary, with the stream's own direction), or null.
template <typename FileStream>
FileStream* openLocalFile(const UnicodeString& path) {
    if (!isOpenablePath(path)) return nullptr;
    auto stream = std::make_unique<FileStream>(path, std::ios_base::binary);
    return stream->is_open() ? stream.release() : nullptr;
}

// Reads two bytes of in: true when they are the gzip signature.
bool readsGzipSignature(std::istream& in) {
    constexpr unsigned char GZIP_ID1 = 0x1F, GZIP_ID2 = 0x8B;
    if (in.eof()) return false;
    char magic[2];
    in.read(magic, 2);
    return in.gcount() == 2 && static_cast<unsigned char>(magic[0]) == GZIP_ID1 &&
           static_cast<unsigned char>(magic[1]) == GZIP_ID2;
}

}  // namespace

std::istream* LxUri::getStreamFromResolver() const {
    return s_resolver ? s_resolver->resolve(m_text) : nullptr;
}

std::istream* LxUri::getStream(ContentInfo* info, UnicodeString* message, bool updateUri) const {
    try {
        if (std::istream* served = getStreamFromResolver()) return served;
        if (isFile()) return openLocalFile<LxIFileStream>(getLocalPath());
        if (isJarScheme()) {
            UnicodeString rest(m_text, 4);
            int bang = rest.indexOf(u"!/");
            // An archive part that is itself "jar:" without an entry names the same archive: such
            // prefixes are stepped over here instead of each being opened, so none of them recurses.
            const int archiveStart = skipJarPrefixes(rest, 0);
            UnicodeString archivePart =
                UnicodeString(rest, archiveStart, (bang < 0 ? rest.length() : bang) - archiveStart);
            UnicodeString entryPath = bang < 0 ? UnicodeString() : UnicodeString(rest, bang + 2);
            LxUri archiveUri(archivePart, URISTR_CSS);
            std::istream* archive = archiveUri.getStream(info, message, false);
            if (archive == nullptr || entryPath.length() == 0) return archive;
            std::istream* entry = openJarEntry(archive, archiveUri.isFile(), entryPath);
            if (entry && info) {
                info->contentType.remove();
                info->charset.remove();
                info->contentLanguage.remove();
                info->contentLength = -1;
            }
            return entry;
        }
        LxHttpStreamBuf::Options options = LxHttpStreamBuf::processOptions();
        if (info) {
            options.connectTimeout = info->connectTimeout;
            options.connectRetries = info->connectRetries;
            options.connectBackoff = info->connectBackoff;
        }
        auto stream = std::make_unique<LxHttpStream>(m_text, options);
        LxHttpStreamBuf& response = *stream->rdbuf();
        if (message) *message = response.getErrorMessage();
        if (!response.is_open()) return nullptr;
        if (info) {
            info->contentType = response.getContentType();
            info->charset = response.getCharset();
            info->contentLanguage = response.getContentLanguage();
            info->contentLength = response.getContentLength();
        }
        recordRedirect(m_text, response.getFinalUrl());
        if (updateUri && response.getFinalUrl().length() > 0) m_text = response.getFinalUrl();
        return stream.release();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return nullptr;
    }
}

LxUriReferenceResolver* LxUri::setUriReferenceResolver(LxUriReferenceResolver* resolver) {
    LxUriReferenceResolver* previous = s_resolver;
    s_resolver = resolver;
    return previous;
}

LxUriReferenceResolver* LxUri::getUriReferenceResolver() {
    return s_resolver;
}

void LxUri::setInternetConnectTimeout(int milliseconds) {
    HttpProcessOptions::connectTimeout = milliseconds;
}
void LxUri::setInternetConnectRetries(int retries) {
    HttpProcessOptions::connectRetries = retries;
}
void LxUri::setInternetConnectBackoff(int milliseconds) {
    HttpProcessOptions::connectBackoff = milliseconds;
}

bool LxUri::checkRedirection() {
    if (!hasHttpScheme(m_text)) return false;
    {
        RedirectMap& r = redirects();
        LxMutex guard(r.lock);
        auto found = r.map.find(m_text);
        if (found != r.map.end()) {
            if (found->second.length() == 0) return false;
            m_text = found->second;
            return true;
        }
    }
    LxHttpStreamBuf probe(m_text, true);
    if (probe.getFinalUrl().length() == 0) return false;
    m_text = probe.getFinalUrl();
    return true;
}

std::istream* LxUri::getGzipStream() const {
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    auto stream = std::make_unique<LxGzipStream>(path);
    return stream->is_open() ? stream.release() : nullptr;
}

std::istream* LxUri::getGzipStream(std::istream& in) {
    if (!in.fail()) in.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in);
    return new LxGzipStream(in);
}

bool LxUri::isGzip() const {
    try {
        std::unique_ptr<std::istream> in(getStream());
        return in && readsGzipSignature(*in);
    } catch (const std::bad_alloc&) {
        throw;  // memory run out says nothing about the file
    } catch (...) {
        return false;
    }
}

bool LxUri::isGzip(std::istream& in) {
    try {
        if (!in.fail()) in.rdbuf()->pubseekoff(0, std::ios_base::beg, std::ios_base::in);
        return readsGzipSignature(in);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return false;
    }
}

std::ostream* LxUri::getOStream() const {
    return isFile() ? openLocalFile<LxOFileStream>(getLocalPath()) : nullptr;
}

std::fstream* LxUri::getFStream() const {
    if (!isFile()) return nullptr;
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    return platform::openFileStream(toSystemPath(path)).release();
}

std::ostream* LxUri::createOStream(const UnicodeString& name) {
    LxUri target(name, URISTR_CSS);
    return target.isFile() ? openLocalFile<LxOFileStream>(target.getLocalPath()) : nullptr;
}

void LxUri::releaseOStream(std::ostream* stream) {
    if (stream == nullptr) return;
    if (auto* file = dynamic_cast<LxOFileStream*>(stream)) file->close();
    delete stream;
}

HINSTANCE LxUri::loadLibrary() const {
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    return platform::loadLibrary(toSystemPath(path));
}

FARPROC LxUri::getProcAddress(HINSTANCE module, const char* name) {
    return platform::librarySymbol(module, name);
}

void LxUri::freeLibrary(HINSTANCE module) {
    platform::freeLibrary(module);
}

}  // namespace VexoCommon
