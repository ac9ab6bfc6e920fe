/*
 * Gives UTF-16 text a byte form in a requested code page and remembers the last conversion.
 * getBytes() compares the current text and code page with those of the stored bytes and calls
 * convertBytes() only when either differs. Both return a reference to the stored bytes, so a later
 * conversion changes what an earlier caller sees.
 */
#include <PavoCommon/foundation/LxString.h>

#include "foundation/TextMemory.h"

#include <unicode/ucnv.h>

#include <string>

namespace VexoCommon {

LxEmptyString::~LxEmptyString() = default;
LxBogusString::~LxBogusString() = default;

const LxEmptyString LxEmptyString::EMPTY_VALUE;
const LxBogusString LxBogusString::BOGUS_VALUE;

namespace {

std::unique_ptr<std::string> copyName(const char* name) {
    return name ? std::make_unique<std::string>(name) : nullptr;
}

std::unique_ptr<std::string> copyName(const std::unique_ptr<std::string>& name) {
    return name ? std::make_unique<std::string>(*name) : nullptr;
}

// A null name, which asks ICU for its default converter, matches only another null, even if the
// default has the same name as the one stored.
bool sameName(const std::unique_ptr<std::string>& stored, const char* requested) {
    if (!stored || !requested) return !stored && !requested;
    return *stored == requested;
}

// Two bogus texts are equal; a bogus and a real text differ; otherwise the code units decide.
bool sameText(const UnicodeString& a, const UnicodeString& b) {
    if (a.isBogus() || b.isBogus()) return a.isBogus() && b.isBogus();
    return a == b;
}

}  // namespace

LxCStr::LxCStr(const UnicodeString& text) : UnicodeString(text) {}

// The given bytes become the stored conversion, so getBytes() with the same charset returns them
// unchanged as long as the text is not altered, with no round trip through UTF-16.
LxCStr::LxCStr(const char* bytes, const char* charset)
    : UnicodeString(bytes ? bytes : "", charset),
      m_bytes(bytes ? bytes : ""),
      m_codePage(copyName(charset)),
      m_convertedText(*this) {}

LxCStr::LxCStr(const UChar* text) : UnicodeString(text) {}

LxCStr::LxCStr(const std::u16string& text) : UnicodeString(text.data(), static_cast<int32_t>(text.size())) {}

std::u16string LxCStr::toVariant() const {
    // The explicit end keeps embedded zero units, which a terminated copy would cut off.
    return std::u16string(getBuffer(), getBuffer() + length());
}

LxCStr::LxCStr(const LxCStr& other)
    : UnicodeString(other),
      m_bytes(other.m_bytes),
      m_codePage(copyName(other.m_codePage)),
      m_convertedText(other.m_convertedText) {}

LxCStr& LxCStr::operator=(const LxCStr& other) {
    if (this == &other) return *this;
    UnicodeString::operator=(other);
    m_bytes = other.m_bytes;
    m_codePage = copyName(other.m_codePage);
    m_convertedText = other.m_convertedText;
    return *this;
}

LxCStr::~LxCStr() = default;

const std::string& LxCStr::convertBytes(const char* codePage) {
    std::string bytes;
    UErrorCode status = U_ZERO_ERROR;
    const icu::LocalUConverterPointer converter(ucnv_open(codePage, &status));
    requireMemory(status);
    if (U_SUCCESS(status)) {
        // A preflight: the length alone.
        const int32_t length = extract(nullptr, 0, converter.getAlias(), status);
        if (status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status)) {
            // With no buffer ICU reports an overflow yet returns the length needed, for example 2
            // for "é" in UTF-8. The status must be cleared, because ICU calls do nothing when
            // handed a failed one.
            status = U_ZERO_ERROR;
            bytes.resize(static_cast<size_t>(length));
            ucnv_reset(converter.getAlias());
            extract(bytes.data(), length, converter.getAlias(), status);
            if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING) bytes.clear();
        }
        requireMemory(status);
    }
    // The copies that may throw are made before the members change. A code page that cannot be
    // opened leaves bytes empty, and that result is stored under its name too.
    auto name = copyName(codePage);
    UnicodeString converted(*this);
    // Nothing above may throw past this point, so a failed conversion keeps the old state whole.
    m_bytes.swap(bytes);
    m_codePage.swap(name);
    m_convertedText.fastCopyFrom(converted);
    return m_bytes;
}

const std::string& LxCStr::getBytes(const char* codePage) {
    // The text itself is compared because inherited UnicodeString methods can change it without
    // telling this class.
    if (sameText(*this, m_convertedText) && sameName(m_codePage, codePage)) return m_bytes;
    return convertBytes(codePage);
}

}  // namespace VexoCommon
