/*
 * Encodes a byte stream as Base64 text, optionally as a data URI, and decodes such text back into
 * a stream. Encoding works on blocks of whole three-byte groups and pads only at the end of the
 * input; decoding gathers six bits per letter and writes a byte whenever eight are ready.
 */
#include <PavoCommon/foundation/LxUtil.h>

#include <algorithm>
#include <cstdint>

namespace VexoCommon {

namespace {

constexpr char16_t ALPHABET[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::streamsize READ_BLOCK = 3072;  // a multiple of 3, so only the last block has a partial group

// The inverse of ALPHABET: 0 to 63, or -1 for any other character.
int sextetOf(UChar c) {
    if (c >= u'A' && c <= u'Z') return c - u'A';
    if (c >= u'a' && c <= u'z') return c - u'a' + 26;
    if (c >= u'0' && c <= u'9') return c - u'0' + 52;
    if (c == u'+') return 62;
    if (c == u'/') return 63;
    return -1;
}

}  // namespace

UnicodeString LxUtil::encodeBase64(std::istream& in, int sizeHint) {
    UnicodeString text;
    // Four letters for three bytes, plus some slack. The product is taken in 64 bits because a
    // large hint times 4 would overflow an int; a wrong hint costs only reallocation.
    const std::int64_t reserve = std::max<std::int64_t>(sizeHint, 0) * 4 / 3 + 10;
    text.getBuffer(static_cast<int32_t>(std::min<std::int64_t>(reserve, 1 << 30)));
    text.releaseBuffer(0);
    char block[READ_BLOCK];
    while (!in.fail()) {
        in.read(block, READ_BLOCK);
        const std::streamsize count = in.gcount();
        if (count <= 0) break;
        // Unsigned bytes keep values from 0x80 up from turning negative in the shifts.
        const auto* bytes = reinterpret_cast<const unsigned char*>(block);
        std::streamsize i = 0;
        for (; i + 3 <= count; i += 3) {
            // Three bytes make 24 bits, cut into four sextets: "Man" is 0x4D616E, giving 19, 22,
            // 5, 46, or "TWFu".
            const unsigned group = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
            text.append(ALPHABET[group >> 18]).append(ALPHABET[(group >> 12) & 63]);
            text.append(ALPHABET[(group >> 6) & 63]).append(ALPHABET[group & 63]);
        }
        // One or two bytes remain only when the stream has ended. Missing bits count as zero: "M"
        // gives "TQ==" and "Ma" gives "TWE=".
        if (i < count) {
            const bool two = count - i == 2;
            const unsigned group = (bytes[i] << 16) | (two ? bytes[i + 1] << 8 : 0);
            text.append(ALPHABET[group >> 18]).append(ALPHABET[(group >> 12) & 63]);
            if (two)
                text.append(ALPHABET[(group >> 6) & 63]).append(u'=');
            else
                text.append(u"==");
            break;
        }
    }
    return text;
}

// For example "data:image/png;base64," and then the encoded bytes; a parameter goes between the
// media type and ";base64".
UnicodeString LxUtil::encodeBase64(std::istream& in, int sizeHint, const UnicodeString& mediaType,
                                   const UnicodeString& parameter) {
    UnicodeString uri(u"data:");
    uri.append(mediaType);
    if (!parameter.isEmpty()) uri.append(u';').append(parameter);
    return uri.append(u";base64,").append(encodeBase64(in, sizeHint));
}

void LxUtil::decodeBase64(const UChar* text, int length, std::ostream& out) {
    if (!text) return;
    unsigned bits = 0;
    int bitCount = 0;
    for (int i = 0; i < length && text[i] != u'='; ++i) {
        const int sextet = sextetOf(text[i]);
        if (sextet < 0) continue;  // line breaks and spaces
        // At most 12 bits are still unwritten at this point, so the mask drops only bits already
        // put out. Fewer than 8 bits left at the end are discarded as padding.
        bits = ((bits << 6) | static_cast<unsigned>(sextet)) & 0xFFFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.put(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
}

}  // namespace VexoCommon
