// LxUri as a value: normalised text, queries on it, and the file-system questions about it.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxUri.h>

#include "platform/Files.h"
#include "streams/SystemPath.h"
#include "streams/UriText.h"

namespace VexoCommon {

using namespace uritext;

LxUriReferenceResolver::~LxUriReferenceResolver() = default;
LxUriReferenceResolver2::~LxUriReferenceResolver2() = default;

LxUri::LxUri() = default;

LxUri::LxUri(const UnicodeString& text, URISTRTYPE type)
    : m_text(pathToUriString(normalizeUriInput(text, type))) {}

LxUri::LxUri(const LxUri& base, const UnicodeString& reference, URISTRTYPE type)
    : m_text(resolveUriString(base.m_text, normalizeUriInput(reference, type))) {}

LxUri::LxUri(const LxUri& other) = default;
LxUri& LxUri::operator=(const LxUri& other) = default;
LxUri::~LxUri() = default;

bool LxUri::operator<(const LxUri& other) const {
    if (other.m_text.isBogus()) return false;
    return m_text.compare(other.m_text) < 0;
}

bool LxUri::isAbsolute() const {
    return getSchemeLength(m_text) != -1;
}
bool LxUri::isFile() const {
    return hasFileScheme(m_text) || !isAbsolute();
}
bool LxUri::isDataScheme() const {
    return hasDataScheme(m_text);
}
bool LxUri::isJarScheme() const {
    return hasJarScheme(m_text);
}

UnicodeString LxUri::getScheme() const {
    int n = getSchemeLength(m_text);
    return n < 0 ? UnicodeString() : UnicodeString(m_text, 0, n);
}

bool LxUri::isDirectory() const {
    return m_text.endsWith(u"/");
}

UnicodeString LxUri::getFileName() const {
    int slash = m_text.lastIndexOf(u'/');
    return slash < 0 ? m_text : UnicodeString(m_text, slash + 1);
}

UnicodeString LxUri::getExtension() const {
    if (isDataScheme() || isDirectory()) return {};
    int slash = m_text.lastIndexOf(u'/');
    int dot = m_text.lastIndexOf(u'.');
    if (dot < 0 || dot < slash) return {};
    return UnicodeString(m_text, dot);
}

UnicodeString LxUri::getBaseString() const {
    if (isDataScheme()) return {};
    int slash = m_text.lastIndexOf(u'/');
    return uriToLocalPath(slash < 0 ? UnicodeString(u"./") : UnicodeString(m_text, 0, slash + 1));
}

UnicodeString LxUri::getLocalPath() const {
    return uriToLocalPath(m_text);
}

bool LxUri::isFileExists() const {
    return platform::pathExists(toSystemPath(getLocalPath()));
}

bool LxUri::isRemote() const {
    if (!isFile() || !isAbsolute()) return false;
    return platform::isRemotePath(toSystemPath(getLocalPath()));
}

bool LxUri::isSameFile(const LxUri& other) const {
    // File names on this system mind case.
    return isFile() && other.isFile() && getLocalPath() == other.getLocalPath();
}

UnicodeString LxUri::getRelativeUri(const UnicodeString& base) {
    if (m_text.length() == 0 || base.length() == 0) return {};
    const int lastSlash = m_text.lastIndexOf(u'/');
    if (lastSlash < 0) return {};
    const int baseSlash = base.lastIndexOf(u'/');
    const int baseDirLength = baseSlash + 1;
    // The directory of this URI (its text up to the last "/") is cut back one segment at a time
    // until it begins the base's directory: a cut of d units does so once d is at most the length
    // of their common prefix, which is found once, so that the walk is linear.
    int common = 0;
    while (common <= lastSlash && common < baseDirLength && m_text[common] == base[common]) ++common;
    int dirLength = lastSlash + 1;
    while (dirLength > common) {
        const int slash = m_text.lastIndexOf(u'/', 0, dirLength - 1);
        if (slash < 0) return {};
        dirLength = slash + 1;
    }
    // The segments cut off, each with its "/", lead down from the common directory.
    const UnicodeString descent(m_text, dirLength, lastSlash + 1 - dirLength);
    UnicodeString result;
    for (int i = dirLength; i < baseDirLength; ++i)
        if (base[i] == u'/') result.append(u"../");
    return result + descent + UnicodeString(m_text, lastSlash + 1);
}

UnicodeString LxUri::removeFragment() {
    int hash = m_text.indexOf(u'#');
    if (hash < 0) return {};
    UnicodeString fragment(m_text, hash);
    m_text.truncate(hash);
    return fragment;
}

UnicodeString LxUri::setExtension(const UnicodeString* extension) {
    if (m_text.length() == 0 || isDirectory()) return LxBogusString::BOGUS_VALUE;
    UnicodeString removed;
    int slash = m_text.lastIndexOf(u'/');
    int dot = m_text.lastIndexOf(u'.');
    if (dot >= 0 && dot > slash) {
        removed = UnicodeString(m_text, dot);
        m_text.truncate(dot);
    }
    if (extension) m_text.append(*extension);
    return removed;
}

const UnicodeString& LxUri::toDirectory() {
    if (!m_text.endsWith(u"/")) m_text.append(u'/');
    return m_text;
}

UnicodeString LxUri::toDirectory(UnicodeString& path, unsigned short separator) {
    if (path.length() == 0 || path[path.length() - 1] != separator)
        path.append(static_cast<char16_t>(separator));
    return path;
}

UnicodeString LxUri::unescape(const UnicodeString& text) {
    UnicodeString copy(text);
    percentDecode(copy);
    return copy;
}

bool LxUri::isFileExists(const char* path) {
    return path && platform::pathExists(path);
}

bool LxUri::isFileExists(const char16_t* path) {
    return path && platform::pathExists(toSystemPath(UnicodeString(path)));
}

LxUri LxUri::getModuleUri(const char* moduleName, const char* fileName, const char* envName) {
    UnicodeString dir;
    if (envName && *envName) {
        LxMutex guard;
        std::string value;
        if (platform::getEnvironment(envName, value)) {
            LxUri uri(fromSystemPath(value), URISTR_CSS);
            if (uri.isFile() && uri.isFileExists()) dir = uri.getLocalPath();
        }
    }
    if (moduleName && *moduleName && dir.length() == 0) {
        std::string file = platform::moduleFile(moduleName);
        std::size_t slash = file.rfind('/');
        if (slash != std::string::npos) dir = fromSystemPath(file.substr(0, slash + 1));
    }
    UnicodeString name = fileName ? fromSystemPath(fileName) : UnicodeString();
    if (dir.length() == 0) {
        if (name.endsWith(u".dll")) return LxUri(name, URISTR_CSS);
        dir = u"./";
    }
    if (name.length() > 0) {
        if (!dir.endsWith(u"/") && !dir.endsWith(u"\\")) dir.append(u'/');
        return LxUri(LxUri(dir, URISTR_CSS), name, URISTR_CSS);
    }
    if (dir.endsWith(u"/") || dir.endsWith(u"\\")) dir.truncate(dir.length() - 1);
    return LxUri(dir, URISTR_CSS);
}

}  // namespace VexoCommon
