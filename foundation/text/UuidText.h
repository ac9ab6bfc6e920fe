// The text of a UUID's bytes.
#pragma once

#include <unicode/unistr.h>

namespace VexoCommon {

/// The 16 bytes in storage order as 32 upper-case hexadecimal digits; with hyphens before the
/// bytes 4, 6, 8 and 10.
icu::UnicodeString uuidBytesText(const unsigned char (&bytes)[16], bool withHyphens);

}  // namespace VexoCommon
