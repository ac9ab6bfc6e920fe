// The library's two free functions: its interface version and the host's last call.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

namespace VexoCommon {

/// The interface version of the library: 402.
PAVO_EXPORT int getLibVersion();

/// Frees the process-wide tables and ICU's caches: the shared name table whatever its count, the
/// number-formatting alphabets, the text lookups of the built-in, MathML and SVG names. Puts back
/// the allocation-failure handler that the library replaced at load, unless the host has set
/// another since. The host's last call: nothing of the library may run concurrently or afterwards
/// (built-in names are no longer found by their text, and every run-time name is gone).
PAVO_EXPORT void cleanup();

}  // namespace VexoCommon
