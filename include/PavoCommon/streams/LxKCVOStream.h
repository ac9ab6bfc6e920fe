// LxKCVOStream, an output stream that writes UTF-16 text in a named encoding.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <cstddef>
#include <istream>
#include <memory>
#include <ostream>
#include <streambuf>

namespace VexoCommon {

/// Takes UTF-16 code units in host order and writes them to a borrowed target in a named
/// encoding, optionally stopping at a byte limit. A character the target lacks is written as the
/// substitution character. An odd trailing byte, a lead surrogate and a NUL wait for the next
/// write; destruction writes them and ends a stateful encoding with its closing shift sequence.
/// When the target fails, the owning stream goes bad.
class PAVO_EXPORT LxKCVOStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BLOCK_SIZE = 4096;  ///< bytes of UTF-16 collected per conversion step

    /// What happens to the line feeds written.
    enum LF_CONVERT : int {
        LF_TO_CRLF = 0,  ///< each line feed is written as carriage return and line feed
        LF_TO_CR = 1,    ///< each line feed is written as a carriage return
        CRLF_TO_LF = 2,  ///< a carriage return directly before a line feed is dropped
        LF_KEEP = 3,     ///< line ends are written as they come
    };

    /// writeMark: begin with the encoding's byte-order mark, when it has one (UTF-8, UTF-16,
    /// UTF-32). geta: a character the target lacks becomes U+3013 where the target has it
    /// (else "?"); without, always "?". is_open() tells whether the encoding could be opened;
    /// when not, every write fails.
    LxKCVOStreamBuf(std::ostream* target, const char* encoding, bool writeMark, LF_CONVERT mode, bool geta);
    LxKCVOStreamBuf(const LxKCVOStreamBuf&) = delete;
    LxKCVOStreamBuf& operator=(const LxKCVOStreamBuf&) = delete;
    /// Converts and writes what is left, and ends the encoding's shift state.
    ~LxKCVOStreamBuf() override;

    /// The encoding could be opened.
    bool is_open() const;
    /// Stops the output once limit bytes (0: none) are exceeded: a conversion step that does not
    /// fit is neither written nor followed by anything else, but is counted.
    void setLimit(unsigned limit) { m_limit = limit; }
    /// Converts what is pending; true when a limit is set and the output length exceeds it.
    bool isLimitOver();
    /// The bytes counted so far (without converting what is pending).
    unsigned getOutputLength() const { return m_outputLength; }
    /// Converts what is pending and returns the borrowed target.
    std::ostream* getOutputStream();
    /// Writes n bytes unconverted (what fits under the limit) and counts them.
    void writeRawBuffer(const char* data, unsigned n);
    /// Copies in unconverted: all of it without a limit (not counted), else what fits (counted).
    void writeRawStream(std::istream& in);
    /// The stream whose badbit a failed target sets; null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    struct State;
    bool convertPending(bool atEnd);
    void convertUnits(const char16_t* units, std::size_t available, bool atEnd);
    unsigned writeNulWidth(unsigned capacity);
    void writeClosingShift();
    /// The output would pass the limit with more bytes.
    bool overLimit(unsigned more) const;
    void emit(const char* data, unsigned n);
    std::unique_ptr<State> m_state;
    std::ostream* m_target;
    unsigned m_outputLength = 0;
    unsigned m_limit = 0;
    std::ios* m_owner = nullptr;
};

/// The output stream over an LxKCVOStreamBuf, which it names as the owner of its faults; every
/// member but writeString forwards to the buffer, the two writers returning the stream.
class PAVO_EXPORT LxKCVOStream : public std::ostream {
public:
    using LF_CONVERT = LxKCVOStreamBuf::LF_CONVERT;

    /// The buffer's arguments; target is borrowed and must outlive the stream.
    LxKCVOStream(std::ostream* target, const char* encoding, bool writeMark, LF_CONVERT mode, bool geta);
    ~LxKCVOStream() override;

    /// Writes the text's UTF-16 code units (a bogus text writes nothing).
    LxKCVOStream& writeString(const UnicodeString& text);
    bool is_open() const { return m_buf.is_open(); }
    void setLimit(unsigned limit) { m_buf.setLimit(limit); }
    bool isLimitOver() { return m_buf.isLimitOver(); }
    std::ostream* getOutputStream() { return m_buf.getOutputStream(); }
    unsigned getOutputLength() const { return m_buf.getOutputLength(); }
    LxKCVOStream& writeRawBuffer(const char* data, unsigned n);
    LxKCVOStream& writeRawStream(std::istream& in);

private:
    LxKCVOStreamBuf m_buf;
};

}  // namespace VexoCommon
