// Uses the installed library through its umbrella header and checks that it answers.
#include <PavoCommon/PavoCommon.h>

#include <cstdio>

int main() {
    using namespace VexoCommon;
    const bool ok = getLibVersion() == 402 && LxName(u"auto") == NAME_auto;
    std::puts(ok ? "installed library works" : "installed library is broken");
    return ok ? 0 : 1;
}
