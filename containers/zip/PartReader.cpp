#include "containers/zip/PartReader.h"

#include <PavoCommon/xml/LxXmlUtil.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

namespace VexoCommon::containers {

namespace {

// The declaration's opening in the encodings that a package part may use (UTF-8, UTF-16 in either
// order). The parser would read the external subset and external entities that it names.
const std::array<std::string, 3> DOCTYPE_OPENINGS = {
    std::string("<!DOCTYPE"),
    std::string("<\0!\0D\0O\0C\0T\0Y\0P\0E\0", 18),
    std::string("\0<\0!\0D\0O\0C\0T\0Y\0P\0E", 18),
};
constexpr size_t LONGEST_OPENING = 18;
constexpr size_t BLOCK = 4096;

// A package part is UTF-8 or UTF-16, and its declaration names no other encoding: in the other
// encodings that the parser decodes, the openings above would not be seen. start holds the part's
// first bytes.
bool inPackageEncoding(const std::vector<char>& start) {
    const auto byte = [&](size_t i) {
        return i < start.size() ? static_cast<unsigned char>(start[i]) : 256u;
    };
    // UTF-32 in any byte order, with or without its mark, and EBCDIC's "<?xm".
    const unsigned first = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    if (start.size() >= 4 &&
        (first == 0x0000FEFF || first == 0xFFFE0000 || first == 0x0000003C || first == 0x3C000000 ||
         first == 0x00003C00 || first == 0x003C0000 || first == 0x4C6FA794))
        return false;
    // The declaration in ASCII: each byte of UTF-8, the low byte of each UTF-16 unit.
    size_t at = 0, step = 1;
    if (byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        at = 3;
    } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
        at = 2, step = 2;
    } else if (byte(0) == 0xFE && byte(1) == 0xFF) {
        at = 3, step = 2;
    } else if (byte(0) == '<' && byte(1) == 0) {
        step = 2;
    } else if (byte(0) == 0 && byte(1) == '<') {
        at = 1, step = 2;
    }
    std::string text;
    for (size_t i = at; i < start.size() && text.size() < 256; i += step) text += start[i];
    if (text.rfind("<?xml", 0) != 0) return true;
    const size_t end = text.find("?>");
    const std::string declaration = text.substr(0, end);
    size_t name = declaration.find("encoding");
    if (name == std::string::npos) return end != std::string::npos;
    name += 8;
    while (name < declaration.size() && std::strchr(" \t\r\n=", declaration[name])) ++name;
    if (name >= declaration.size() || (declaration[name] != '"' && declaration[name] != '\'')) return false;
    const size_t close = declaration.find(declaration[name], name + 1);
    if (close == std::string::npos) return false;
    std::string encoding = declaration.substr(name + 1, close - name - 1);
    for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return encoding == "UTF-8" || encoding == "UTF-16";
}

// Passes the part's bytes through and ends the input where a DOCTYPE opens, or at once when the
// part is in an encoding that a package does not use.
class DoctypeGuardBuf : public std::streambuf {
public:
    explicit DoctypeGuardBuf(std::istream& source) : m_source(source) {}

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // Bytes held back from the last block stay, since an opening may straddle two blocks.
        m_block.erase(m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(m_delivered));
        m_delivered = 0;
        while (!m_ended && m_delivered == 0) {
            char chunk[BLOCK];
            m_source.read(chunk, BLOCK);
            const auto got = static_cast<size_t>(m_source.gcount());
            m_block.insert(m_block.end(), chunk, chunk + got);
            if (!m_started) {
                m_started = true;
                if (!inPackageEncoding(m_block)) {
                    m_ended = true;
                    break;
                }
            }
            size_t stop = m_block.size();
            for (const std::string& opening : DOCTYPE_OPENINGS) {
                const auto found =
                    std::search(m_block.begin(), m_block.end(), opening.begin(), opening.end());
                stop = std::min(stop, static_cast<size_t>(found - m_block.begin()));
            }
            m_ended = stop < m_block.size() || got < BLOCK;
            m_delivered = m_ended                            ? stop
                          : m_block.size() > LONGEST_OPENING ? m_block.size() - LONGEST_OPENING
                                                             : 0;
        }
        if (m_delivered == 0) return traits_type::eof();
        setg(m_block.data(), m_block.data(), m_block.data() + m_delivered);
        return traits_type::to_int_type(*gptr());
    }

private:
    std::istream& m_source;
    std::vector<char> m_block;
    size_t m_delivered = 0;
    bool m_ended = false;
    bool m_started = false;
};

// While it lives, a stream passes on what its buffer throws (running out of memory, say) instead
// of reading as a stream that ends there; a stream that is bad already is left as it is.
class PassOnBufferErrors {
public:
    explicit PassOnBufferErrors(std::istream& in) : m_in(in), m_saved(in.exceptions()) {
        if (!in.bad()) in.exceptions(m_saved | std::ios::badbit);
    }
    PassOnBufferErrors(const PassOnBufferErrors&) = delete;
    PassOnBufferErrors& operator=(const PassOnBufferErrors&) = delete;
    ~PassOnBufferErrors() {
        try {
            m_in.exceptions(m_saved);
        } catch (...) {
            // The mask restored is the caller's own, which the stream held before.
        }
    }

private:
    std::istream& m_in;
    std::ios::iostate m_saved;
};

}  // namespace

bool readPart(std::istream& in, const std::function<PartStep(LxXmlParser&)>& visit) {
    try {
        PassOnBufferErrors passOnSource(in);
        DoctypeGuardBuf guard(in);
        std::istream guarded(&guard);
        PassOnBufferErrors passOnGuard(guarded);
        LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
        parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
        parser->setInput(guarded, UnicodeString(), UnicodeString());
        for (;;) {
            const LxXmlParser::EventType event = parser->next();
            if (event == LxXmlParser::END_DOCUMENT) return true;
            if (event == LxXmlParser::START_TAG && visit(*parser) == PartStep::STOP) return false;
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        // A damaged part ends its parse; what was read stays.
        return false;
    }
}

UnicodeString partAttribute(const LxXmlParser& parser, LxName ns, const UnicodeString& localName) {
    const int count = parser.getAttributeCount();
    for (int i = 0; i < count; ++i) {
        if (parser.getAttributeName(i).toString() != localName) continue;
        const LxName attributeNs = parser.getAttributeNamespace(i);
        if (attributeNs == LxName() || attributeNs == ns) return parser.getAttributeValue(i);
    }
    return UnicodeString();
}

}  // namespace VexoCommon::containers
