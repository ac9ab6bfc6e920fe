// The shared empty and bogus strings, and LxCStr, a text with its bytes in a named code page.
#pragma once

#include <PavoCommon/foundation/LxThrowingNew.h>
#include <PavoCommon/foundation/PavoExport.h>

#include <memory>
#include <string>

namespace VexoCommon {

/// An empty string. EMPTY_VALUE is the one that functions without a text return by reference, and
/// that callers without an argument text pass; it lives as long as the library is loaded.
class PAVO_EXPORT LxEmptyString : public UnicodeString, public LxThrowingNew {
public:
    using LxThrowingNew::operator new;
    using LxThrowingNew::operator delete;
    LxEmptyString() = default;
    LxEmptyString(const LxEmptyString&) = default;
    LxEmptyString& operator=(const LxEmptyString&) = default;
    virtual ~LxEmptyString();

    static const LxEmptyString EMPTY_VALUE;
};

/// A string in ICU's bogus state, which stands for the absence of a text; lookups that find nothing
/// return BOGUS_VALUE, and callers test the result with isBogus() (an empty text is not bogus).
class PAVO_EXPORT LxBogusString : public UnicodeString, public LxThrowingNew {
public:
    using LxThrowingNew::operator new;
    using LxThrowingNew::operator delete;
    LxBogusString() { setToBogus(); }
    LxBogusString(const LxBogusString&) = default;
    LxBogusString& operator=(const LxBogusString&) = default;
    virtual ~LxBogusString();

    static const LxBogusString BOGUS_VALUE;
};

/// A text (the object itself) that also holds its bytes in a named code page, converted once and
/// reused while neither the text nor the code page changes. A null code page means ICU's default
/// converter. The returned byte strings belong to the object and stay valid until it next converts
/// or dies. Not for two threads at once.
class PAVO_EXPORT LxCStr : public UnicodeString, public LxThrowingNew {
public:
    using LxThrowingNew::operator new;
    using LxThrowingNew::operator delete;
    /// The text, with no bytes yet.
    explicit LxCStr(const UnicodeString& text);
    /// The text decoded from bytes in charset (null: the default converter); asking for the bytes
    /// in the same charset later returns these very bytes.
    LxCStr(const char* bytes, const char* charset);
    /// A zero-terminated UTF-16 text, with no bytes yet.
    explicit LxCStr(const UChar* text);
    /// The characters of a length-counted UTF-16 string, which stands for a COM BSTR (it may hold
    /// zeros); no bytes.
    explicit LxCStr(const std::u16string& text);
    /// Copies the text, the bytes, the code page and the text they were made from.
    LxCStr(const LxCStr& other);
    LxCStr& operator=(const LxCStr& other);
    ~LxCStr();

    /// Converts the text to codePage now, whatever was held; a code page that ICU cannot open gives
    /// empty bytes, remembered like any other result. Should the conversion throw (allocation
    /// failure), the bytes and code page held before are kept.
    const std::string& convertBytes(const char* codePage);
    /// The bytes in codePage, converting only when the text or the code page changed.
    const std::string& getBytes(const char* codePage);
    /// A copy of the text as a length-counted UTF-16 string, which stands for a COM VARIANT
    /// holding a BSTR (how URIs are passed to the outside DOM).
    std::u16string toVariant() const;

private:
    std::string m_bytes;
    std::unique_ptr<std::string> m_codePage;  // null: the default code page
    UnicodeString m_convertedText;
};

}  // namespace VexoCommon
