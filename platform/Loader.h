// Loading shared libraries through this system's dynamic loader.
#pragma once

#include <string>

namespace VexoCommon::platform {

/// The handle of the library at path (UTF-8), or null.
void* loadLibrary(const std::string& path);
/// The address of a symbol, or null.
void* librarySymbol(void* module, const char* name);
/// Unloads a library; null is ignored.
void freeLibrary(void* module);

}  // namespace VexoCommon::platform
