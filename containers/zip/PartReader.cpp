#include "containers/zip/PartReader.h"

#include <PavoCommon/xml/LxXmlUtil.h>

#include <algorithm>
#include <array>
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

// Passes the part's bytes through and ends the input where a DOCTYPE opens.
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
};

}  // namespace

bool readPart(std::istream& in, const std::function<PartStep(LxXmlParser&)>& visit) {
    try {
        DoctypeGuardBuf guard(in);
        std::istream guarded(&guard);
        LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
        parser->setFeature(LxXmlParser::IGNORE_EXTERNAL_DTD, true);
        parser->setInput(guarded, UnicodeString(), UnicodeString());
        for (;;) {
            const LxXmlParser::EventType event = parser->next();
            if (event == LxXmlParser::END_DOCUMENT) return true;
            if (event == LxXmlParser::START_TAG && visit(*parser) == PartStep::STOP) return false;
        }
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
