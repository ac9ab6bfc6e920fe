// LxParser::parseUriFragmentParameters, defined with the URI layer because it percent-decodes through LxUri.
#include <PavoCommon/streams/LxUri.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>

#include <unicode/locid.h>

namespace VexoCommon {

LxValue LxParser::parseUriFragmentParameters(const UnicodeString& textArgument, bool lowerKeys) {
    const UnicodeString text = textArgument.isBogus() ? UnicodeString() : textArgument;
    int hash = text.indexOf(u'#');
    if (hash < 0) return LxValue(text, UNIT_NONE);
    LxValue value;
    if (hash > 0) value = LxValue(text.tempSubString(0, hash), UNIT_NONE);
    LxTokenizer items(text.tempSubString(hash + 1));
    for (UnicodeString item = items.nextSeparatedValue(u'&'); !item.isEmpty();
         item = items.nextSeparatedValue(u'&')) {
        int equals = item.indexOf(u'=');
        if (equals <= 0) continue;
        UnicodeString key = LxUri::unescape(item.tempSubString(0, equals)).trim();
        if (lowerKeys) key.toLower(icu::Locale::getRoot());
        // A key that decodes to nothing would overwrite the unnamed item, the text before "#".
        if (key.isEmpty()) continue;
        value.setNamedItem(LxName(LxNameTable::getSharedNameEnum(key)),
                           LxValue(LxUri::unescape(item.tempSubString(equals + 1)).trim(), UNIT_NONE));
    }
    return value;
}

}  // namespace VexoCommon
