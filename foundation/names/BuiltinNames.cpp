#include "foundation/names/BuiltinNames.h"

#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/SVGName.h>

namespace VexoCommon {

namespace {

constexpr const char16_t* BUILTIN_TEXTS[] = {
#define LX_BUILTIN_NAME(constant, text) text,
#include <PavoCommon/foundation/LxBuiltinNames.def>
#undef LX_BUILTIN_NAME
};

constexpr const char16_t* MATHML_TEXTS[] = {
#define LX_MATHML_NAME(constant, text) text,
#include <PavoCommon/foundation/MathMLNames.def>
#undef LX_MATHML_NAME
};

constexpr const char16_t* SVG_TEXTS[] = {
#define LX_SVG_NAME(constant, text) text,
#include <PavoCommon/foundation/SVGNames.def>
#undef LX_SVG_NAME
};

static_assert(std::size(BUILTIN_TEXTS) + 1 == NAME_BUILTIN_COUNT && NAME_BUILTIN_COUNT == 1644);
static_assert(std::size(MATHML_TEXTS) + 1 == MATHML_NAME_COUNT && MATHML_NAME_COUNT == 509);
static_assert(std::size(SVG_TEXTS) + 1 == SVG_NAME_COUNT && SVG_NAME_COUNT == 139);

}  // namespace

// Built on first use, so that other initialisers may intern names whatever the link order, and at the
// latest while the library loads (below), so that they are destroyed only when it unloads: after the
// exit-time code of every host that registered it once the library was loaded.
Vocabulary& builtinNames() {
    static Vocabulary vocabulary(BUILTIN_TEXTS, std::size(BUILTIN_TEXTS));
    return vocabulary;
}

Vocabulary& mathmlNames() {
    static Vocabulary vocabulary(MATHML_TEXTS, std::size(MATHML_TEXTS));
    return vocabulary;
}

Vocabulary& svgNames() {
    static Vocabulary vocabulary(SVG_TEXTS, std::size(SVG_TEXTS));
    return vocabulary;
}

namespace {

const struct BuiltAtLoad {
    BuiltAtLoad() {
        builtinNames();
        mathmlNames();
        svgNames();
    }
} s_builtAtLoad;

}  // namespace

}  // namespace VexoCommon
