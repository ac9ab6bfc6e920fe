// Number formatting with any format text: the result is the library's own text, the same from
// call to call, and still whole after the format it was made from is gone.
// Input: one byte of choices (bits 0-3: grouping size; bit 4: raw UTF-16), four bytes of number,
// then "format|language|separator".
#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxUtil.h>

#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <memory>

using namespace VexoCommon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::int32_t number = input.int32();
    // On the heap, so that a result that still pointed into the format would be read after free.
    auto format = std::make_unique<UnicodeString>(pavofuzz::text(input.part("|"), choices & 16));
    const LxLang lang(pavofuzz::text(input.part("|"), false));
    const UnicodeString separator = pavofuzz::text(input.rest(), false);

    UnicodeString plain = LxUtil::formatNumber(number, *format, lang);
    UnicodeString grouped = LxUtil::formatNumber(number, *format, separator, choices & 15, lang, NAME_auto);
    const UnicodeString plainAgain = LxUtil::formatNumber(number, *format, lang);
    if (plain != plainAgain) std::abort();

    const UnicodeString before = plain;
    format->setTo(u'#');  // a host that changes its format afterwards changes nothing it was given
    format.reset();
    if (plain != before) std::abort();
    std::string bytes;
    plain.toUTF8String(bytes);
    grouped.toUTF8String(bytes);
    return 0;
}
