// The tokenizer in its four modes and every way of reading a token, the value, colour and
// link-target parsers, and the text forms of whatever they return.
// Input: one byte of choices (bit 0: raw UTF-16 instead of UTF-8; bits 1-3: which parser), the text.
#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxLength.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxTokenizer.h>
#include <PavoCommon/values/LxValue.h>

#include "fuzz/FuzzSupport.h"

using namespace VexoCommon;

namespace {

// Every token costs at least one character, so this bounds a loop that forgets to advance.
void tokenize(const UnicodeString& text, int mode, int reader) {
    LxTokenizer tokenizer(text, static_cast<LxTokenizer::TokenizerType>(mode));
    const int limit = text.length() + 2;
    for (int i = 0; i < limit; ++i) {
        LxValue value;
        switch ((reader + i) % 6) {
            case 0: {
                const int kind = tokenizer.nextToken();
                tokenizer.getTokenText();
                if (kind == LxTokenizer::TOKEN_END) return;
                if (i % 7 == 3) tokenizer.pushBack();
                continue;
            }
            case 1: value = tokenizer.nextTokenValue(); break;
            case 2: value = tokenizer.nextTokenValueSigned(); break;
            case 3: value = tokenizer.nextTokenValueExp(); break;
            case 4: tokenizer.nextTokenDoubleExp(); continue;
            default: value = tokenizer.nextTokenValueFunc(); break;
        }
        value.toString();
        if (value.isNull() && tokenizer.getTokenType() == LxTokenizer::TOKEN_END) return;
    }
}

void describe(const LxValue& value) {
    value.toString();
    value.getStringValue();
    value.getIntegerValue();
    value.getRealValue(UNIT_PT);
    value.getLengthValue();
    const LxColor color = value.getColorValue();
    color.toString(true);
    color.toString(false);
    LxValue copy = value;
    copy.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const UnicodeString text = pavofuzz::text(input.rest(), choices & 1);
    switch ((choices >> 1) & 7) {
        case 0: tokenize(text, (choices >> 4) & 3, choices >> 6); break;
        case 1:
            describe(LxParser::parse(text));
            describe(LxParser::parseNonNumeric(text));
            break;
        case 2: describe(LxParser::parseColor(text, choices & 16)); break;
        case 3:
            describe(LxParser::parsePDFOpenParameters(text, choices & 16));
            describe(LxParser::parseInternalDestination(text, 3));
            break;
        case 4:
            describe(LxParser::parseXlinkHref(text));
            describe(LxParser::parseDestinationType(text));
            break;
        case 5: describe(LxParser::parseExcelOpenParameters(text)); break;
        case 6: describe(LxParser::parseUriFragmentParameters(text, choices & 16)); break;
        default: describe(LxValue(LxColor(LxParser::parseColor(text, true)).toString(true))); break;
    }
    return 0;
}
