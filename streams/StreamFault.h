// How a stream buffer shows a fault that must not look like a clean end of input or output.
#pragma once

#include <ios>

namespace VexoCommon {

/// Sets badbit on the stream that owns a buffer (none: nothing). A stream that asked for
/// exceptions on badbit gets one, as for any other bad state.
inline void markStreamBad(std::ios* owner) {
    if (owner) owner->setstate(std::ios_base::badbit);
}

}  // namespace VexoCommon
