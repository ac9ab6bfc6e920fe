// The three closed vocabularies, built on first use from their lists.
#pragma once

#include "foundation/names/Vocabulary.h"

namespace VexoCommon {

Vocabulary& builtinNames();
Vocabulary& mathmlNames();
Vocabulary& svgNames();

}  // namespace VexoCommon
