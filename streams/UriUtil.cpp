// The URI helper of LxUtil, which lives with the URI rules it applies.
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/streams/LxUri.h>

namespace VexoCommon {

UnicodeString LxUtil::unquoteUri(const UnicodeString& text) {
    return LxUri(text, LxUri::URISTR_UNQUOTE).toString();
}

}  // namespace VexoCommon
