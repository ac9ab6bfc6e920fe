// LxDataUri, a data: URI with its parsed header.
#pragma once

#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/streams/LxUri.h>

#include <map>
#include <memory>

namespace VexoCommon {

/// A data: URI whose header (media type, parameters, base64 flag) is parsed on construction.
/// The text after "data:" is percent-decoded in place, one unit per escape; the data begins at
/// getDataPos() (-1 when the header breaks the syntax: what was read before stays).
class PAVO_EXPORT LxDataUri : public LxUri {
public:
    /// The URI that LxUri makes of the same arguments, with its header parsed.
    LxDataUri(const UnicodeString& text, URISTRTYPE type = URISTR_CSS);
    LxDataUri(const LxUri& base, const UnicodeString& reference, URISTRTYPE type = URISTR_CSS);
    /// Copies and assignment take their own copy of the parameters.
    LxDataUri(const LxDataUri& other);
    LxDataUri& operator=(const LxDataUri& other);
    ~LxDataUri() override;

    /// The header ends in ";base64": the data is Base64 text.
    bool isBase64() const { return m_base64; }
    /// type "/" subtype as written; empty when the URI gives none.
    const UnicodeString& getMediaType() const { return m_mediaType; }
    /// The index in the text of the first data character; -1 when the header did not parse.
    int getDataPos() const { return m_dataPos; }

    /// The parameter read as a whole integer; defaultValue when absent or not one. Each getter also
    /// takes the name as text (interned first: an unknown text is simply not found).
    int getIntegerParam(LxNameEnum name, int defaultValue) const;
    int getIntegerParam(const UnicodeString& name, int defaultValue) const;
    /// The parameter read as a number; defaultValue when absent or not one.
    float getRealParam(LxNameEnum name, float defaultValue) const;
    float getRealParam(const UnicodeString& name, float defaultValue) const;
    /// The parameter's text; empty when absent.
    UnicodeString getStringParam(LxNameEnum name) const;
    UnicodeString getStringParam(const UnicodeString& name) const;
    /// The parameter's text lower-cased and interned; the empty name when absent.
    LxName getLowerNameParam(LxNameEnum name) const;
    LxName getLowerNameParam(const UnicodeString& name) const;
    /// The integer parameter "page", 0 when absent.
    int getPageNumber() const { return getIntegerParam(NAME_page, 0); }

private:
    void init();
    const UnicodeString* findParam(LxNameEnum name) const;

    int m_dataPos = -1;
    bool m_base64 = false;
    UnicodeString m_mediaType;
    std::unique_ptr<std::map<LxNameEnum, UnicodeString>> m_params;
};

}  // namespace VexoCommon
