// The process-wide locks of the foundation.
#pragma once

#include <PavoCommon/foundation/LxLock.h>

namespace VexoCommon {

/// The library-wide lock, which LxMutex() takes.
LxLock& libraryLock();
/// The lock of the shared name table, the innermost lock of the library.
LxLock& nameTableLock();

}  // namespace VexoCommon
