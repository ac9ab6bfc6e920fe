// The replacement of bibliographic ISO 639-2 language codes by their terminology codes.
#pragma once

#include <PavoCommon/foundation/LxString.h>

namespace VexoCommon {

/// The tag with a bibliographic code replaced ("ger-DE" gives "deu-DE", "chi" gives "zho", "none"
/// the empty tag). A tag whose fourth code unit is no ASCII letter has its first three looked up;
/// any other tag is looked up whole. The lookup is case-sensitive; unknown tags stay as they are.
LxCStr normalizeLanguageCode(const UnicodeString& tag);

}  // namespace VexoCommon
