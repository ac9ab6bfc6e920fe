// The encoding-conversion input stream: bytes of a named encoding in, UTF-16LE out.
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/streams/LxKCVStream.h>
#include <PavoCommon/streams/LxUri.h>

#include "platform/Kcv.h"
#include "streams/PutBack.h"
#include "streams/StreamFault.h"

#include <unicode/locid.h>

#include <cstring>
#include <string>

namespace VexoCommon {

namespace {

// Runs source bytes through a converter record that keeps its state between calls: convertNext()
// tops up the input block and converts, and underflow() repeats that until there is output to
// serve. The constructor settles the encoding, detecting it from a sample when none is named, and
// converts the first block at once, so is_open() also answers for that first conversion. Which
// buffers exist tells the phase: both while converting, output alone once conversion has ended,
// neither after a failed start.
constexpr std::size_t DETECT_SAMPLE = 2048;
constexpr std::uint32_t DETECT_SHORT_SAMPLE = 128;

// The converter's names for the encodings the library knows by several.
struct SourceName {
    LxNameEnum id;
    const char* name;
};
constexpr SourceName SOURCE_NAMES[] = {
    {NAME_BIG5, "ChineseBIG5"},        {NAME_CHINESEBIG5, "ChineseBIG5"},  {NAME_CHINESEGBK, "ChineseGBK"},
    {NAME_GB2312, "ChineseGBK"},       {NAME_GBK, "ChineseGBK"},           {NAME_EUC_JP, "EUC-JP"},
    {NAME_ISO_2022_JP, "ISO-2022-JP"}, {NAME_ISO_IR_149, "KoreanKSC"},     {NAME_KOREAN, "KoreanKSC"},
    {NAME_KOREANKSC, "KoreanKSC"},     {NAME_KS_C_5601_1987, "KoreanKSC"}, {NAME_SHIFT_JIS, "WINDOWS31J"},
    {NAME_SHIFT__JIS, "WINDOWS31J"},   {NAME_WINDOWS31J, "WINDOWS31J"},    {NAME_WINDOWS_31J, "WINDOWS31J"},
};

// Looks the name up in upper case, so "gbk" is searched as "GBK"; the root locale keeps the result
// independent of the user's language. A name outside the table goes to the converter as the caller
// wrote it.
std::string sourceName(const char* encoding) {
    if (encoding == nullptr) return {};
    UnicodeString upper(encoding, -1, US_INV);
    upper.toUpper(icu::Locale::getRoot());
    LxNameEnum id = LxNameTable::getSharedNameEnum(upper);
    for (const SourceName& entry : SOURCE_NAMES)
        if (entry.id == id) return entry.name;
    return encoding;
}

std::string narrow(const UnicodeString& text) {
    std::string bytes;
    text.toUTF8String(bytes);
    return bytes;
}

}  // namespace

struct LxKCVStreamBuf::State {
    platform::KcvConvContext record;
    std::unique_ptr<char[]> input;   // BLOCK_SIZE; exists while conversion goes on
    std::unique_ptr<char[]> output;  // PUTBACK_SIZE + BLOCK_SIZE; exists from a good set-up on
    bool converterOpen = false;

    ~State() {
        if (converterOpen) platform::KcvClose(&record);
    }
    // Clearing the flag keeps the destructor from closing the converter a second time. The output
    // buffer stays, since the reader may still step back into it.
    void endConversion() {
        if (converterOpen) platform::KcvClose(&record);
        converterOpen = false;
        input.reset();
    }
};

LxKCVStreamBuf::LxKCVStreamBuf(std::istream* source, const char* encoding)
    : m_state(std::make_unique<State>()), m_source(source) {
    bool skipMark = true;
    // Declared out here because encoding points into it until init() has run.
    std::string detected;
    if (encoding == nullptr && source) {
        UnicodeString name;
        if (LxKCVStream::detectEncoding(source, name, skipMark)) {
            detected = narrow(name);
            encoding = detected.c_str();
        }
    }
    if (!init(encoding, skipMark)) return;
    State& s = *m_state;
    s.output = std::make_unique<char[]>(PUTBACK_SIZE + BLOCK_SIZE);
    s.input = std::make_unique<char[]>(BLOCK_SIZE);
    s.record.input = s.input.get();
    s.record.output = s.output.get();
    s.record.outputCapacity = BLOCK_SIZE;
    // A failed first conversion removes the output as well, which makes is_open() false and
    // underflow() return the end at once.
    if (!convertNext()) {
        s.endConversion();
        s.output.reset();
        return;
    }
    // This range may be empty when the first block gave no output; the first read then goes to
    // underflow(), which converts further.
    setg(s.output.get(), s.output.get(), s.output.get() + s.record.outputBytes);
}

LxKCVStreamBuf::~LxKCVStreamBuf() = default;

bool LxKCVStreamBuf::is_open() const {
    return m_state->output != nullptr;
}

bool LxKCVStreamBuf::init(const char* encoding, bool skipMark) {
    State& s = *m_state;
    s.record = {};
    platform::KcvOutputOptions output;
    output.fixed = 1;  // line ends stay as they are (the default of the options)
    platform::KcvInputOptions input;
    input.skipMark = skipMark ? 1 : 0;
    if (platform::KcvOpen(&s.record, &output, "UTF-16") != platform::KCV_SUCCESS) return false;
    s.converterOpen = true;
    std::string name = sourceName(encoding);
    if (platform::KcvSetSource(&s.record, &input, name.c_str()) != platform::KCV_SUCCESS) {
        s.endConversion();
        return false;
    }
    return true;
}

// Reads the next input after what is left unconsumed and converts it into the output after
// the bytes already there; false on a conversion error.
bool LxKCVStreamBuf::convertNext() {
    State& s = *m_state;
    platform::KcvConvContext& r = s.record;
    // With 100 bytes available and 97 consumed, the 3 left over, perhaps the start of a character,
    // move to the front and the read asks for BLOCK_SIZE - 3 more. The two ranges can overlap,
    // hence memmove.
    std::uint32_t left = r.available - r.consumed;
    std::memmove(s.input.get(), s.input.get() + r.consumed, left);
    r.available = left;
    r.consumed = 0;
    if (m_source && !m_source->eof() && !m_source->fail()) {
        m_source->read(s.input.get() + left, BLOCK_SIZE - left);
        r.available += static_cast<std::uint32_t>(m_source->gcount());
        if (m_source->bad()) markStreamBad(m_owner);
    }
    // A short read sets eofbit and failbit, so the block that reaches the source's end is already
    // converted as final. When the source ends exactly on a block's edge, it takes one more call,
    // whose read gets nothing.
    r.final = (m_source == nullptr || m_source->eof() || m_source->fail()) ? 1 : 0;
    platform::KcvConvert(&r);
    return r.status != platform::KCV_STATUS_ERROR;
}

LxKCVStreamBuf::int_type LxKCVStreamBuf::underflow() {
    State& s = *m_state;
    if (!s.output) return traits_type::eof();
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // No input buffer means conversion has ended and its last output has been read.
    if (!s.input) return traits_type::eof();
    std::size_t keep = keepForPutBack(s.output.get(), eback(), gptr(), PUTBACK_SIZE);
    s.record.output = s.output.get();
    // Output is appended after the kept bytes, so both the count and the capacity include them:
    // with 4 bytes kept, the count starts at 4 and the capacity is BLOCK_SIZE + 4.
    s.record.outputBytes = static_cast<std::uint32_t>(keep);
    s.record.outputCapacity = static_cast<std::uint32_t>(keep + BLOCK_SIZE);
    for (;;) {
        bool ok = convertNext();
        // Progress is measured against keep, because the kept bytes alone would make outputBytes
        // nonzero.
        if (ok && s.record.outputBytes > keep) break;
        // Once the source ends and the converter has nothing left, conversion is over; input
        // that gave no output yet (part of a character) is followed by more.
        if (!ok || s.record.final) {
            s.endConversion();
            // An empty range behind the kept bytes lets the reader still put back after the end.
            // Output from a step that failed is not served.
            setg(s.output.get(), s.output.get() + keep, s.output.get() + keep);
            return traits_type::eof();
        }
    }
    setg(s.output.get(), s.output.get() + keep, s.output.get() + s.record.outputBytes);
    return traits_type::to_int_type(*gptr());
}

LxKCVStream::LxKCVStream(std::istream* source, const char* encoding)
    : std::istream(nullptr), m_buf(source, encoding) {
    init(&m_buf);
    m_buf.setOwner(this);
}

LxKCVStream::~LxKCVStream() = default;

// Judges the encoding from the first bytes and leaves the stream at position 0, not where it stood
// before, so the source has to be seekable. With no bytes to judge, name and markFound stay
// untouched.
bool LxKCVStream::detectEncoding(std::istream* in, UnicodeString& name, bool& markFound) {
    if (in == nullptr) return false;
    // A sample that cannot be allocated throws: "nothing detected" would be a wrong answer.
    auto sample = std::make_unique_for_overwrite<char[]>(DETECT_SAMPLE);
    platform::KcvDetectRecord record;
    std::uint32_t length = 0;
    if (!in->eof()) {
        in->read(sample.get(), DETECT_SAMPLE);
        length = static_cast<std::uint32_t>(in->gcount());
    }
    // A source shorter than the sample has failed by now, and seekg() does nothing on a failed
    // stream.
    if (in->fail()) in->clear();
    in->seekg(0);
    if (length == 0) return false;
    record.sample = sample.get();
    record.sampleLength = length;
    if (platform::KcvDetect(&record) != platform::KCV_RECOGNISED) return false;
    // Taken from the full sample, before the second pass below reuses the record on its first 128
    // bytes; that pass changes neither name nor markFound.
    name = UnicodeString::fromUTF8(record.name);
    markFound = record.markFound != 0;
    if (length > DETECT_SHORT_SAMPLE) {
        record.sampleLength = DETECT_SHORT_SAMPLE;
        return platform::KcvDetect(&record) != 0;
    }
    return true;
}

// Opens a stream of its own on the URI and deletes it on return, so a caller who wants the content
// has to open the URI again.
bool LxKCVStream::detectEncoding(const char* uri, UnicodeString& name, bool& markFound) {
    if (uri == nullptr) return false;
    LxUri target(UnicodeString(uri), LxUri::URISTR_CSS);
    std::unique_ptr<std::istream> in(target.getStream());
    if (!in) return false;
    return detectEncoding(in.get(), name, markFound);
}

void LxKCVStream::setKCVTablePath(const UnicodeString&) {}

}  // namespace VexoCommon
