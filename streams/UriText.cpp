// The text rules of URIs. Paths of this system are "/dir/x"; drive letters and network paths
// (file://server/share) keep their Windows forms.
#include "streams/UriText.h"

#include <PavoCommon/streams/LxUri.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <string>

namespace VexoCommon::uritext {

namespace {

bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// The value of the escape "%hh" at s[i], or -1 when none stands there.
int escapeAt(const UnicodeString& s, int32_t i) {
    if (s[i] != u'%' || i + 2 >= s.length()) return -1;
    const int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

bool startsWithNoCase(const UnicodeString& s, const char16_t* prefix, int n) {
    return s.length() >= n && s.caseCompare(0, n, prefix, 0, n, U_FOLD_CASE_DEFAULT) == 0;
}

// Removes dot segments: every "/./" becomes "/", and then each "/seg/../" becomes "/" while a "/"
// stands before it; the first "/../" without one ends the removal. Each rule, applied at its first
// match, leaves no match before that place, and the "/../" rule never makes a "/./": so one pass
// per rule does what applying the rules one match at a time does, in linear time.
void removeDotSegments(UnicodeString& r) {
    if (r.indexOf(u"/.", 2, 0) < 0) return;
    std::u16string plain;
    plain.reserve(static_cast<std::size_t>(r.length()));
    for (int32_t k = 0; k < r.length(); ++k) {
        const char16_t c = r[k];
        const std::size_t n = plain.size();
        if (c == u'/' && n >= 2 && plain[n - 1] == u'.' && plain[n - 2] == u'/') {
            plain.pop_back();
            continue;
        }
        plain.push_back(c);
    }
    std::u16string out;
    out.reserve(plain.size());
    for (std::size_t k = 0; k < plain.size(); ++k) {
        const char16_t c = plain[k];
        const std::size_t n = out.size();
        if (c == u'/' && n >= 3 && out.compare(n - 3, 3, u"/..") == 0) {
            // The segment before "/..", and with it every unit that this search passes, goes.
            const std::size_t before = n > 3 ? out.rfind(u'/', n - 4) : std::u16string::npos;
            if (before == std::u16string::npos) {
                out.append(plain, k, std::u16string::npos);
                break;
            }
            out.resize(before);
        }
        out.push_back(c);
    }
    r.setTo(out.data(), static_cast<int32_t>(out.size()));
}

}  // namespace

void toSlashes(UnicodeString& s) {
    s.findAndReplace(u"\\", u"/");
}
void toBackslashes(UnicodeString& s) {
    s.findAndReplace(u"/", u"\\");
}

bool isDriveLetterAt(const UnicodeString& s, int i) {
    return i >= 0 && s.length() >= i + 2 && isAsciiLetter(s[i]) && s[i + 1] == u':';
}

int getSchemeLength(const UnicodeString& s) {
    if (s.length() == 0 || !isAsciiLetter(s[0])) return -1;
    for (int i = 1; i < s.length(); ++i) {
        char16_t c = s[i];
        if (c == u':') return i >= 2 ? i : -1;
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'+' && c != u'-' && c != u'.') return -1;
    }
    return -1;
}

bool hasFileScheme(const UnicodeString& s) {
    return startsWithNoCase(s, u"file:", 5);
}
bool hasDataScheme(const UnicodeString& s) {
    return startsWithNoCase(s, u"data:", 5);
}
bool hasJarScheme(const UnicodeString& s) {
    return startsWithNoCase(s, u"jar:", 4);
}
bool hasHttpScheme(const UnicodeString& s) {
    return s.startsWith(u"http:") || s.startsWith(u"https:");
}

void percentDecode(UnicodeString& s) {
    if (s.indexOf(u'%') < 0) return;
    UnicodeString out;
    out.getBuffer(s.length());
    out.releaseBuffer(0);
    for (int32_t i = 0; i < s.length(); ++i) {
        const int byte = escapeAt(s, i);
        if (byte < 0) {
            out.append(s[i]);
        } else {
            out.append(static_cast<char16_t>(byte));
            i += 2;
        }
    }
    s = out;
}

namespace {

// The bytes of a run of escapes: the characters they encode when they are well-formed UTF-8, else
// one unit per byte.
void appendEscapedRun(UnicodeString& out, const std::string& run) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(run.data());
    const auto length = static_cast<int32_t>(run.size());
    UnicodeString decoded;
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) {
            for (int32_t k = 0; k < length; ++k) out.append(static_cast<char16_t>(bytes[k]));
            return;
        }
        decoded.append(c);
    }
    out.append(decoded);
}

// Percent-decoding for a local path: a run of escapes whose bytes are well-formed UTF-8 gives the
// characters they encode, as other programs write file names (caf%C3%A9); any other run gives one
// unit per escape, as percentDecode does (caf%E9).
void percentDecodePath(UnicodeString& s) {
    if (s.indexOf(u'%') < 0) return;
    UnicodeString out;
    std::string run;
    for (int32_t i = 0; i < s.length();) {
        run.clear();
        for (int byte; i < s.length() && (byte = escapeAt(s, i)) >= 0; i += 3)
            run.push_back(static_cast<char>(byte));
        if (run.empty()) {
            out.append(s[i++]);
            continue;
        }
        appendEscapedRun(out, run);
    }
    s = out;
}

}  // namespace

UnicodeString prepareUriString(const UnicodeString& s) {
    UnicodeString r(s);
    r.trim();
    if (!r.startsWith(u"data:")) {
        r.findAndReplace(u" ", u"%20");
        toSlashes(r);
    }
    return r;
}

UnicodeString normalizeUriInput(const UnicodeString& s, int type) {
    if (type != LxUri::URISTR_UNQUOTE && type != LxUri::URISTR_CSS) return s;
    UnicodeString r(s);
    if (r.endsWith(u")") && r.startsWith(u"url(")) {
        r = UnicodeString(r, 4, r.length() - 5);
        r.trim();
    }
    if (r.length() > 0 && (r[0] == u'"' || r[0] == u'\'') && r[r.length() - 1] == r[0]) {
        r = r.length() == 1 ? UnicodeString() : UnicodeString(r, 1, r.length() - 2);
    }
    return r;
}

UnicodeString pathToUriString(const UnicodeString& s) {
    if (s.length() == 0) return s;
    UnicodeString r = prepareUriString(s);
    if (isDriveLetterAt(r, 0)) return UnicodeString(u"file:///") + r;
    if (r.startsWith(u"//")) return UnicodeString(u"file:") + r;
    if (r.startsWith(u"/")) return UnicodeString(u"file://") + r;
    return r;
}

int skipJarPrefixes(const UnicodeString& s, int start, int* count) {
    int prefixes = 0;
    while (s.length() - start >= 4 && s.caseCompare(start, 4, u"jar:", 0, 4, U_FOLD_CASE_DEFAULT) == 0) {
        ++prefixes;
        start += 4;
        while (start < s.length() && (s[start] == u' ' || u_isWhitespace(s[start]))) ++start;
    }
    if (count) *count = prefixes;
    return start;
}

namespace {

// An absolute file: reference ("file:/..."): the authority is made explicit and a drive-less path
// takes the base's drive. Dot segments are left as they stand.
UnicodeString resolveFileReference(const UnicodeString& baseText, UnicodeString r) {
    constexpr int SCHEME = 5;              // "file:"
    constexpr int AUTHORITY = SCHEME + 2;  // "file://", where a host or a drive may stand
    constexpr int PATH = AUTHORITY + 1;    // "file:///", where a drive stands
    constexpr int DRIVE_ROOT = PATH + 3;   // "file:///X:/"
    // file:/x is the absolute path /x: give it the empty authority of file:///x.
    if (r.length() <= SCHEME + 1 || r[SCHEME + 1] != u'/')
        r = UnicodeString(u"file:///") + UnicodeString(r, SCHEME + 1);
    if (r.length() > AUTHORITY && r[AUTHORITY] == u'/' && !isDriveLetterAt(r, PATH) &&
        hasFileScheme(baseText) && isDriveLetterAt(baseText, PATH)) {
        return UnicodeString(baseText, 0, DRIVE_ROOT) + UnicodeString(r, PATH);
    }
    if (isDriveLetterAt(r, AUTHORITY)) return UnicodeString(u"file:///") + UnicodeString(r, AUTHORITY);
    return r;
}

// The index of the first "/" in base at or after from; a "/" is appended when there is none.
int authorityEnd(UnicodeString& base, int from) {
    int slash = base.indexOf(u'/', from);
    if (slash < 0) {
        base.append(u'/');
        slash = base.length() - 1;
    }
    return slash;
}

// The part of base that a reference never replaces (scheme and authority, a jar: archive, a
// drive); base is brought to the form whose path follows that prefix.
UnicodeString basePrefix(UnicodeString& base) {
    const int schemeEnd = getSchemeLength(base);
    if (schemeEnd < 0) {
        if (!base.startsWith(u"//")) return {};
        return UnicodeString(base, 0, authorityEnd(base, 2));
    }
    UnicodeString scheme(base, 0, schemeEnd);
    scheme.toLower(icu::Locale::getRoot());
    base.replace(0, schemeEnd, scheme);
    if (base.startsWith(u"http://") || base.startsWith(u"https://")) {
        const int query = base.indexOf(u'?');
        if (query >= 0) base.truncate(query);
        return UnicodeString(base, 0, authorityEnd(base, schemeEnd + 3));
    }
    if (scheme == u"jar") {
        const int bang = base.lastIndexOf(u"!/", 2, 0);
        return bang >= 0 ? UnicodeString(base, 0, bang + 1) : UnicodeString();
    }
    if (base.length() < schemeEnd + 3 || base[schemeEnd + 1] != u'/' || base[schemeEnd + 2] != u'/')
        return {};
    int slash = authorityEnd(base, schemeEnd + 3);
    if (scheme == u"file" && isDriveLetterAt(base, slash + 1)) {
        slash += 3;
        if (base.length() <= slash || base[slash] != u'/') base.insert(slash, u'/');
    }
    return UnicodeString(base, 0, slash);
}

// A path reference r put under the directory of path (r itself when it begins with "/").
UnicodeString mergePath(UnicodeString path, const UnicodeString& r) {
    if (r.startsWith(u"/")) return r;
    if (path.endsWith(u"/.")) {
        path.truncate(path.length() - 1);
    } else if (path.endsWith(u"/..")) {
        path.append(u'/');
    } else if (!path.endsWith(u"/")) {
        const int slash = path.lastIndexOf(u'/');
        path = slash < 0 ? UnicodeString(u"/") : UnicodeString(path, 0, slash + 1);
    }
    return path + r;
}

}  // namespace

UnicodeString resolveUriString(const UnicodeString& baseText, const UnicodeString& reference) {
    UnicodeString r = prepareUriString(reference);
    // Each leading "jar:" stays as it is and what follows is resolved, stepped over in a loop so that
    // no number of prefixes recurses or copies the text more than once.
    int prefixes = 0;
    const int start = skipJarPrefixes(r, 0, &prefixes);
    UnicodeString jars;
    for (int i = 0; i < prefixes; ++i) jars.append(u"jar:");
    if (start > 0) return jars + resolveUriString(baseText, UnicodeString(r, start));
    if (r.length() == 0) return r;
    if (isDriveLetterAt(r, 0)) {
        r.insert(0, u"file:///");
    } else if (r.startsWith(u"//")) {
        // A network-path reference keeps the scheme of a web base; elsewhere it names a share.
        if (baseText.startsWith(u"https:") || baseText.startsWith(u"http:"))
            return UnicodeString(baseText, 0, baseText.indexOf(u':') + 1) + r;
        r.insert(0, u"file:");
    }
    if (hasFileScheme(r)) {
        if (r.length() > 5 && r[5] == u'/') return resolveFileReference(baseText, r);
        r.remove(0, 5);
    }
    if (getSchemeLength(r) != -1) return r;
    if (baseText.length() == 0 || baseText == u"./" || baseText.indexOf(u'/') < 0) return r;

    UnicodeString base(baseText);
    const UnicodeString prefix = basePrefix(base);
    r = mergePath(UnicodeString(base, prefix.length()), r);
    removeDotSegments(r);
    return prefix + r;
}

UnicodeString uriToLocalPath(const UnicodeString& s) {
    if (s.length() == 0) return s;
    if (hasFileScheme(s)) {
        int i = 5;
        while (i < s.length() && s[i] == u'/') ++i;
        int slashes = i - 5;
        UnicodeString path;
        if (isDriveLetterAt(s, i)) {
            path = UnicodeString(s, i);
            percentDecodePath(path);
            toBackslashes(path);
        } else if (slashes == 3) {
            // The empty authority of file:///dir/x: the absolute path /dir/x.
            path = UnicodeString(s, 7);
            percentDecodePath(path);
        } else if (slashes >= 2) {
            path = UnicodeString(u"\\\\") + UnicodeString(s, i);
            percentDecodePath(path);
            toBackslashes(path);
        } else {
            path = UnicodeString(s, 5);
            percentDecodePath(path);
        }
        return path;
    }
    if (getSchemeLength(s) == -1) {
        UnicodeString path(s);
        percentDecodePath(path);
        return path;
    }
    return s;
}

}  // namespace VexoCommon::uritext
