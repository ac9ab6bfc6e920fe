// XmlInput: one input of the parser's input stack, as UTF-16 code units ready for scanning.
//
// A stream input reads its stream in blocks (never waiting for more bytes than the stream already
// has) and decodes them into a buffer of UTF-16 units, keeping surrogate pairs whole. Until the
// encoding is settled (the XML or text declaration has been read) it decodes one character at a
// time, so that bytes read ahead stay undecoded and reach whatever decoder the declaration picks;
// they even reach a conversion stream, through a buffer that serves them before the rest of the
// stream. A text input (an entity's replacement text) reads the text's own units in place.
#pragma once

#include <unicode/unistr.h>

#include <PavoCommon/foundation/LxName.h>

#include <istream>
#include <memory>
#include <streambuf>
#include <vector>

namespace VexoCommon {

/// How bytes are decoded.
enum XmlEncodingKind : int {
    ENCODING_NONE = 0,     ///< not known: UTF-8, an invalid byte keeping its Latin-1 value
    ENCODING_UTF8 = 1,     ///< UTF-8; malformed sequences become U+FFFD
    ENCODING_UTF16 = 2,    ///< UTF-16 of undecided byte order: little-endian
    ENCODING_UTF16LE = 3,  ///< also the output of a conversion stream
    ENCODING_UTF16BE = 4,
    ENCODING_UTF32 = 5,  ///< UTF-32 of undecided byte order: little-endian
    ENCODING_UTF32LE = 6,
    ENCODING_UTF32BE = 7,
    ENCODING_ASCII = 8,   ///< one byte, one code point
    ENCODING_LATIN1 = 9,  ///< one byte, one code point
};

/// Serves the bytes that a reader took ahead from a stream, then the rest of that stream.
class XmlPrefixStreamBuf : public std::streambuf {
public:
    XmlPrefixStreamBuf(std::vector<char> prefix, std::istream* rest);

protected:
    int_type underflow() override;

private:
    std::vector<char> m_prefix;
    std::istream* m_rest;
    char m_block[4096];
    bool m_inPrefix = true;
};

class XmlInput {
public:
    enum Kind {
        STREAM_INPUT,  ///< the document or an external entity: decoded, counted, checked
        TEXT_INPUT,    ///< an internal entity's replacement text: read as it is, not counted
    };

    /// A stream input; the streams in owned are deleted with the input.
    XmlInput(std::istream* stream, std::vector<std::unique_ptr<std::istream>> owned);
    /// A text input; name and parameter tell which entity it expands (empty for none).
    XmlInput(const UnicodeString& text, LxName name, bool parameter);
    XmlInput(const XmlInput&) = delete;
    XmlInput& operator=(const XmlInput&) = delete;
    ~XmlInput();

    Kind kind() const { return m_kind; }
    bool isText() const { return m_kind == TEXT_INPUT; }
    LxName entityName() const { return m_entityName; }
    bool isParameterEntity() const { return m_parameter; }
    void setEntity(LxName name, bool parameter) {
        m_entityName = name;
        m_parameter = parameter;
    }

    /// The units decoded and not yet read: [pos, end) of units().
    const UChar* units() const { return m_units; }
    int pos = 0;
    int end = 0;

    /// Decodes more units. False at the end of the input. Throws what the stream's failure
    /// raises (the caller's concern): a stream that goes bad sets bad().
    bool refill();
    bool bad() const { return m_bad; }

    /// Takes one byte, or -1 at the end; for the encoding detection, before decoding starts.
    int takeByte();
    /// Puts bytes taken back in front of the undecoded ones.
    void putBackByte(int byte);

    XmlEncodingKind encoding() const { return m_encoding; }
    void setEncoding(XmlEncodingKind kind) { m_encoding = kind; }
    /// From now on decode in blocks.
    void settle() { m_settled = true; }

    /// Puts a conversion stream in front: the bytes not yet decoded and the rest of the stream
    /// go through it; factory builds it over the stream it is given. Output is UTF-16LE.
    template <class Factory>
    std::istream* convertThrough(Factory factory);
    bool isConverted() const { return m_converted; }
    /// Back to the stream without conversion, keeping the bytes not yet decoded.
    void dropConversion();

    /// Bytes taken from the stream so far.
    long long bytesRead() const { return m_bytesRead; }
    std::istream* stream() const { return m_stream; }

private:
    bool fillBytes();
    // Decodes one character at m_bytes[m_bytePos]; false when more bytes are needed first.
    bool decodeOne(bool atEnd);
    // The quick runs of a settled input: each decodes, up to limit units, the characters that
    // need no care, and stops before the first that does or when the bytes run out.
    void decodeUtf8Run(int limit);
    void decodeUtf16LeRun(int limit);
    // One character of each encoding family at b, with available bytes there.
    bool decodeUtf8(const unsigned char* b, size_t available, bool atEnd);
    bool decodeUtf16(const unsigned char* b, size_t available, bool atEnd);
    bool decodeUtf32(const unsigned char* b, size_t available, bool atEnd);
    // Whether fewer than needed bytes are left; at the end they are decoded as one U+FFFD.
    bool decodeTruncated(size_t available, size_t needed, bool atEnd);
    void emit(UChar32 c);

    Kind m_kind;
    UnicodeString m_text;  // a text input's own copy, which m_units points into
    LxName m_entityName;
    bool m_parameter = false;

    const UChar* m_units = nullptr;
    std::unique_ptr<UChar[]> m_decoded;

    std::istream* m_stream = nullptr;  // the stream read, possibly a conversion stream
    std::istream* m_plainStream = nullptr;
    std::vector<std::unique_ptr<std::istream>> m_owned;
    std::unique_ptr<std::istream> m_conversion;
    std::unique_ptr<std::streambuf> m_prefixBuf;
    std::unique_ptr<std::istream> m_prefixStream;
    std::vector<char> m_bytes;
    size_t m_bytePos = 0;
    size_t m_byteEnd = 0;
    bool m_streamEnded = false;
    bool m_bad = false;
    bool m_settled = false;
    bool m_converted = false;
    XmlEncodingKind m_encoding = ENCODING_NONE;
    long long m_bytesRead = 0;
};

template <class Factory>
std::istream* XmlInput::convertThrough(Factory factory) {
    std::vector<char> rest(m_bytes.begin() + std::ptrdiff_t(m_bytePos),
                           m_bytes.begin() + std::ptrdiff_t(m_byteEnd));
    m_bytePos = m_byteEnd = 0;
    m_prefixBuf = std::make_unique<XmlPrefixStreamBuf>(std::move(rest), m_plainStream);
    m_prefixStream = std::make_unique<std::istream>(m_prefixBuf.get());
    m_conversion.reset(factory(m_prefixStream.get()));
    m_stream = m_conversion.get();
    m_streamEnded = false;
    m_converted = true;
    return m_stream;
}

}  // namespace VexoCommon
