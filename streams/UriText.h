// The text rules of URIs: normalisation, resolution and local paths, shared by the URI classes.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

namespace VexoCommon::uritext {

/// Every "\" becomes "/".
void toSlashes(UnicodeString& s);
/// Every "/" becomes "\".
void toBackslashes(UnicodeString& s);
/// s[i] is an ASCII letter and s[i + 1] is ":".
bool isDriveLetterAt(const UnicodeString& s, int i);
/// The index of the colon that ends a scheme of two characters or more, or -1.
int getSchemeLength(const UnicodeString& s);
bool hasFileScheme(const UnicodeString& s);
bool hasDataScheme(const UnicodeString& s);
bool hasJarScheme(const UnicodeString& s);
/// The index behind the "jar:" prefixes (any case, each with the blanks behind it) that stand at
/// start; count, when given, receives their number.
int skipJarPrefixes(const UnicodeString& s, int start, int* count = nullptr);
/// Begins with "http:" or "https:" (case-sensitive).
bool hasHttpScheme(const UnicodeString& s);
/// Each "%" with two hex digits becomes the one unit of that value.
void percentDecode(UnicodeString& s);
/// Trimmed; unless a data: URI, spaces become "%20" and backslashes "/".
UnicodeString prepareUriString(const UnicodeString& s);
/// Removes a CSS url(...) wrapper and one pair of quotes for the types that ask for it.
UnicodeString normalizeUriInput(const UnicodeString& s, int type);
/// The normal form of a stand-alone string.
UnicodeString pathToUriString(const UnicodeString& s);
/// reference resolved against base.
UnicodeString resolveUriString(const UnicodeString& base, const UnicodeString& reference);
/// The local path of a file: URI or relative reference; other URIs unchanged.
UnicodeString uriToLocalPath(const UnicodeString& s);

}  // namespace VexoCommon::uritext
