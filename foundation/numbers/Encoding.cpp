#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/foundation/LxUtil.h>

#include <unicode/ucnv.h>

#include <string>

namespace VexoCommon {

namespace {

struct NameReplacement {
    LxNameEnum from;
    LxNameEnum to;
};

// Names that ICU would not map to the name that documents expect.
constexpr NameReplacement ENCODING_ALIASES[] = {
    {NAME_EMPTY, NAME_UTF_8},
    {NAME_ANSI_X3_4, NAME_ANSI_X3_4_1968},
    {NAME_CHINESEBIG5, NAME_BIG5},
    {NAME_CHINESEGBK, NAME_GBK},
    {NAME_ISO_646_IRV, NAME_ISO_646_IRV_1991},
    {NAME_KOREANKSC, NAME_KS_C_5601_1987},
};

// The byte order of the platform's UTF-16 and UTF-32 is made explicit.
constexpr NameReplacement STANDARD_NAME_REPLACEMENTS[] = {
    {NAME_UTF_16, NAME_UTF_16LE},
    {NAME_UTF_32, NAME_UTF_32LE},
};

template <std::size_t N>
LxName replaced(LxName name, const NameReplacement (&table)[N]) {
    for (const auto& entry : table)
        if (name == entry.from) return entry.to;
    return name;
}

}  // namespace

UnicodeString LxUtil::getStandardEncoding(const UnicodeString& encoding) {
    UnicodeString text(encoding);
    // Upper case by the root locale: under a Turkish default, "iso-8859-1" would get a dotted İ.
    text.trim().toUpper(icu::Locale::getRoot());
    const LxName name = replaced(LxName(text), ENCODING_ALIASES);
    std::string bytes;
    name.toString().toUTF8String(bytes);
    UErrorCode status = U_ZERO_ERROR;
    const char* standard = ucnv_getStandardName(bytes.c_str(), "IANA", &status);
    if (U_FAILURE(status) || !standard) return LxEmptyString::EMPTY_VALUE;
    return replaced(LxName(UnicodeString(standard, -1, US_INV)), STANDARD_NAME_REPLACEMENTS).toString();
}

}  // namespace VexoCommon
