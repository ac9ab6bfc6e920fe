// Opening URIs for reading: the host's resolver, local files, jar: entries and HTTP(S), with the
// map of the redirects that HTTP requests met and the settings of their connections.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxUri.h>

#include "streams/HttpStream.h"
#include "streams/JarEntry.h"
#include "streams/LocalFile.h"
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

}  // namespace VexoCommon
