// LxUri, the library's URI value, with the resolver interfaces through which hosts serve URIs.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <fstream>
#include <istream>
#include <ostream>

namespace VexoCommon {

/// A handle of a loaded library (null when none) and the address of one of its functions.
using HINSTANCE = void*;
using FARPROC = void*;

/// Serves URIs before the library looks at them: resolve() returns a new stream that the caller
/// owns, or null when this resolver does not serve the URI. Installed through
/// LxUri::setUriReferenceResolver; the library never deletes a resolver.
class PAVO_EXPORT LxUriReferenceResolver {
public:
    LxUriReferenceResolver() = default;
    LxUriReferenceResolver(const LxUriReferenceResolver&) = default;
    LxUriReferenceResolver& operator=(const LxUriReferenceResolver&) = default;
    virtual ~LxUriReferenceResolver();
    virtual std::istream* resolve(const UnicodeString& uri) = 0;
};

/// The same shape as LxUriReferenceResolver, offered to hosts; the library does not call it.
class PAVO_EXPORT LxUriReferenceResolver2 {
public:
    LxUriReferenceResolver2() = default;
    LxUriReferenceResolver2(const LxUriReferenceResolver2&) = default;
    LxUriReferenceResolver2& operator=(const LxUriReferenceResolver2&) = default;
    virtual ~LxUriReferenceResolver2();
    virtual std::istream* resolve(const UnicodeString& uri) = 0;
};

/// A URI as one normalised UTF-16 text. Every operation answers for every input and none throws
/// (allocation failure apart). Values are copied freely; an LxUri is not shared between threads.
class PAVO_EXPORT LxUri {
public:
    /// How a constructor takes its string before normalising it.
    enum URISTRTYPE : int {
        URISTR_PLAIN = 0,    ///< as it is
        URISTR_RAW = 1,      ///< as it is
        URISTR_UNQUOTE = 2,  ///< a CSS url(...) wrapper, then one pair of matching quotes removed
        URISTR_CSS = 3,      ///< the same as URISTR_UNQUOTE; what the library itself passes
    };

    /// The options of one request and what an HTTP response reported. A local file leaves the
    /// fields alone; a jar: entry empties the strings and sets contentLength to -1.
    struct ContentInfo {
        UnicodeString contentType;      ///< out: media type, without parameters
        UnicodeString charset;          ///< out: the charset parameter
        UnicodeString contentLanguage;  ///< out
        int contentLength = -1;         ///< out: bytes, -1 when unknown
        int connectTimeout = -1;        ///< in: milliseconds, -1 the system's own value
        int connectRetries = -1;        ///< in: -1 the system's own value
        int connectBackoff = -1;        ///< in: milliseconds, -1 the system's own value
    };

    /// The empty URI.
    LxUri();
    /// The normalised form of a path or URI: a drive or absolute path becomes a file: URI,
    /// backslashes become slashes and spaces "%20" (data: URIs keep theirs).
    LxUri(const UnicodeString& text, URISTRTYPE type = URISTR_CSS);
    /// reference resolved against base.
    LxUri(const LxUri& base, const UnicodeString& reference, URISTRTYPE type = URISTR_CSS);
    LxUri(const LxUri& other);
    LxUri& operator=(const LxUri& other);
    virtual ~LxUri();

    const UnicodeString& toString() const { return m_text; }
    operator const UnicodeString&() const { return m_text; }
    bool isEmpty() const { return m_text.length() == 0; }
    /// Texts compared by UTF-16 code units.
    bool operator<(const LxUri& other) const;

    /// The text has a scheme of two characters or more (a single letter is a drive).
    bool isAbsolute() const;
    /// A file: URI or a relative reference.
    bool isFile() const;
    bool isDataScheme() const;
    bool isJarScheme() const;
    /// The scheme as written, without its colon; empty when there is none.
    UnicodeString getScheme() const;
    /// The text ends in "/".
    bool isDirectory() const;
    /// The text after the last "/", not decoded.
    UnicodeString getFileName() const;
    /// The last segment's text from its last "." on; empty when there is none, for a directory
    /// and for a data: URI.
    UnicodeString getExtension() const;
    /// The local path of the directory part (up to the last "/"); empty for a data: URI.
    UnicodeString getBaseString() const;
    /// The local path of a file: URI or a relative reference (percent-decoded); any other URI is
    /// returned as it is. On this system file:///dir/x is /dir/x; file://srv/share/x is the
    /// network path \\srv\share\x and a drive keeps its Windows form. A run of escapes whose bytes
    /// are well-formed UTF-8 gives the characters they encode (caf%C3%A9 is café); each escape
    /// of any other run gives the one unit of its value (caf%E9 is café too).
    UnicodeString getLocalPath() const;
    /// The local path names something that exists.
    bool isFileExists() const;
    /// The URI is a file: URI on a network file system.
    bool isRemote() const;
    /// Both are file URIs with the same local path.
    bool isSameFile(const LxUri& other) const;
    /// The reference that leads from the directory of base to this URI; empty when none is found.
    UnicodeString getRelativeUri(const UnicodeString& base);

    /// Cuts the text at its first "#"; returns the part removed, "#" included (empty if none).
    UnicodeString removeFragment();
    /// Replaces the last segment's extension (from its last "." on) by extension (null: none);
    /// returns the one removed, empty when there was none, or the bogus string (and changes
    /// nothing) when the text is empty or a directory.
    UnicodeString setExtension(const UnicodeString* extension);
    UnicodeString setExtension(const UnicodeString& extension) { return setExtension(&extension); }
    /// Appends "/" unless the text ends with one; returns the text.
    const UnicodeString& toDirectory();
    /// Appends separator to path unless it ends with it; returns a copy of path.
    static UnicodeString toDirectory(UnicodeString& path, unsigned short separator);

    /// Each "%" with two hex digits becomes the one UTF-16 unit of that value; bytes are not
    /// combined into UTF-8 sequences.
    static UnicodeString unescape(const UnicodeString& text);
    /// The local path (narrow system encoding, or zero-terminated UTF-16) names something that
    /// exists; false for null.
    static bool isFileExists(const char* path);
    static bool isFileExists(const char16_t* path);
    /// fileName resolved against a directory: the existing file or directory named by the
    /// environment variable envName, else the directory of the loaded module moduleName (or of
    /// the program), else the current directory. A fileName ending in ".dll" with no directory
    /// found is left to the system's library search.
    static LxUri getModuleUri(const char* moduleName, const char* fileName, const char* envName);

    // Opening.

    /// A new input stream over the URI's bytes that the caller owns, or null: the installed
    /// resolver, else a local file, else a jar: entry, else an http(s) request. info (may be
    /// null) gives the request's connect options and receives what the response reported;
    /// message (may be null) receives the error text of a failed request; with updateUri the text
    /// becomes the URL that a redirected request ended at. A request whose server sends nothing
    /// for a minute fails: null before the response head, a stream that ends bad() inside the
    /// body. A jar: archive that does not come from a local file is held in memory up to 256 MiB;
    /// a larger one gives null. Throws nothing.
    std::istream* getStream(ContentInfo* info, UnicodeString* message, bool updateUri) const;
    std::istream* getStream() const { return getStream(nullptr, nullptr, false); }
    /// The same as getStream.
    std::istream* getIStream(ContentInfo* info, UnicodeString* message, bool updateUri) const {
        return getStream(info, message, updateUri);
    }
    std::istream* getIStream() const { return getStream(); }
    /// The installed resolver's stream for this URI, or null.
    std::istream* getStreamFromResolver() const;

    /// Installs a resolver (null removes it); returns the previous one. Set before other threads
    /// open URIs.
    static LxUriReferenceResolver* setUriReferenceResolver(LxUriReferenceResolver* resolver);
    /// The installed resolver, or null; still owned by the host.
    static LxUriReferenceResolver* getUriReferenceResolver();
    /// Process-wide connect options of requests made without a ContentInfo; -1 the system's own.
    static void setInternetConnectTimeout(int milliseconds);
    static void setInternetConnectRetries(int retries);
    static void setInternetConnectBackoff(int milliseconds);

    /// For an http(s) URI that redirects (as recorded by earlier requests, or asked now), the text
    /// becomes the final URL and the result is true. A request that gets no response head, also
    /// from a server that falls silent for a minute, gives false.
    bool checkRedirection();

    /// A new gzip input stream on the local path, or null when it cannot be opened.
    std::istream* getGzipStream() const;
    /// A new gzip input stream reading from in (rewound first); in must outlive it.
    static std::istream* getGzipStream(std::istream& in);
    /// The URI's bytes begin with the gzip signature.
    bool isGzip() const;
    /// in (rewound first) begins with the gzip signature; the two bytes stay consumed.
    static bool isGzip(std::istream& in);

    /// A new output stream on the local file (created or truncated), or null.
    std::ostream* getOStream() const;
    /// A new read-write stream on the existing local file, or null.
    std::fstream* getFStream() const;
    /// A new output stream on the local file that name (a stand-alone URI, not resolved against
    /// this one) names, or null. Hosts may override it to send output elsewhere.
    virtual std::ostream* createOStream(const UnicodeString& name);
    /// Closes and deletes a stream that createOStream returned; null is ignored.
    virtual void releaseOStream(std::ostream* stream);

    /// Loads the library at the local path; null when that fails. The caller ends the handle
    /// with freeLibrary.
    HINSTANCE loadLibrary() const;
    /// The address of name in module; null when it has none.
    static FARPROC getProcAddress(HINSTANCE module, const char* name);
    /// Unloads a handle of loadLibrary; null is ignored.
    static void freeLibrary(HINSTANCE module);

    /// The installed resolver (null at load); set it through setUriReferenceResolver.
    static LxUriReferenceResolver* s_resolver;

protected:
    // getStream may replace it by the URL that a redirected request ended at.
    mutable UnicodeString m_text;
};

}  // namespace VexoCommon
