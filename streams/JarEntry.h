// The seam through which jar: URIs reach the ZIP reader, which defines the function below.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>

namespace VexoCommon {

/// Opens the entry that entryPath names inside the archive read from archive, which the call
/// takes over (it is deleted on every way out unless it is the result). entryPath is one or more
/// entry names joined by "!/" (archives nested in archives), exact as they stand in the URI.
/// archiveIsFile tells that archive is a seekable local file; any other archive is buffered in
/// memory (chunks of 8192 bytes) before it is read. The result is a new stream of the innermost
/// entry's uncompressed bytes that the caller owns, or null when an archive is not a ZIP archive
/// or an entry is missing. Defined by the containers layer, which reads the archives.
std::istream* openJarEntry(std::istream* archive, bool archiveIsFile, const UnicodeString& entryPath);

}  // namespace VexoCommon
