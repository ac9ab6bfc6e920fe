// The conversion library on ICU. A conversion decodes the source into UTF-16 units and encodes
// those into the target; UTF-16 in host order on either side is taken or written directly, so
// that writing from UTF-16 consumes exactly the units whose bytes fit the output.
#include "platform/Kcv.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>

namespace VexoCommon::platform {

namespace {

// A converter or detector that could not be made for want of memory is no unknown encoding.
void requireMemory(UErrorCode status) {
    if (status == U_MEMORY_ALLOCATION_ERROR) throw std::bad_alloc();
}

constexpr char16_t BYTE_ORDER_MARK = 0xFEFF;
constexpr char16_t REPLACEMENT = 0xFFFD;
constexpr char16_t GETA = 0x3013;
constexpr unsigned MAX_CLOSING_BYTES = 32;  // room asked for a closing shift sequence

// Targets that are not offered, by the converter's own name. Writing clones the target converter
// (to try a character against the room left, and to probe for the geta mark), and ICU's
// compound-text converter shares its tables with its clones, so that closing one frees them
// under the other.
const char* const UNCLONABLE_TARGETS[] = {"x11-compound-text"};

bool clonesSafely(const UConverter* converter) {
    UErrorCode error = U_ZERO_ERROR;
    const char* name = ucnv_getName(converter, &error);
    if (U_FAILURE(error)) return false;
    return std::none_of(std::begin(UNCLONABLE_TARGETS), std::end(UNCLONABLE_TARGETS),
                        [&](const char* unclonable) { return std::strcmp(name, unclonable) == 0; });
}

#if U_IS_BIG_ENDIAN
const char HOST_UTF16[] = "UTF-16BE";
#else
const char HOST_UTF16[] = "UTF-16LE";
#endif

bool equalsNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// The names the streams pass that ICU knows by others; "UTF-16" means host order, no mark.
struct NameAlias {
    const char* name;
    const char* icuName;
};
constexpr NameAlias ALIASES[] = {
    {"ChineseBIG5", "Big5"},       {"ChineseGBK", "GBK"},  {"KoreanKSC", "windows-949"},
    {"WINDOWS31J", "windows-31j"}, {"UTF-16", HOST_UTF16}, {"", "UTF-8"},
};

const char* icuName(const char* name) {
    for (const NameAlias& alias : ALIASES)
        if (equalsNoCase(name, alias.name)) return alias.icuName;
    return name;
}

bool isHostUtf16(const char* name) {
    return std::strcmp(icuName(name), HOST_UTF16) == 0;
}

// Malformed or unmapped input reads as U+FFFD.
void toUnicodeReplacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                          UConverterCallbackReason reason, UErrorCode* error) {
    if (reason > UCNV_IRREGULAR) return;
    *error = U_ZERO_ERROR;
    UChar replacement = REPLACEMENT;
    ucnv_cbToUWriteUChars(args, &replacement, 1, 0, error);
}

struct Conversion {
    icu::LocalUConverterPointer source;  // null: UTF-16 in host order
    icu::LocalUConverterPointer target;  // null: UTF-16 in host order
    bool targetIsUnicode = false;        // the target has a byte-order mark
    KcvOutputOptions output;
    KcvInputOptions input;
    bool atStart = true;       // no unit decoded yet (for skipMark)
    bool markWritten = false;  // the target's mark, when asked for, is out
    bool pendingCR = false;    // CRLF_TO_LF: a carriage return waits for what follows
    std::u16string pivot;      // decoded units not yet encoded
};

Conversion* conversionOf(KcvConvContext* context) {
    return static_cast<Conversion*>(context->impl);
}

// Writes units as bytes in host order.
void appendUnits(char* out, const std::u16string& units) {
    const char* bytes = reinterpret_cast<const char*>(units.data());
    std::copy(bytes, bytes + units.size() * 2, out);
}

// Applies the line-end mode to units, appending to out; carriage returns waiting across calls
// are kept in the conversion.
void applyLineEnds(Conversion& c, const char16_t* units, std::size_t n, std::u16string& out) {
    for (std::size_t i = 0; i < n; ++i) {
        char16_t u = units[i];
        switch (c.output.lineEnds) {
            case KCV_LF_TO_CRLF:
                if (u == u'\n') out.push_back(u'\r');
                out.push_back(u);
                break;
            case KCV_LF_TO_CR: out.push_back(u == u'\n' ? u'\r' : u); break;
            case KCV_CRLF_TO_LF:
                if (c.pendingCR) {
                    c.pendingCR = false;
                    if (u != u'\n') out.push_back(u'\r');
                }
                if (u == u'\r')
                    c.pendingCR = true;
                else
                    out.push_back(u);
                break;
            default: out.push_back(u); break;
        }
    }
}

// Encodes units into the output without passing its capacity; returns the units used.
std::size_t encode(KcvConvContext* context, Conversion& c, const char16_t* units, std::size_t n) {
    char* out = context->output;
    auto room = [&] { return context->outputCapacity - context->outputBytes; };
    std::u16string buffer;
    if (c.target.isNull()) {
        // UTF-16 in host order: units go out as they are, after line ends are applied.
        std::size_t used = 0;
        while (used < n && room() >= 4) {
            std::size_t take = std::min<std::size_t>(n - used, room() / 4);
            buffer.clear();
            applyLineEnds(c, units + used, take, buffer);
            appendUnits(out + context->outputBytes, buffer);
            context->outputBytes += static_cast<std::uint32_t>(buffer.size() * 2);
            used += take;
        }
        return used;
    }
    if (c.output.writeMark && c.targetIsUnicode && !c.markWritten) {
        if (room() < 4) return 0;
        UErrorCode error = U_ZERO_ERROR;
        const UChar mark = BYTE_ORDER_MARK;
        const UChar* from = &mark;
        char* to = out + context->outputBytes;
        ucnv_fromUnicode(c.target.getAlias(), &to, out + context->outputCapacity, &from, &mark + 1, nullptr,
                         false, &error);
        context->outputBytes = static_cast<std::uint32_t>(to - out);
        c.markWritten = true;
    }
    // Worst case of one unit: the longest character, doubled by a line end, and a waiting CR.
    std::size_t perUnit = 2u * ucnv_getMaxCharSize(c.target.getAlias()) + 1;
    std::size_t used = 0;
    while (used < n) {
        std::size_t safe = room() / (perUnit + 1);
        std::size_t take = std::min(n - used, safe);
        if (take > 1 && U16_IS_LEAD(units[used + take - 1])) --take;  // keep a pair together
        bool trial = take == 0;
        if (trial) take = (U16_IS_LEAD(units[used]) && used + 1 < n) ? 2 : 1;
        buffer.clear();
        bool savedCR = c.pendingCR;
        applyLineEnds(c, units + used, take, buffer);
        UErrorCode error = U_ZERO_ERROR;
        icu::LocalUConverterPointer saved(trial ? ucnv_clone(c.target.getAlias(), &error) : nullptr);
        if (trial && U_FAILURE(error)) return used;
        char scratch[128];
        char* to = trial ? scratch : out + context->outputBytes;
        char* limit = trial ? scratch + sizeof(scratch) : out + context->outputCapacity;
        const UChar* from = buffer.data();
        ucnv_fromUnicode(c.target.getAlias(), &to, limit, &from, buffer.data() + buffer.size(), nullptr,
                         false, &error);
        if (trial) {
            std::size_t produced = static_cast<std::size_t>(to - scratch);
            if (U_FAILURE(error) || produced > room()) {
                // It does not fit: the converter and the line-end state go back to before it.
                c.target = std::move(saved);
                c.pendingCR = savedCR;
                return used;
            }
            std::memcpy(out + context->outputBytes, scratch, produced);
            context->outputBytes += static_cast<std::uint32_t>(produced);
        } else {
            if (U_FAILURE(error)) context->status = KCV_STATUS_ERROR;
            context->outputBytes = static_cast<std::uint32_t>(to - out);
        }
        used += take;
    }
    return used;
}

// Writes what the target holds at the end: a waiting CR and the closing shift sequence.
void finish(KcvConvContext* context, Conversion& c) {
    if (context->outputCapacity - context->outputBytes < MAX_CLOSING_BYTES) return;
    std::u16string tail;
    if (c.pendingCR) {
        tail.push_back(u'\r');
        c.pendingCR = false;
    }
    char* out = context->output;
    if (c.target.isNull()) {
        appendUnits(out + context->outputBytes, tail);
        context->outputBytes += static_cast<std::uint32_t>(tail.size() * 2);
        return;
    }
    UErrorCode error = U_ZERO_ERROR;
    const UChar* from = tail.data();
    char* to = out + context->outputBytes;
    ucnv_fromUnicode(c.target.getAlias(), &to, out + context->outputCapacity, &from,
                     tail.data() + tail.size(), nullptr, true, &error);
    context->outputBytes = static_cast<std::uint32_t>(to - out);
}

icu::LocalUConverterPointer openConverter(const char* name) {
    UErrorCode error = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open(icuName(name), &error));
    requireMemory(error);
    if (U_FAILURE(error)) return icu::LocalUConverterPointer();
    return converter;
}

}  // namespace

int KcvOpen(KcvConvContext* context, const KcvOutputOptions* options, const char* target) {
    if (context == nullptr || options == nullptr || target == nullptr) return KCV_FAILURE;
    auto c = std::make_unique<Conversion>();
    c->output = *options;
    if (!isHostUtf16(target)) {
        c->target = openConverter(target);
        if (c->target.isNull() || !clonesSafely(c->target.getAlias())) return KCV_FAILURE;
        UErrorCode error = U_ZERO_ERROR;
        const char* canonical = ucnv_getName(c->target.getAlias(), &error);
        c->targetIsUnicode = U_SUCCESS(error) && std::strncmp(canonical, "UTF", 3) == 0;
        UChar substitute = options->substitute ? options->substitute : u'?';
        if (options->geta) {
            // U+3013 only where the target has it.
            UErrorCode probe = U_ZERO_ERROR;
            const icu::LocalUConverterPointer test(ucnv_clone(c->target.getAlias(), &probe));
            if (U_SUCCESS(probe)) {
                ucnv_setFromUCallBack(test.getAlias(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                                      &probe);
                char bytes[16];
                UChar geta = options->wideSubstitute ? options->wideSubstitute : GETA;
                ucnv_fromUChars(test.getAlias(), bytes, sizeof(bytes), &geta, 1, &probe);
                if (U_SUCCESS(probe)) substitute = geta;
            }
        }
        ucnv_setSubstString(c->target.getAlias(), &substitute, 1, &error);
        if (U_FAILURE(error)) {
            error = U_ZERO_ERROR;
            UChar question = u'?';
            ucnv_setSubstString(c->target.getAlias(), &question, 1, &error);
        }
    }
    if (context->impl) KcvClose(context);
    context->impl = c.release();
    return KCV_SUCCESS;
}

int KcvSetSource(KcvConvContext* context, const KcvInputOptions* options, const char* source) {
    Conversion* c = context ? conversionOf(context) : nullptr;
    if (c == nullptr || options == nullptr) return KCV_FAILURE;
    c->input = *options;
    if (source == nullptr) source = "";
    c->source.adoptInstead(nullptr);
    if (isHostUtf16(source)) return KCV_SUCCESS;
    c->source = openConverter(source);
    if (c->source.isNull()) return KCV_FAILURE;
    UErrorCode error = U_ZERO_ERROR;
    ucnv_setToUCallBack(c->source.getAlias(), toUnicodeReplacement, nullptr, nullptr, nullptr, &error);
    return U_SUCCESS(error) ? 0 : 1;
}

int KcvConvert(KcvConvContext* context) {
    Conversion* c = context ? conversionOf(context) : nullptr;
    if (c == nullptr) return KCV_FAILURE;
    context->status = 0;
    std::size_t inBytes = context->available > context->consumed ? context->available - context->consumed : 0;
    static const char NO_INPUT = 0;
    const char* in = inBytes > 0 && context->input ? context->input + context->consumed : &NO_INPUT;
    if (in == &NO_INPUT) inBytes = 0;
    if (c->source.isNull() && c->pivot.empty()) {
        // Units straight from the input; an odd byte stays for the next call.
        std::size_t n = inBytes / 2;
        std::u16string units(n, u'\0');
        std::memcpy(units.data(), in, n * 2);
        std::size_t skip = 0;
        if (c->atStart && n > 0) {
            c->atStart = false;
            if (c->input.skipMark && units[0] == BYTE_ORDER_MARK) skip = 1;
        }
        std::size_t used = skip + encode(context, *c, units.data() + skip, n - skip);
        context->consumed += static_cast<std::uint32_t>(used * 2);
    } else {
        if (c->source.isValid()) {
            std::u16string decoded(inBytes + 16, u'\0');
            UErrorCode error = U_ZERO_ERROR;
            const char* from = in;
            UChar* to = decoded.data();
            for (;;) {
                ucnv_toUnicode(c->source.getAlias(), &to, decoded.data() + decoded.size(), &from,
                               in + inBytes, nullptr, context->final != 0, &error);
                if (error != U_BUFFER_OVERFLOW_ERROR) break;
                std::size_t at = static_cast<std::size_t>(to - decoded.data());
                decoded.resize(decoded.size() * 2);
                to = decoded.data() + at;
                error = U_ZERO_ERROR;
            }
            requireMemory(error);
            if (U_FAILURE(error)) context->status = KCV_STATUS_ERROR;
            decoded.resize(static_cast<std::size_t>(to - decoded.data()));
            context->consumed += static_cast<std::uint32_t>(from - in);
            std::size_t skip = 0;
            if (c->atStart && !decoded.empty()) {
                c->atStart = false;
                if (c->input.skipMark && decoded[0] == BYTE_ORDER_MARK) skip = 1;
            }
            c->pivot.append(decoded, skip);
        } else {
            std::size_t n = inBytes / 2;
            std::size_t at = c->pivot.size();
            c->pivot.resize(at + n);
            std::memcpy(c->pivot.data() + at, in, n * 2);
            context->consumed += static_cast<std::uint32_t>(n * 2);
        }
        std::size_t used = encode(context, *c, c->pivot.data(), c->pivot.size());
        c->pivot.erase(0, used);
    }
    if (context->final && c->pivot.empty() && context->consumed >= context->available) finish(context, *c);
    return KCV_SUCCESS;
}

int KcvClose(KcvConvContext* context) {
    if (context == nullptr) return KCV_FAILURE;
    delete conversionOf(context);
    context->impl = nullptr;
    return KCV_SUCCESS;
}

int KcvDetect(KcvDetectRecord* record) {
    if (record == nullptr || record->sample == nullptr || record->sampleLength == 0) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(record->sample);
    std::uint32_t n = record->sampleLength;
    record->markFound =
        (n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ||
        (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)));
    UErrorCode error = U_ZERO_ERROR;
    const icu::LocalUCharsetDetectorPointer detector(ucsdet_open(&error));
    requireMemory(error);
    if (U_FAILURE(error)) return 0;
    // ICU makes the detector with its own new, which answers null without a failed status.
    if (detector.isNull()) throw std::bad_alloc();
    ucsdet_setText(detector.getAlias(), record->sample, static_cast<int32_t>(n), &error);
    const UCharsetMatch* match = ucsdet_detect(detector.getAlias(), &error);
    int found = 0;
    // A guess below this confidence is no recognition.
    constexpr int32_t MIN_CONFIDENCE = 10;
    if (U_SUCCESS(error) && match && ucsdet_getConfidence(match, &error) >= MIN_CONFIDENCE) {
        const char* name = ucsdet_getName(match, &error);
        if (U_SUCCESS(error) && name) {
            std::strncpy(record->name, name, sizeof(record->name) - 1);
            record->name[sizeof(record->name) - 1] = '\0';
            found = KCV_RECOGNISED;
        }
    }
    requireMemory(error);
    return found;
}

}  // namespace VexoCommon::platform
