// The origin codes of the three Seek operations of this folder. Their public contracts fix them,
// and the classes do not agree on the order, so each code is named for the class that takes it.
#pragma once

namespace VexoCommon::containers {

/// Every Seek: from the start (after a MacBinary header, for the byte sources).
inline constexpr int ORIGIN_START = 0;

/// KoFileIOobj::Seek, in the order of the C runtime's lseek; any other code fails.
inline constexpr int FILE_ORIGIN_CURRENT = 1;
inline constexpr int FILE_ORIGIN_END = 2;

/// KoStreamIOobj::Seek: 1 is the end, and any code but 0 and 1 is the current position.
inline constexpr int STREAM_ORIGIN_END = 1;

/// OleStream::OLEseek; a positive offset from the end counts back towards the start. Any other
/// code fails.
inline constexpr int OLE_ORIGIN_CURRENT = 1;
inline constexpr int OLE_ORIGIN_BACK_FROM_END = 2;

}  // namespace VexoCommon::containers
