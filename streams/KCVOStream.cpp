// The encoding-conversion output stream: UTF-16 units in host order in, a named encoding out.
#include <PavoCommon/streams/LxKCVOStream.h>
#include <PavoCommon/streams/LxMemStream.h>

#include "platform/Kcv.h"
#include "streams/StreamFault.h"

#include <cstring>
#include <string>

namespace VexoCommon {

namespace {

constexpr char16_t GETA_MARK = 0x3013;  // 〓, the substitute that geta asks for

// The stream hands its line-end mode to the converter unchanged.
constexpr bool sameMode(LxKCVOStreamBuf::LF_CONVERT mode, platform::KcvLineEnds converterMode) {
    return static_cast<std::uint32_t>(mode) == static_cast<std::uint32_t>(converterMode);
}
static_assert(sameMode(LxKCVOStreamBuf::LF_TO_CRLF, platform::KCV_LF_TO_CRLF) &&
              sameMode(LxKCVOStreamBuf::LF_TO_CR, platform::KCV_LF_TO_CR) &&
              sameMode(LxKCVOStreamBuf::CRLF_TO_LF, platform::KCV_CRLF_TO_LF) &&
              sameMode(LxKCVOStreamBuf::LF_KEEP, platform::KCV_LINE_ENDS_KEPT));

constexpr char16_t NUL = 0x0000, LINE_FEED = 0x000A, SPACE = 0x0020, REPLACEMENT = 0xFFFD;
constexpr unsigned RAW_CHUNK = 8192;

bool isLeadSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

}  // namespace

struct LxKCVOStreamBuf::State {
    platform::KcvConvContext record;
    char input[BLOCK_SIZE];  // also the put area, but its last byte (which overflow() stores)
    char output[BLOCK_SIZE];
    bool converterOpen = false;

    ~State() {
        if (converterOpen) platform::KcvClose(&record);
    }
};

LxKCVOStreamBuf::LxKCVOStreamBuf(std::ostream* target, const char* encoding, bool writeMark, LF_CONVERT mode,
                                 bool geta)
    : m_target(target) {
    auto state = std::make_unique<State>();
    platform::KcvOutputOptions output;
    output.writeMark = writeMark ? 1 : 0;
    output.geta = geta ? 1 : 0;
    output.substitute = u'?';
    output.wideSubstitute = GETA_MARK;
    output.fixedOutput = 1;
    output.lineEnds = static_cast<std::uint32_t>(mode);
    platform::KcvInputOptions input;
    input.skipMark = 0;
    input.fixed1 = 0;
    if (target == nullptr || encoding == nullptr) return;
    if (platform::KcvOpen(&state->record, &output, encoding) != platform::KCV_SUCCESS) return;
    state->converterOpen = true;
    if (platform::KcvSetSource(&state->record, &input, "UTF-16") != platform::KCV_SUCCESS) return;
    m_state = std::move(state);
    setp(m_state->input, m_state->input + BLOCK_SIZE - 1);
}

LxKCVOStreamBuf::~LxKCVOStreamBuf() {
    m_owner = nullptr;  // the stream is going away: nothing may throw from here
    if (m_state) convertPending(true);
}

bool LxKCVOStreamBuf::is_open() const {
    return m_state != nullptr;
}

void LxKCVOStreamBuf::emit(const char* data, unsigned n) {
    if (n == 0 || m_target == nullptr) return;
    m_target->write(data, n);
    if (!*m_target) markStreamBad(m_owner);
}

// One conversion step of count units from units; returns the bytes produced into the output
// block, and sets used to the units consumed.
static unsigned convertStep(platform::KcvConvContext& r, char* output, const char16_t* units, unsigned count,
                            unsigned capacity, unsigned& used, bool final) {
    r.input = reinterpret_cast<const char*>(units);
    r.consumed = 0;
    r.available = count * 2;
    r.output = output;
    r.outputBytes = 0;
    r.outputCapacity = capacity;
    r.final = final ? 1 : 0;
    platform::KcvConvert(&r);
    used = r.consumed / 2;
    return r.outputBytes;
}

bool LxKCVOStreamBuf::overLimit(unsigned more) const {
    return m_limit && m_outputLength + more > m_limit;
}

// A NUL before a line feed becomes zero bytes as wide as one character; returns their count.
unsigned LxKCVOStreamBuf::writeNulWidth(unsigned capacity) {
    State& s = *m_state;
    unsigned used = 0;
    const unsigned width = convertStep(s.record, s.output, &SPACE, 1, capacity, used, false);
    const std::string zeros(width, '\0');
    if (!overLimit(width)) emit(zeros.data(), width);
    return width;
}

// Converts units[0, available) a step at a time, each as long as fits under the limit, and
// stops once the output passes it. With atEnd the converter is told that the last run is final.
void LxKCVOStreamBuf::convertUnits(const char16_t* units, std::size_t available, bool atEnd) {
    State& s = *m_state;
    std::size_t consumed = 0;
    while (consumed < available && !overLimit(0)) {
        unsigned capacity = BLOCK_SIZE;
        const unsigned left = m_limit - m_outputLength;
        if (m_limit && left >= 1 && left <= BLOCK_SIZE - 1) capacity = left;
        std::size_t pair = consumed;
        while (pair + 1 < available && !(units[pair] == NUL && units[pair + 1] == LINE_FEED)) ++pair;
        const bool hasPair = pair + 1 < available;
        unsigned produced = 0, used = 0;
        if (hasPair && pair == consumed) {
            produced = writeNulWidth(capacity);
            used = 1;
        } else {
            const std::size_t end = hasPair ? pair : available;
            produced = convertStep(s.record, s.output, units + consumed,
                                   static_cast<unsigned>(end - consumed), capacity, used, atEnd && !hasPair);
            if (!overLimit(produced)) emit(s.output, produced);
        }
        consumed += used;
        if (produced == 0) {
            if (m_limit) m_outputLength = m_limit + 1;
            if (used == 0) break;
        }
        m_outputLength += produced;
    }
}

// The closing shift sequence of a stateful encoding.
void LxKCVOStreamBuf::writeClosingShift() {
    State& s = *m_state;
    unsigned used = 0;
    const unsigned produced = convertStep(s.record, s.output, nullptr, 0, BLOCK_SIZE, used, true);
    if (!overLimit(produced)) emit(s.output, produced);
    m_outputLength += produced;
}

// Converts the units in the put area; with atEnd also what waits (a NUL, a lead surrogate, an
// odd byte) and the closing shift sequence. False when nothing can be converted.
bool LxKCVOStreamBuf::convertPending(bool atEnd) {
    if (!m_state || pbase() == nullptr) return false;
    State& s = *m_state;
    const std::size_t bytes = static_cast<std::size_t>(pptr() - pbase());
    std::u16string units(bytes / 2, u'\0');
    std::memcpy(units.data(), s.input, units.size() * 2);
    bool oddByte = bytes % 2 != 0;
    const char odd = oddByte ? s.input[bytes - 1] : 0;
    std::size_t held = 0;
    if (!atEnd && !units.empty() && (units.back() == NUL || isLeadSurrogate(units.back()))) held = 1;
    // An incomplete unit at the very end is malformed text.
    if (atEnd && oddByte) {
        units.push_back(REPLACEMENT);
        oddByte = false;
    }
    const std::size_t available = units.size() - held;
    convertUnits(units.data(), available, atEnd);
    if (atEnd && !overLimit(0)) writeClosingShift();
    // What waits moves to the start of the put area.
    std::size_t keep = 0;
    if (held) {
        std::memcpy(s.input, units.data() + available, 2);
        keep = 2;
    }
    if (oddByte) s.input[keep++] = odd;
    setp(s.input, s.input + BLOCK_SIZE - 1);
    pbump(static_cast<int>(keep));
    return true;
}

LxKCVOStreamBuf::int_type LxKCVOStreamBuf::overflow(int_type c) {
    if (!m_state || pbase() == nullptr) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::eof();
    // The put area's end is the block's last byte: store it there and convert the full block.
    *pptr() = traits_type::to_char_type(c);
    setp(m_state->input, m_state->input + BLOCK_SIZE);
    pbump(static_cast<int>(BLOCK_SIZE));
    if (sync() != 0) return traits_type::eof();
    return c;
}

int LxKCVOStreamBuf::sync() {
    if (!m_state || pbase() == nullptr) return -1;
    convertPending(false);
    return (m_target && !*m_target) ? -1 : 0;
}

bool LxKCVOStreamBuf::isLimitOver() {
    sync();
    return m_limit && m_outputLength > m_limit;
}

std::ostream* LxKCVOStreamBuf::getOutputStream() {
    sync();
    return m_target;
}

void LxKCVOStreamBuf::writeRawBuffer(const char* data, unsigned n) {
    sync();
    if (data == nullptr) return;
    if (!m_limit) {
        emit(data, n);
    } else if (m_outputLength < m_limit) {
        emit(data, std::min(n, m_limit - m_outputLength));
    }
    m_outputLength += n;
}

void LxKCVOStreamBuf::writeRawStream(std::istream& in) {
    sync();
    if (m_target == nullptr) return;
    if (!m_limit) {
        // Inserting an empty stream would fail the target, and with it all later output.
        std::streambuf* source = in.rdbuf();
        if (source == nullptr || traits_type::eq_int_type(source->sgetc(), traits_type::eof())) return;
        *m_target << source;
        if (!*m_target) markStreamBad(m_owner);
        return;
    }
    if (m_outputLength > m_limit) return;
    LxMemStream copy(&in, RAW_CHUNK, false);
    std::uint64_t n = copy.size();
    if (m_outputLength + n <= m_limit) {
        const char* data = nullptr;
        while (unsigned got = copy.getBuffer(data)) emit(data, got);
        m_outputLength += static_cast<unsigned>(n);
        return;
    }
    const char* data = nullptr;
    while (m_outputLength <= m_limit) {
        unsigned got = copy.getBuffer(data);
        if (got == 0) break;
        unsigned fits = m_outputLength < m_limit ? std::min(got, m_limit - m_outputLength) : 0;
        emit(data, fits);
        m_outputLength += got;
    }
}

// The stream.

LxKCVOStream::LxKCVOStream(std::ostream* target, const char* encoding, bool writeMark, LF_CONVERT mode,
                           bool geta)
    : std::ostream(nullptr), m_buf(target, encoding, writeMark, mode, geta) {
    init(&m_buf);
    m_buf.setOwner(this);
}

LxKCVOStream::~LxKCVOStream() = default;

LxKCVOStream& LxKCVOStream::writeString(const UnicodeString& text) {
    if (!text.isBogus() && text.length() > 0)
        write(reinterpret_cast<const char*>(text.getBuffer()),
              2 * static_cast<std::streamsize>(text.length()));
    return *this;
}

LxKCVOStream& LxKCVOStream::writeRawBuffer(const char* data, unsigned n) {
    m_buf.writeRawBuffer(data, n);
    return *this;
}

LxKCVOStream& LxKCVOStream::writeRawStream(std::istream& in) {
    m_buf.writeRawStream(in);
    return *this;
}

}  // namespace VexoCommon
