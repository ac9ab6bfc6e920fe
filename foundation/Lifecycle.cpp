#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/PavoCommonLibrary.h>
#include <PavoCommon/foundation/SVGName.h>

#include <unicode/uclean.h>

#include <new>

namespace VexoCommon {

namespace {

constexpr int LIBRARY_VERSION = 402;

/// The allocation failure that the library's handler raises, with the text hosts expect.
class BadAllocation : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

[[noreturn]] void newHandlerThrowBadAlloc() {
    throw BadAllocation();
}

// Installs the library's allocation-failure handler while the library is loaded, and puts the
// host's own back at clean-up, the host's last call, or when the library is unloaded. The loader
// may keep a library mapped after the host closes it (it does so for one that defines unique
// symbols), so clean-up must not wait for the unloading. A handler that the host installed
// meanwhile is left alone.
class NewHandlerInstallation {
public:
    NewHandlerInstallation() : m_previous(std::set_new_handler(newHandlerThrowBadAlloc)) {}
    ~NewHandlerInstallation() { restore(); }
    NewHandlerInstallation(const NewHandlerInstallation&) = delete;
    NewHandlerInstallation& operator=(const NewHandlerInstallation&) = delete;

    void restore() {
        if (std::get_new_handler() == newHandlerThrowBadAlloc) std::set_new_handler(m_previous);
    }

private:
    std::new_handler m_previous;
};

// First among the library's initialisers, so that it is restored last.
__attribute__((init_priority(101))) NewHandlerInstallation s_newHandler;

}  // namespace

int getLibVersion() {
    return LIBRARY_VERSION;
}

void cleanup() {
    LxNameTable::cleanup();
    LxUtil::cleanup();
    LxLang::cleanup();
    MathMLName::cleanup();
    SVGName::cleanup();
    u_cleanup();
    s_newHandler.restore();
}

}  // namespace VexoCommon
