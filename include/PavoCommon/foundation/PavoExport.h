// The export macro of the library: everything else is hidden.
#pragma once

#if defined(PAVO_BUILDING_LIBRARY) || !defined(_WIN32)
#define PAVO_EXPORT __attribute__((visibility("default")))
#else
#define PAVO_EXPORT
#endif

#include <unicode/unistr.h>

/// The namespace of every class and function of the library.
namespace VexoCommon {
using icu::UnicodeString;
}  // namespace VexoCommon
