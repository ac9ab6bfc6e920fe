// New UUIDs from the system's random source.
#pragma once

namespace VexoCommon::platform {

/// Fills bytes with a new random (version 4) UUID laid out as the 16-byte UUID structure: a 32-bit
/// and two 16-bit fields in the machine's byte order, then eight bytes. Every call gives another.
void newUuid(unsigned char (&bytes)[16]);

}  // namespace VexoCommon::platform
