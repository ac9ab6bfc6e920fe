// Helpers of the parser tests: inputs in pieces, and events written out as text.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlUtil.h>

#include "support/TestSupport.h"

#include <algorithm>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace pavotest {

/// Serves a text a few bytes per refill, as a slow pipe or socket does.
class PieceStreamBuf : public std::streambuf {
public:
    // piece must be at least 1, because underflow() hands out a character whenever any data is
    // left.
    PieceStreamBuf(std::string data, size_t piece) : m_data(std::move(data)), m_piece(piece) {}

protected:
    // The get area points into m_data itself, so nothing is copied and m_data must stay unchanged
    // while it is read. The text "abcde" with a piece of 2 is served as "ab", "cd" and "e", and
    // the next call reports the end.
    int_type underflow() override {
        if (m_at >= m_data.size()) return traits_type::eof();
        const size_t n = std::min(m_piece, m_data.size() - m_at);
        char* begin = &m_data[m_at];
        setg(begin, begin, begin + n);
        m_at += n;
        // to_int_type keeps a byte 0xFF apart from eof(), which a plain conversion of a signed
        // char would not.
        return traits_type::to_int_type(*begin);
    }
    // Zero promises nothing about further bytes, so a reader that asks how much is available
    // learns neither a count nor the end.
    std::streamsize showmanyc() override { return 0; }

private:
    std::string m_data;
    size_t m_piece;
    size_t m_at = 0;
};

class PieceStream : public std::istream {
public:
    PieceStream(std::string data, size_t piece) : std::istream(nullptr), m_buf(std::move(data), piece) {
        // The base class is built before m_buf, so it starts with no buffer and in a bad state;
        // setting the buffer here also clears that state.
        rdbuf(&m_buf);
    }

private:
    PieceStreamBuf m_buf;
};

inline const char* eventName(VexoCommon::LxXmlParser::EventType e) {
    // Indexed by the numeric value of the event type, so the order must follow the enum from 0 to
    // 10.
    static const char* const NAMES[] = {"START_DOCUMENT",
                                        "END_DOCUMENT",
                                        "START_TAG",
                                        "END_TAG",
                                        "TEXT",
                                        "CDSECT",
                                        "ENTITY_REF",
                                        "IGNORABLE_WHITESPACE",
                                        "PROCESSING_INSTRUCTION",
                                        "COMMENT",
                                        "DOCDECL"};
    return e >= 0 && e <= 10 ? NAMES[e] : "?";
}

/// One event as text: its kind, names and attributes, text, and optionally the position.
inline std::string describe(VexoCommon::LxXmlParser& p, bool withPosition) {
    using P = VexoCommon::LxXmlParser;
    std::string out = eventName(p.getEventType());
    const P::EventType e = p.getEventType();
    if (e == P::START_TAG || e == P::END_TAG) {
        // An empty prefix still leaves its colon: an element a with an attribute t of value 1
        // reads "START_TAG {}:a {}:t=1". An end tag takes the same path, and the expected texts of
        // the tests rely on it having no attributes.
        out += " {" + utf8(p.getNamespace().toString()) + "}" + utf8(p.getPrefix().toString()) + ":" +
               utf8(p.getName().toString());
        for (int i = 0; i < p.getAttributeCount(); ++i)
            out += " {" + utf8(p.getAttributeNamespace(i).toString()) + "}" +
                   utf8(p.getAttributePrefix(i).toString()) + ":" + utf8(p.getAttributeName(i).toString()) +
                   "=" + utf8(p.getAttributeValue(i));
    } else if (e != P::END_DOCUMENT) {
        if (e == P::ENTITY_REF) out += " " + utf8(p.getName().toString());
        out += " [" + utf8(p.getText()) + "]";
    }
    if (withPosition)
        out += " @" + std::to_string(p.getLineNumber()) + ":" + std::to_string(p.getColumnNumber());
    return out;
}

/// Every event of the input, one per line, through next() or nextToken().
inline std::string events(VexoCommon::LxXmlParser& p, bool tokens, bool withPosition = false) {
    std::string out;
    // The END_DOCUMENT line is part of the result, so expected texts end with it. The other way
    // out is an exception from the parser.
    for (;;) {
        const auto e = tokens ? p.nextToken() : p.next();
        out += describe(p, withPosition) + "\n";
        if (e == VexoCommon::LxXmlParser::END_DOCUMENT) return out;
    }
}

/// The events of a text given as bytes.
inline std::string eventsOf(const std::string& bytes, bool tokens = false, bool withPosition = false,
                            const icu::UnicodeString& encoding = icu::UnicodeString()) {
    auto parser = VexoCommon::LxXmlUtil::createXmlParser();
    std::istringstream in(bytes);
    parser->setInput(in, encoding, icu::UnicodeString());
    return events(*parser, tokens, withPosition);
}

/// Collects the codes that a parser reports to its callback.
struct ErrorLog {
    std::vector<unsigned short> codes;
    std::vector<std::string> messages;
    // Static, because the parser takes a plain function and a pointer. self must be the ErrorLog
    // given with it, and that log must outlive the parsing.
    static void record(const VexoCommon::LxError& error, void* self) {
        auto* log = static_cast<ErrorLog*>(self);
        log->codes.push_back(error.getErrorCode());
        log->messages.push_back(utf8(error.getRawMessage()));
    }
};

}  // namespace pavotest
