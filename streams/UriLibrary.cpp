// Shared libraries named by URIs: loading the local file, finding a symbol, unloading.
#include <PavoCommon/streams/LxUri.h>

#include "platform/Loader.h"
#include "streams/LocalFile.h"
#include "streams/SystemPath.h"

namespace VexoCommon {

HINSTANCE LxUri::loadLibrary() const {
    UnicodeString path = getLocalPath();
    if (!isOpenablePath(path)) return nullptr;
    return platform::loadLibrary(toSystemPath(path));
}

FARPROC LxUri::getProcAddress(HINSTANCE module, const char* name) {
    return platform::librarySymbol(module, name);
}

void LxUri::freeLibrary(HINSTANCE module) {
    platform::freeLibrary(module);
}

}  // namespace VexoCommon
