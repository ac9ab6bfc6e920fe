// The conversion library: text between named character encodings, on ICU's converters and
// charset detector. Records are plain structures owned by the caller.
#pragma once

#include <cstdint>

namespace VexoCommon::platform {

/// Results of the calls, and the status of a conversion.
constexpr int KCV_SUCCESS = 0;                 ///< KcvOpen, KcvSetSource, KcvConvert, KcvClose
constexpr int KCV_FAILURE = 1;                 ///< the same calls, when they fail
constexpr int KCV_RECOGNISED = 1;              ///< KcvDetect found an encoding
constexpr std::uint32_t KCV_STATUS_ERROR = 1;  ///< KcvConvert met a conversion error

/// The line-end modes of output.
enum KcvLineEnds : std::uint32_t {
    KCV_LF_TO_CRLF = 0,
    KCV_LF_TO_CR = 1,
    KCV_CRLF_TO_LF = 2,
    KCV_LINE_ENDS_KEPT = 3,
};

/// One conversion from a source encoding to a target encoding, with its state across calls.
struct KcvConvContext {
    const char* input = nullptr;    ///< the bytes to convert
    std::uint32_t consumed = 0;     ///< input bytes used; advanced by KcvConvert
    std::uint32_t available = 0;    ///< input bytes present
    char* output = nullptr;         ///< where converted bytes go
    std::uint32_t outputBytes = 0;  ///< bytes in output; advanced by KcvConvert
    std::uint32_t outputCapacity = 0;
    std::uint32_t status = 0;  ///< KCV_STATUS_ERROR: a conversion error
    std::uint32_t final = 0;   ///< set by the caller: no input follows this call's
    void* impl = nullptr;      ///< the converter's own state
};

/// How output is written.
struct KcvOutputOptions {
    std::uint32_t writeMark = 0;  ///< begin with the target's byte-order mark, if it has one
    std::uint32_t geta = 0;       ///< what the target lacks becomes U+3013 where it has one
    std::uint32_t fixed = 1;
    std::uint16_t substitute = 0;      ///< the substitution character (0: "?")
    std::uint16_t wideSubstitute = 0;  ///< the one that geta selects (0: U+3013)
    std::uint32_t fixedOutput = 0;
    std::uint32_t lineEnds = KCV_LINE_ENDS_KEPT;  ///< a KcvLineEnds mode
    std::uint32_t reserved = 0;
};

/// How input is read.
struct KcvInputOptions {
    std::uint32_t skipMark = 0;  ///< drop a byte-order mark at the start of the text
    std::uint32_t fixed1 = 1;
    std::uint32_t fixed2 = 1;
};

/// A sample to guess the encoding of.
struct KcvDetectRecord {
    const char* sample = nullptr;
    std::uint32_t zero = 0;
    std::uint32_t sampleLength = 0;
    char name[268] = {};          ///< the encoding found
    std::uint32_t markFound = 0;  ///< the sample begins with a byte-order mark
};

/// Sets up the target encoding; KCV_SUCCESS or KCV_FAILURE. "UTF-16" is UTF-16 in host order without a mark.
int KcvOpen(KcvConvContext* context, const KcvOutputOptions* options, const char* target);
/// Sets up the source encoding ("" reads UTF-8); KCV_SUCCESS or KCV_FAILURE. Names this system's converter
/// lacks are known too: "ChineseBIG5", "ChineseGBK", "KoreanKSC", "WINDOWS31J".
int KcvSetSource(KcvConvContext* context, const KcvInputOptions* options, const char* source);
/// Converts input from consumed to available, appending to output without passing the
/// capacity; input whose output does not fit stays unconsumed. Malformed input reads as U+FFFD.
/// With final set, what the converter holds is written and a stateful target is shifted back.
int KcvConvert(KcvConvContext* context);
/// Releases what KcvOpen and KcvSetSource set up.
int KcvClose(KcvConvContext* context);
/// KCV_RECOGNISED when the sample's encoding was recognised (name and markFound set), else 0.
int KcvDetect(KcvDetectRecord* record);

}  // namespace VexoCommon::platform
