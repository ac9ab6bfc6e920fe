// Quoting and unquoting in every mode, number reading, Base64, URI quoting, and number
// formatting with formats, languages and kansuji styles that come from the input.
// Input: one byte of choices (bit 0: raw UTF-16; bits 1-3: which function; bits 4-7: a mode),
// four bytes of number, then the text (for formatting, "format|language|grouping").
#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxUtil.h>

#include "fuzz/FuzzSupport.h"

#include <sstream>

using namespace VexoCommon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::int32_t number = input.int32();
    const bool raw = choices & 1;
    const int mode = choices >> 4;
    // Functions 5 to 7 share the default case. Choices 0x36, for example, means no raw text,
    // function 3 and mode 3.
    switch ((choices >> 1) & 7) {
        case 0: {
            UnicodeString text = pavofuzz::text(input.rest(), raw);
            // A mode whose two low bits are both clear gets bit 0 set, so 0, 4, 8 and 12 become 1,
            // 5, 9 and 13; the others pass unchanged.
            const auto quoteMode = static_cast<LxUtil::QuoteMode>(mode | (mode & 3 ? 0 : 1));
            const UnicodeString quoted = LxUtil::quoteString(text, quoteMode);
            LxUtil::unquoteString(quoted, quoteMode);
            // The same text is now unquoted as it came, so quotes may be missing, unbalanced or
            // misplaced.
            LxUtil::unquoteString(text, quoteMode);
            const UChar* end = nullptr;
            // The parser gets a pointer without a length, so the buffer has to be terminated; end
            // is a pointer for it to set, and text must outlive its use.
            LxUtil::parseString(text.getTerminatedBuffer(), &end, quoteMode);
            break;
        }
        case 1: {
            UnicodeString text = pavofuzz::text(input.rest(), raw);
            const UChar* end = nullptr;
            bool fraction = false;
            LxUtil::parseNumber(text.getTerminatedBuffer(), &end, &fraction);
            // The last argument runs from -4 to 11, so zero and negative values are tried too.
            LxUtil::parseHexNum(text.getTerminatedBuffer(), &end, mode - 4);
            break;
        }
        case 2: {
            const UnicodeString text = pavofuzz::text(input.rest(), raw);
            std::ostringstream out;
            LxUtil::decodeBase64(text.getBuffer(), text.length(), out);
            std::istringstream in(out.str());
            // What was decoded is encoded again, with a number from 0 to 65535 (-1 gives 65535)
            // and the input text itself as both closing arguments.
            LxUtil::encodeBase64(in, number & 0xFFFF, text, text);
            LxUtil::unquoteUri(LxUtil::quoteUri(text));
            LxUtil::unquoteUri(text);
            break;
        }
        case 3: {
            const UnicodeString format = pavofuzz::text(input.part("|"), raw);
            const UnicodeString language = pavofuzz::text(input.part("|"), false);
            const UnicodeString separator = pavofuzz::text(input.rest(), false);
            const LxLang lang(language);
            LxUtil::formatNumber(number, format, separator, mode, lang, NAME_auto);
            LxUtil::formatNumber(number, format, lang);
            break;
        }
        case 4: {
            const UnicodeString text = pavofuzz::text(input.rest(), raw);
            // The lower bit wins where two are set: mode 3 gives grouping, not readable. Mode 10
            // gives readable with kanji, and mode 0 gives auto with abc.
            const LxName style(UnicodeString(mode & 1 ? u"grouping" : mode & 2 ? u"readable" : u"auto"));
            const LxName letter(UnicodeString(mode & 4 ? u"latin" : mode & 8 ? u"kanji" : u"abc"));
            LxUtil::convertKansuji(text, style, letter, text, UnicodeString());
            LxUtil::convertKansuji(number, style, letter, text, UnicodeString());
            break;
        }
        default: {
            const UnicodeString text = pavofuzz::text(input.rest(), raw);
            int year = 0, month = 0, day = 0;
            LxUtil::mjd2Date(number, year, month, day);
            LxUtil::mjd2WeekDay(number);
            // The arguments are deliberately not limited to real dates: the first lies within
            // 99999 of zero, the second runs from -128 to 127, and the third is the text's length.
            LxUtil::modifiedJulianDay(number % 100000, number >> 24, text.length());
            // Adding 1 keeps the divisor above zero for an empty text, and the cast keeps the
            // fraction: 7 with a one-unit text gives 3.5.
            LxUtil::toString(static_cast<double>(number) / (text.length() + 1));
            break;
        }
    }
    return 0;
}
