// LxKCVStream, an input stream that converts text of a named encoding into UTF-16LE.
#pragma once

#include <PavoCommon/foundation/PavoExport.h>

#include <istream>
#include <memory>
#include <streambuf>

namespace VexoCommon {

/// Reads bytes of one encoding from a borrowed source and delivers UTF-16LE without a byte-order
/// mark, 16 bytes kept for putting back. Malformed input reads as U+FFFD. A source whose read
/// fails ends the input and sets badbit on the owning stream.
class PAVO_EXPORT LxKCVStreamBuf : public std::streambuf {
public:
    static constexpr unsigned BLOCK_SIZE = 4096;  ///< source bytes read, and output made, per refill
    static constexpr unsigned PUTBACK_SIZE = 16;  ///< bytes kept across a refill for putting back

    /// encoding names the source's encoding; null detects it from the first 2048 bytes (the
    /// source is rewound afterwards). is_open() tells whether the converter could be set up.
    LxKCVStreamBuf(std::istream* source, const char* encoding);
    LxKCVStreamBuf(const LxKCVStreamBuf&) = delete;
    LxKCVStreamBuf& operator=(const LxKCVStreamBuf&) = delete;
    ~LxKCVStreamBuf() override;

    /// The converter is set up; when not, the input is empty.
    bool is_open() const;
    /// The stream whose badbit a failed source read sets; null for none.
    void setOwner(std::ios* owner) { m_owner = owner; }

protected:
    int_type underflow() override;

private:
    struct State;
    bool init(const char* encoding, bool skipMark);
    bool convertNext();
    std::unique_ptr<State> m_state;
    std::istream* m_source;
    std::ios* m_owner = nullptr;
};

/// The input stream over an LxKCVStreamBuf, which it names as the owner of its faults.
class PAVO_EXPORT LxKCVStream : public std::istream {
public:
    /// The buffer's arguments: source is borrowed and must outlive the stream; encoding null
    /// means detect.
    LxKCVStream(std::istream* source, const char* encoding);
    ~LxKCVStream() override;

    bool is_open() const { return m_buf.is_open(); }

    /// Guesses the encoding of in's first 2048 bytes (in is rewound whatever the outcome):
    /// name receives the encoding's name, markFound whether the text begins with a byte-order
    /// mark. False when nothing was read or recognised, or when the first 128 bytes alone are
    /// not recognised.
    static bool detectEncoding(std::istream* in, UnicodeString& name, bool& markFound);
    /// The same on the resource that uri names, opened as LxUri::getStream opens it (and
    /// closed again); false when it cannot be opened.
    static bool detectEncoding(const char* uri, UnicodeString& name, bool& markFound);
    /// Does nothing: the converter needs no tables of its own.
    static void setKCVTablePath(const UnicodeString& path);

private:
    LxKCVStreamBuf m_buf;
};

}  // namespace VexoCommon
