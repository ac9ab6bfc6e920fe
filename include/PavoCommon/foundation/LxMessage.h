// LxMessage, a text formatted from a pattern with four string arguments.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

namespace VexoCommon {

/// A text made once, at construction, from a message pattern whose placeholders "{0}" to "{3}"
/// stand for the four string arguments. A pattern that cannot be parsed gives the empty text.
class PAVO_EXPORT LxMessage {
public:
    LxMessage(const UnicodeString& pattern, const UnicodeString& a0, const UnicodeString& a1,
              const UnicodeString& a2, const UnicodeString& a3);
    LxMessage(const LxMessage& other);
    LxMessage& operator=(const LxMessage& other);
    ~LxMessage();

    /// The formatted text, valid while this message lives and is not assigned.
    const UnicodeString& toString() const { return m_text; }
    operator const UnicodeString&() const { return m_text; }

private:
    UnicodeString m_text;
};

}  // namespace VexoCommon
