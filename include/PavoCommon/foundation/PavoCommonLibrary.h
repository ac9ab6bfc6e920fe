// The library's two free functions: its interface version and the host's last call.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

namespace VexoCommon {

/// The interface version of the library: 402.
PAVO_EXPORT int getLibVersion();

/// Frees the process-wide tables and ICU's caches. The host's last call: nothing of the library may
/// be used concurrently or afterwards (built-in names are no longer found by their text).
PAVO_EXPORT void cleanup();

}  // namespace VexoCommon
