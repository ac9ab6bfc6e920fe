/*
 * Formats an ICU message pattern with four strings once, in the constructor, and keeps only the
 * resulting text.
 */
#include <PavoCommon/foundation/LxMessage.h>

#include "foundation/TextMemory.h"

#include <unicode/fmtable.h>
#include <unicode/msgfmt.h>

namespace VexoCommon {

LxMessage::LxMessage(const UnicodeString& pattern, const UnicodeString& a0, const UnicodeString& a1,
                     const UnicodeString& a2, const UnicodeString& a3) {
    // All four are passed; a pattern may use fewer of {0} to {3}.
    const icu::Formattable arguments[] = {a0, a1, a2, a3};
    UErrorCode status = U_ZERO_ERROR;
    icu::MessageFormat::format(pattern, arguments, 4, m_text, status);
    requireMemory(status);
    // A malformed pattern leaves an empty message, not a partly formatted one.
    if (U_FAILURE(status)) m_text.remove();
}

LxMessage::LxMessage(const LxMessage& other) = default;
LxMessage& LxMessage::operator=(const LxMessage& other) = default;
LxMessage::~LxMessage() = default;

}  // namespace VexoCommon
