// The seam through which jar: URIs reach the ZIP reader, which defines the function below.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstdint>
#include <istream>

namespace VexoCommon {

/// The most bytes of an archive held in memory. An archive that arrives as a stream (a response,
/// an entry of another archive) is held whole while its directory is read; 256 MiB is far above
/// the packages that hosts open this way, and keeps a response without end, or an entry that
/// inflates without end, from growing the process for ever.
constexpr std::uint64_t MAX_BUFFERED_ARCHIVE = std::uint64_t{256} << 20;

/// The most archives, one inside the next, that one jar: URI may open. Each inner archive is
/// copied out of the one around it, so that a URI reaching N levels into nested archives would copy
/// up to N times their size; packages nest an archive or two, and 16 levels leave room for that
/// and bound the copying.
constexpr int MAX_NESTED_ARCHIVES = 16;

/// Opens the entry that entryPath names inside the archive read from archive, which the call
/// takes over (it is deleted on every way out unless it is the result). entryPath is one or more
/// entry names joined by "!/" (archives nested in archives), exact as they stand in the URI.
/// archiveIsFile tells that archive is a seekable local file; any other archive is read into
/// memory (chunks of 8192 bytes) before it is read, and fails when it holds more than
/// bufferLimit bytes or breaks off. The result is a new stream of the innermost entry's
/// uncompressed bytes that the caller owns, or null when an archive is not a ZIP archive, an
/// entry is missing, an archive could not be buffered or the path opens more than
/// MAX_NESTED_ARCHIVES archives. Defined by the containers layer, which
/// reads the archives.
std::istream* openJarEntry(std::istream* archive, bool archiveIsFile, const UnicodeString& entryPath,
                           std::uint64_t bufferLimit = MAX_BUFFERED_ARCHIVE);

}  // namespace VexoCommon
