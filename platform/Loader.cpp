// The dynamic loader.
#include "platform/Loader.h"

#include <dlfcn.h>

namespace VexoCommon::platform {

void* loadLibrary(const std::string& path) {
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return dlsym(module, name);
}

void freeLibrary(void* module) {
    if (module) dlclose(module);
}

}  // namespace VexoCommon::platform
